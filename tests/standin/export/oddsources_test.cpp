// Placed PDFs at the edges of what the export's reader follows: page trees
// and forms nested thousands deep, page-tree loops, page counts that do not
// match the tree, a page object the reader takes for null. What can be
// placed is placed and renders as its source page; what cannot is left out
// with its reason, its frame empty, and the export goes on: never the
// program ended, never a page placed empty as if it were the source's.

#include <gtest/gtest.h>

#include <QFile>
#include <QScopeGuard>
#include <functional>

#include "common/numbers.h"
#include "pdfread/objectnesting.h"
#include "pdfread/pagetree.h"
#include "pdfread/readingbudget.h"
#include "standin/export/exportcheckpoints.h"
#include "standin/export/exportdocuments.h"
#include "support/colourchecks.h"
#include "support/oddpdfs.h"
#include "support/qtprinters.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;

namespace {

constexpr double kDpi = 50;

// A page of 200 x 200 pt (70.56 mm) placed whole in a frame of that size.
Document onePlacement(const QString& file, int page) {
  const double side = 200 / plakato::testing::kPointsPerMm;
  Document document = pagesDocument(1, side, side, 0);
  document.editSpreads()[0].frames.append(graphicFrame(1, edges(0, 0, side, side), file, page));
  return document;
}

// The source page the exported page shows (as its colour tells), 0 for none.
int shownPage(const QString& path) {
  const QImage image = plakato::testing::renderPdfPage(path, 1, kDpi);
  if (image.isNull()) return 0;
  return plakato::testing::identifyPlacedPage(image, QRectF(image.rect()), 3).page;
}

struct Source {
  const char* name;
  std::function<void(const QString&)> write;
  int page;
  int shows;            // the source page it shows once exported; 0: it is left out
  const char* reason;   // a part of its reason
};

}  // namespace

// Each source page placed alone: exported and rendered as its source page,
// or left out with the reason, nothing drawn in its place.
TEST(OddSources, WhatTheReaderCanFollowIsPlacedTheRestIsLeftOutWithItsReason) {
  using namespace plakato::testing;
  FixtureDir dir;
  const Source sources[] = {
      {"deep 256.pdf", [](const QString& p) { writeDeepPageTree(p, plakato::kDeepestPageTree); }, 1, 1, ""},
      // qpdf's own list of pages recurses once per level: 30,000 levels end
      // the program on a full stack unless the tree is refused first.
      {"deep 30000.pdf", [](const QString& p) { writeDeepPageTree(p, 30000); }, 1, 0, "ページツリーの階層が深すぎます"},
      {"loop.pdf", writePageTreeLoop, 1, 0, "ページツリーがループしています"},
      // Listed twice: each listing is a page, as the renderers draw them.
      {"shared node.pdf", writeSharedPageTreeNode, 2, 1, ""},
      {"empty node twice.pdf", writeRepeatedEmptyNode, 3, 3, ""},
      {"page twice.pdf", [](const QString& p) { writeRepeatedPage(p, 2); }, 2, 1, ""},
      // Annotations naming their page, and a field ring: placed, and their
      // widgets printed.
      {"links.pdf", [](const QString& p) { writeAnnotatedPage(p, 700, "/Link"); }, 1, 1, ""},
      {"fields.pdf", [](const QString& p) { writeFieldRing(p, 1000, 2); }, 2, 2, ""},
      // A chain of actions the export never copies (links do not print):
      // placed; the preview refuses to draw it (pdfpagereader_test).
      {"actions.pdf", [](const QString& p) { writeActionChain(p, 30000); }, 1, 1, ""},
      {"count 1 over 3.pdf", [](const QString& p) { writeMiscountedPages(p, 3, 1); }, 3, 3, ""},
      {"count 2 over 1.pdf", [](const QString& p) { writeMiscountedPages(p, 1, 2); }, 1, 1, ""},
      {"count 2 over 1.pdf", [](const QString& p) { writeMiscountedPages(p, 1, 2); }, 2, 0, "そのページがありません（このファイルは 1 ページです）"},
      // qpdf reads the second page as null: the file is refused by the
      // reading rule, whichever page is asked for, and left out, never
      // placed empty.
      {"mislisted.pdf", writeMislistedSecondPage, 1, 0, "2 ページ目を読めません：ページのオブジェクトが壊れています（null"},
      {"mislisted.pdf", writeMislistedSecondPage, 2, 0, "2 ページ目を読めません：ページのオブジェクトが壊れています（null"},
      {"missing last.pdf", [](const QString& p) { writeMissingPage(p, true); }, 3, 0, "3 ページ目を読めません"},
      {"forms 50.pdf", [](const QString& p) { writeNestedForms(p, 50); }, 1, 1, ""},
      // Resources that name the page tree: qpdf copies no page-tree node and
      // (qpdf 11.3) leaves nothing in its place, asked for by itself or
      // inside the catalog a resource names; the entries become null and the
      // page goes out as its source page.
      {"resources naming the page tree.pdf", writeResourcesNamingThePageTree, 1, 1, ""},
      // qpdf copies a page's resources by recursion on every reference: forms
      // nested 30,000 deep end the program unless they are refused first.
      {"forms 30000.pdf", [](const QString& p) { writeNestedForms(p, 30000); }, 1, 0, "オブジェクトの入れ子が深すぎます"},
  };
  for (const Source& source : sources) {
    SCOPED_TRACE(QStringLiteral("%1 page %2").arg(QString::fromLatin1(source.name)).arg(source.page).toStdString());
    const QString file = dir.path(QString::fromLatin1(source.name));
    if (!QFile::exists(file)) source.write(file);
    const QString target = dir.path(QStringLiteral("out.pdf"));
    QString error;
    QList<plakato::LeftOutPage> leftOut;
    ASSERT_TRUE(exportDocument(onePlacement(file, source.page), target, kPresetHighQuality, &error, &leftOut))
        << error.toStdString();
    EXPECT_EQ(shownPage(target), source.shows);
    if (source.shows > 0) {
      EXPECT_TRUE(leftOut.isEmpty());
      continue;
    }
    ASSERT_EQ(leftOut.size(), 1);
    EXPECT_EQ(leftOut[0].file, file);
    EXPECT_EQ(leftOut[0].page, source.page);
    EXPECT_TRUE(leftOut[0].reason.contains(QString::fromUtf8(source.reason))) << leftOut[0].reason.toStdString();
    EXPECT_FALSE(leftOut[0].reason.contains(dir.root())) << leftOut[0].reason.toStdString();
  }
}

// The same page cropped to its content, which is measured on a copy of the
// page with the file's layers: the layers that are the page tree's node are
// copied as null, and the page goes out whole.
TEST(OddSources, LayersThatAreThePageTreeAreCopiedAsNull) {
  FixtureDir dir;
  const QString file = dir.path(QStringLiteral("resources naming the page tree.pdf"));
  plakato::testing::writeResourcesNamingThePageTree(file);
  const double side = 200 / plakato::testing::kPointsPerMm;
  for (PdfCrop crop : {PdfCrop::ContentVisibleLayers, PdfCrop::ContentAllLayers}) {
    Document document = pagesDocument(1, side, side, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(0, 0, side, side), file, 1, crop));
    const QString target = dir.path(QStringLiteral("out.pdf"));
    QString error;
    ASSERT_TRUE(exportDocument(document, target, kPresetHighQuality, &error)) << error.toStdString();
    EXPECT_EQ(shownPage(target), 1);
    EXPECT_TRUE(plakato::testing::qpdfCheck(target));
  }
}

namespace {

// The colour of the exported page at a point of the placed page (points, y
// up), as poppler draws it.
QColor colourAtPoint(const QImage& image, double x, double y) {
  const double scale = kDpi / 72;
  return plakato::testing::sampleColour(image, QPoint(int(x * scale), int((200 - y) * scale)), 3);
}

}  // namespace

// A page of several content streams is joined as the output is written, each
// stream decoded in turn into the writer's compressor (a gigabyte of spaces
// costs no gigabyte of memory: bench/pdfcost.sh): what its last stream draws
// after 64 MiB of spaces is still placed.
TEST(OddSources, AContentStreamOfManyMegabytesIsPlacedWhole) {
  FixtureDir dir;
  const QString file = dir.path(QStringLiteral("long content.pdf"));
  plakato::testing::writeLongContentStream(file, qint64(64) << 20);
  EXPECT_LT(QFile(file).size(), 1 << 20);
  const QString target = dir.path(QStringLiteral("out.pdf"));
  QString error;
  ASSERT_TRUE(exportDocument(onePlacement(file, 1), target, kPresetHighQuality, &error)) << error.toStdString();
  const QImage image = plakato::testing::renderPdfPage(target, 1, kDpi);
  EXPECT_COLOUR(colourAtPoint(image, 150, 50), plakato::testing::pageColour(1), "the first stream's colour");
  EXPECT_COLOUR(colourAtPoint(image, 50, 150), QColor(255, 255, 255), "the first stream's white quarter");
  const double* square = plakato::testing::kLongContentSquare;
  EXPECT_COLOUR(colourAtPoint(image, square[0] + square[2] / 2, square[1] + square[3] / 2), QColor(0, 0, 255),
                "the square drawn after the spaces");
  QString check;
  EXPECT_TRUE(plakato::testing::qpdfCheck(target, &check)) << check.toStdString();
}

// 30,000 printable annotations on a page are flattened in a time linear in
// their number (seconds: bench/pdfcost.sh) and all printed; a page with more
// than the budget allows is left out with its reason.
TEST(OddSources, ManyAnnotationsArePrintedAndTooManyAreRefused) {
  FixtureDir dir;
  const QString many = dir.path(QStringLiteral("30000 annotations.pdf"));
  plakato::testing::writeManyAnnotations(many, 30000);
  const QString target = dir.path(QStringLiteral("out.pdf"));
  QString error;
  ASSERT_TRUE(exportDocument(onePlacement(many, 1), target, kPresetHighQuality, &error)) << error.toStdString();
  // Red squares (their appearances) and blue ones (drawn by the export) over
  // the whole page.
  const QImage image = plakato::testing::renderPdfPage(target, 1, 4 * kDpi);
  int red = 0, blue = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
      blue += c.blue() > 200 && c.red() < 60 && c.green() < 60;
    }
  }
  const int pixels = image.width() * image.height();
  EXPECT_GT(red, pixels / 6);
  EXPECT_GT(blue, pixels / 6);

  const QString tooMany = dir.path(QStringLiteral("too many annotations.pdf"));
  plakato::testing::writeManyAnnotations(tooMany, plakato::kMostAnnotationsOnAPage + 1);
  QList<plakato::LeftOutPage> leftOut;
  ASSERT_TRUE(exportDocument(onePlacement(tooMany, 1), target, kPresetHighQuality, &error, &leftOut))
      << error.toStdString();
  ASSERT_EQ(leftOut.size(), 1);
  EXPECT_TRUE(leftOut[0].reason.startsWith(QStringLiteral("注釈が多すぎます（%1 個あり、1 ページに %2 個までです）")
                                             .arg(plakato::groupedNumber(plakato::kMostAnnotationsOnAPage + 1),
                                                  plakato::groupedNumber(plakato::kMostAnnotationsOnAPage))))
      << leftOut[0].reason.toStdString();
  EXPECT_EQ(shownPage(target), 0);
}

// The page's own content and what the export adds are forms apart: a content
// stream that ends inside a string it opened hides nothing of a link's
// border drawn after it.
TEST(OddSources, AContentStreamLeftOpenHidesNothingTheExportDraws) {
  FixtureDir dir;
  const QString file = dir.path(QStringLiteral("cut content.pdf"));
  plakato::testing::writeCutContentWithLink(file);
  const QString target = dir.path(QStringLiteral("out.pdf"));
  QString error;
  ASSERT_TRUE(exportDocument(onePlacement(file, 1), target, kPresetHighQuality, &error)) << error.toStdString();
  const QImage image = plakato::testing::renderPdfPage(target, 1, 4 * kDpi);
  const auto at = [&](double x, double y) {
    const double scale = 4 * kDpi / 72;
    return plakato::testing::sampleColour(image, QPoint(int(x * scale), int((200 - y) * scale)), 3);
  };
  EXPECT_COLOUR(at(42, 100), QColor(0, 0, 255), "the link's left border");
  EXPECT_COLOUR(at(100, 158), QColor(0, 0, 255), "the link's top border");
  EXPECT_COLOUR(at(150, 20), plakato::testing::pageColour(1), "the page's own content");
}

// The largest mark of each kind that a page may draw (readingbudget.h),
// without an appearance: drawn by the export, printed in its dark green
// over the band along the page's bottom edge, the page's own colour above.
TEST(OddSources, AMarkAtTheBudgetOfDrawnPointsIsPrinted) {
  using plakato::testing::DrawnMark;
  const struct {
    const char* name;
    DrawnMark mark;
    int count;
  } marks[] = {
      {"squiggle.pdf", DrawnMark::Squiggle, 248},
      {"ink.pdf", DrawnMark::Ink, 249999},
      {"polygon.pdf", DrawnMark::Polygon, 250000},
  };
  FixtureDir dir;
  const QString target = dir.path(QStringLiteral("out.pdf"));
  for (const auto& m : marks) {
    SCOPED_TRACE(m.name);
    const QString file = dir.path(QString::fromLatin1(m.name));
    plakato::testing::writeLargeMark(file, m.mark, m.count);
    QString error;
    QList<plakato::LeftOutPage> leftOut;
    ASSERT_TRUE(exportDocument(onePlacement(file, 1), target, kPresetHighQuality, &error, &leftOut))
        << error.toStdString();
    EXPECT_TRUE(leftOut.isEmpty());
    QString check;
    EXPECT_TRUE(plakato::testing::qpdfCheck(target, &check)) << check.toStdString();
    const QImage image = plakato::testing::renderPdfPage(target, 1, 2 * kDpi);
    const auto at = [&](double x, double y) {
      const double scale = 2 * kDpi / 72;
      return plakato::testing::sampleColour(image, QPoint(int(x * scale), int((200 - y) * scale)), 2);
    };
    for (double x : {30.0, 100.0, 170.0}) EXPECT_COLOUR(at(x, 20), QColor(0, 102, 0), "the mark");
    EXPECT_COLOUR(at(150, 100), plakato::testing::pageColour(1), "the page above it");
  }
}

// Thirty pages that share a content stream inflating past the budget (a
// file of some 2 MB): the stream is decoded once, for the first page that
// lists it, and every page is left out with the reason.
TEST(OddSources, PagesThatShareAContentStreamPastTheBudgetCostOneDecodingOfIt) {
  FixtureDir dir;
  const QString file = dir.path(QStringLiteral("shared content.pdf"));
  constexpr int kPages = 30;
  plakato::testing::writeSharedLongContent(file, kPages, plakato::kMostDecodedContentBytes + (qint64(1) << 20));
  const double side = 200 / plakato::testing::kPointsPerMm;
  Document document = pagesDocument(kPages, side, side, 0);
  for (int n = 1; n <= kPages; ++n) {
    document.editSpreads()[n - 1].frames.append(graphicFrame(n, edges(0, 0, side, side), file, n));
  }
  int decoded = 0;
  watchExportCheckPoints([&](ExportStep at) { decoded += at == ExportStep::Measuring; });
  const auto unwatch = qScopeGuard([] { watchExportCheckPoints({}); });
  const QString target = dir.path(QStringLiteral("out.pdf"));
  QString error;
  QList<plakato::LeftOutPage> leftOut;
  ASSERT_TRUE(exportDocument(document, target, kPresetHighQuality, &error, &leftOut)) << error.toStdString();
  EXPECT_EQ(decoded, 1);
  ASSERT_EQ(leftOut.size(), kPages);
  for (int n = 1; n <= kPages; ++n) {
    EXPECT_EQ(leftOut[n - 1].page, n);
    EXPECT_EQ(leftOut[n - 1].reason, QStringLiteral("ページの内容が大きすぎます（展開すると 2048 MB を超えます）"));
  }
}
