// Adding documents to the file list model: the kind told by the content or
// the name, the
// pages counted by kind, the rows and their numbers, and the messages for
// documents the list does not take.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <new>
#include <tuple>

#include "support/fixtures.h"
#include "support/listmessages.h"
#include "support/memorylimit.h"
#include "support/oddpdfs.h"
#include "support/qtprinters.h"
#include "support/rasterfixtures.h"
#include "support/tifffixtures.h"
#include "support/scripteddialogs.h"
#include "workspace/documentadding.h"
#include "workspace/filekind.h"
#include "workspace/filelistmodel.h"

using namespace plakato;
using plakato::testing::notAddedMessage;
using plakato::testing::notPlaceableMessage;
using plakato::testing::unsupportedKindMessage;
using plakato::testing::ScopedDialogs;

namespace {

// Answers with fixed counts and remembers what it was asked.
class FixedPageCounter : public PageCounter {
 public:
  int pdf = 0;
  QString reason;
  int layout = 0;
  QStringList asked;
  PageCount pdfPages(const QString& path) override {
    asked << QStringLiteral("pdf ") + QFileInfo(path).fileName();
    return PageCount(pdf, reason);
  }
  int layoutDocumentPages(const QString& path) override {
    asked << QStringLiteral("indd ") + QFileInfo(path).fileName();
    return layout;
  }
};


}  // namespace

// name -> kind
TEST(FileKind, ToldByTheLastPartOfTheName) {
  const std::pair<const char*, FileKind> cases[] = {
      {"/a/Report.PDF", FileKind::Pdf},        {"art.ai", FileKind::Pdf},
      {"report.final.pdf", FileKind::Pdf},     {"pdf", FileKind::Pdf},
      {"Book.INDD", FileKind::LayoutDocument}, {"logo.eps", FileKind::OnePage},
      {"photo.JPG", FileKind::OnePage},        {"photo.jpeg", FileKind::OnePage},
      {"scan.tif", FileKind::OnePage},         {"scan.Tiff", FileKind::OnePage},
      {"shot.png", FileKind::OnePage},         {"png", FileKind::OnePage},
      {"anim.gif", FileKind::OnePage},         {"old.bmp", FileKind::OnePage},
      {"layers.psd", FileKind::OnePage},       {"notes.txt", FileKind::Unsupported},
      {"README", FileKind::Unsupported},       {"x.jfif", FileKind::Unsupported},
      {"photo.jpg.bak", FileKind::Unsupported}, {"photo.", FileKind::Unsupported},
      {"/folder.pdf/notes", FileKind::Unsupported},
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(fileKindOf(QString::fromUtf8(path)), kind) << path;
}

// What a file holds decides its kind, whatever its name; only a file whose
// first bytes tell nothing goes by its name. Fixtures written under the name
// given: content -> name -> kind.
TEST(FileKind, TheContentDecidesBeforeTheName) {
  plakato::testing::FixtureDir dir;
  const auto write = [](const char* content, const QString& path) {
    const QString kind = QString::fromLatin1(content);
    if (kind == u"pdf") plakato::testing::writeNumberedPdf(path, 2);
    if (kind == u"png") plakato::testing::writeRasterImage(path, "png", 20, 10, 72, Qt::red);
    if (kind == u"eps") plakato::testing::writeEps(path, 20, 10, Qt::red);
    if (kind == u"text") {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("not a picture, not a page");
    }
  };
  const std::tuple<const char*, const char*, FileKind> cases[] = {
      {"pdf", "x.tif", FileKind::Pdf},          {"pdf", "scan.png", FileKind::Pdf},
      {"pdf", "book.indd", FileKind::Pdf},      {"pdf", "notes.txt", FileKind::Pdf},
      {"png", "photo.pdf", FileKind::OnePage},  {"png", "photo.indd", FileKind::OnePage},
      {"eps", "art.ai", FileKind::OnePage},     {"eps", "logo.jpg", FileKind::OnePage},
      {"text", "damaged.pdf", FileKind::Pdf},   {"text", "damaged.jpg", FileKind::OnePage},
      {"text", "book.indd", FileKind::LayoutDocument}, {"text", "notes.txt", FileKind::Unsupported},
  };
  for (const auto& [content, name, kind] : cases) {
    const QString path = dir.path(QStringLiteral("%1-%2").arg(QString::fromLatin1(content), QString::fromUtf8(name)));
    write(content, path);
    EXPECT_EQ(fileKindOf(path), kind) << content << " named " << name;
  }
}

// path -> extension
TEST(FileKind, ExtensionIsTheLastPartOfTheNameInLowerCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/Report.PDF", "pdf"}, {"scan.Tiff", "tiff"}, {"archive.tar.gz", "gz"}, {"png", "png"},
      {"photo.", ""},           {"", ""},              {"/folder.pdf/notes", "notes"},
  };
  for (const auto& [path, extension] : cases) {
    EXPECT_EQ(fileExtensionOf(QString::fromUtf8(path)), QString::fromUtf8(extension)) << path;
  }
}

// name, PDF pages, layout pages -> rows added, what was counted, the message
TEST(DocumentAdding, PagesCountedByKind) {
  struct Case {
    const char* name;
    int pdf;
    int layout;
    int rows;
    const char* asked;
    bool refused;
    bool uncounted;
  };
  const Case cases[] = {
      {"three.pdf", 3, 0, 3, "pdf three.pdf", false, false},
      {"art.ai", 2, 0, 2, "pdf art.ai", false, false},
      {"broken.pdf", 0, 0, 0, "pdf broken.pdf", false, true},
      {"locked.pdf", -1, 0, 0, "pdf locked.pdf", false, true},
      {"book.indd", 0, 4, 4, "indd book.indd", false, false},
      {"closed.indd", 0, 0, 0, "indd closed.indd", false, true},
      {"logo.eps", 0, 0, 1, "", false, false},
      {"photo.JPG", 0, 0, 1, "", false, false},
      {"notes.txt", 5, 5, 0, "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDialogs dialogs;
    FixedPageCounter counter;
    counter.pdf = c.pdf;
    counter.layout = c.layout;
    FileListModel list;
    const QString path = QStringLiteral("/docs/") + QString::fromUtf8(c.name);
    EXPECT_EQ(addDocumentToList(list, path, counter), c.rows);
    ASSERT_EQ(list.count(), c.rows);
    for (int i = 0; i < c.rows; ++i) {
      EXPECT_EQ(list.row(i), (FileListRow{QString::number(i + 1), QString::fromUtf8(c.name), QString::number(i + 1),
                                          QDir::toNativeSeparators(path)}));
    }
    EXPECT_EQ(counter.asked.join(u'|'), QString::fromUtf8(c.asked));
    QStringList expected;
    if (c.refused) expected << unsupportedKindMessage(QString::fromUtf8(c.name));
    if (c.uncounted) expected << notAddedMessage(QString::fromUtf8(c.name));
    EXPECT_EQ(dialogs->messages, expected);
  }
}

// A document added to a longer list carries the numbers it takes there, so
// renumbering afterwards only touches the rows before it whose padding grows.
TEST(DocumentAdding, RowsCarryTheirRunningNumbers) {
  ScopedDialogs dialogs;
  FixedPageCounter counter;
  counter.pdf = 4;
  FileListModel list;
  for (int i = 0; i < 7; ++i) addDocumentToList(list, QStringLiteral("/d/p.png"), counter);
  addDocumentToList(list, QStringLiteral("/d/a.pdf"), counter);
  ASSERT_EQ(list.count(), 11);
  EXPECT_EQ(list.row(6).number, QStringLiteral("7"));
  EXPECT_EQ(list.row(7).number, QStringLiteral("08"));
  EXPECT_EQ(list.row(10).number, QStringLiteral("11"));
  EXPECT_EQ(list.row(10).page, QStringLiteral("4"));
}

TEST(DocumentAdding, TheProgramsCounterReadsRealPdfs) {
  ScopedDialogs dialogs;
  plakato::testing::FixtureDir dir;
  plakato::testing::writeNumberedPdf(dir.path("two.pdf"), 2);
  FileListModel list;
  StandardPageCounter counter;
  EXPECT_EQ(addDocumentToList(list, dir.path("two.pdf"), counter), 2);
  EXPECT_EQ(addDocumentToList(list, dir.path("missing.pdf"), counter), 0);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(dialogs->messages, QStringList{notAddedMessage(QStringLiteral("missing.pdf"))});
}

// What the adding measures of a source, for the check before a run, is kept
// by the list under the path its rows name: a PDF's objects and what each of
// its pages draws (a page with nothing to draw is not listed), a picture's
// bytes and what its decode holds; a file added again is measured again.
TEST(DocumentAdding, WhatASourceCostsARunIsKeptWithItsRows) {
  ScopedDialogs dialogs;
  plakato::testing::FixtureDir dir;
  plakato::testing::writeFormPages(dir.path("forms.pdf"), 3, 2);
  plakato::testing::writeLargeMark(dir.path("ink.pdf"), plakato::testing::DrawnMark::Ink, 100, 2);
  plakato::testing::writeNumberedPdf(dir.path("plain.pdf"), 2);
  const QByteArray photo = plakato::testing::noiseJpeg(120, 90, 7);
  {
    QFile file(dir.path("photo.jpg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(photo);
  }
  FileListModel list;
  StandardPageCounter counter;
  for (const char* name : {"forms.pdf", "ink.pdf", "plain.pdf", "photo.jpg"}) {
    ASSERT_GT(addDocumentToList(list, dir.path(name), counter), 0) << name;
  }
  const auto costOf = [&](const char* name) {
    return list.sourceCosts().value(QDir::toNativeSeparators(QFileInfo(dir.path(name)).absoluteFilePath()));
  };
  // Two fields a page, their values 75 and 60 bytes (a Latin note, a
  // Japanese one in UTF-16, which takes the system fonts).
  const SourceCost forms = costOf("forms.pdf");
  EXPECT_GT(forms.pdfObjects, 3 * 4);
  ASSERT_EQ(forms.drawnPages.size(), 3);
  for (int page = 1; page <= 3; ++page) {
    EXPECT_EQ(forms.drawnPages[page - 1], (PageDrawingCost{page, 2, 75 + 60, 0, 0, 2, true}));
  }
  // An ink path of 100 points a page: 101 drawn, 200 numbers.
  EXPECT_EQ(costOf("ink.pdf").drawnPages,
            (QList<PageDrawingCost>{PageDrawingCost{1, 1, 0, 101, 200, 1}, PageDrawingCost{2, 1, 0, 101, 200, 1}}));
  EXPECT_TRUE(costOf("plain.pdf").drawnPages.isEmpty());
  // Its pages reach their contents and the font, not the catalog.
  EXPECT_GT(costOf("plain.pdf").pdfObjectsReached, 2 * 2);
  EXPECT_LT(costOf("plain.pdf").pdfObjectsReached, costOf("plain.pdf").pdfObjects);
  const SourceCost picture = costOf("photo.jpg");
  EXPECT_EQ(picture.pictureBytes, photo.size());
  EXPECT_GE(picture.pictureDecodeBytes, 120 * 90 * 3);
  EXPECT_EQ(picture.pdfObjects, 0);

  // The file changed and added again: measured anew.
  plakato::testing::writeFormPages(dir.path("forms.pdf"), 1, 2);
  ASSERT_EQ(addDocumentToList(list, dir.path("forms.pdf"), counter), 1);
  EXPECT_EQ(costOf("forms.pdf").drawnPages.size(), 1);
  list.clear();
  EXPECT_TRUE(list.sourceCosts().isEmpty());
}

// A PDF the reading rule refuses is named with the counter's reason on a
// second line: the file list's own counter gives its reason in Japanese.
TEST(DocumentAdding, ARefusedPdfIsNamedWithTheReason) {
  ScopedDialogs dialogs;
  FileListModel list;
  FixedPageCounter fixed;
  fixed.reason = QStringLiteral("ページツリーが壊れています");
  EXPECT_EQ(addDocumentToList(list, QStringLiteral("/docs/odd.pdf"), fixed), 0);
  EXPECT_EQ(dialogs->messages, QStringList{notAddedMessage(QStringLiteral("odd.pdf")) + QStringLiteral("\nページツリーが壊れています")});

  dialogs->messages.clear();
  plakato::testing::FixtureDir dir;
  plakato::testing::writeDeepPageTree(dir.path("deep.pdf"), 257);
  plakato::testing::writeDeepPageTree(dir.path("deep enough.pdf"), 256);
  StandardPageCounter counter;
  EXPECT_EQ(addDocumentToList(list, dir.path("deep.pdf"), counter), 0);
  EXPECT_EQ(addDocumentToList(list, dir.path("deep enough.pdf"), counter), 1);
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(dialogs->messages, QStringList{notAddedMessage(QStringLiteral("deep.pdf")) +
                                           QStringLiteral("\nページツリーの階層が深すぎます（読めるのは 256 階層までです）")});
}

// A picture whose header shows a decode past the decoders' limit, and an EPS
// whose box Ghostscript cannot take, are refused when they are added, with
// the reason the placing would give; their headers are all that is read.
// Pictures and EPS files that can be placed are one row each.
TEST(DocumentAdding, APictureOrEpsThatCannotBePlacedIsRefusedWithTheReason) {
  ScopedDialogs dialogs;
  plakato::testing::FixtureDir dir;
  const auto text = [&](const char* name, const QByteArray& bytes) {
    QFile file(dir.path(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  plakato::testing::writePngBeginning(dir.path("huge.png"), 65536, 65536);
  plakato::testing::writeTiffHeaderOnly(dir.path("float.tif"), 23000, 23000, {});
  text("wide.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: -1e308 0 1e308 100\n%%EndComments\nshowpage\n");
  // Named as a JPEG, PostScript by its bytes.
  text("hires.jpg", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%HiResBoundingBox: 0 0 1e400 100\n"
                    "%%EndComments\nshowpage\n");
  plakato::testing::writeRasterImage(dir.path("photo.png"), "png", 300, 200, 150, Qt::red);
  plakato::testing::writeEps(dir.path("logo.eps"), 20, 10, Qt::red);
  const struct {
    const char* name;
    QString reason;  // empty: listed
  } cases[] = {
      {"huge.png", QStringLiteral("画像が大きすぎて読み込めません（65,536 × 65,536 ピクセル、上限は展開後のデータで 2 GB）")},
      {"float.tif", QStringLiteral("画像が大きすぎて読み込めません（23,000 × 23,000 ピクセル、上限は展開後のデータで 2 GB）")},
      {"wide.eps",
       QStringLiteral("EPSのバウンディングボックス（%%BoundingBox: -1e308 0 1e308 100）の値がGhostscriptの扱える数（3.4e+38 まで）を超えています")},
      {"hires.jpg",
       QStringLiteral("EPSのバウンディングボックス（%%HiResBoundingBox: 0 0 1e400 100）の値がGhostscriptの扱える数（3.4e+38 まで）を超えています")},
      {"photo.png", QString()},
      {"logo.eps", QString()},
  };
  FileListModel list;
  FixedPageCounter counter;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs->messages.clear();
    const QString name = QString::fromLatin1(c.name);
    const int before = list.count();
    EXPECT_EQ(addDocumentToList(list, dir.path(name), counter), c.reason.isEmpty() ? 1 : 0);
    EXPECT_EQ(list.count(), before + (c.reason.isEmpty() ? 1 : 0));
    EXPECT_EQ(dialogs->messages,
              c.reason.isEmpty() ? QStringList() : QStringList{notPlaceableMessage(name) + u'\n' + c.reason});
  }
  EXPECT_TRUE(counter.asked.isEmpty());
}

// Memory that runs short reading an EPS at its add is not the file's fault:
// the reading throws it (the adder then refuses the file with the memory
// reason: documentadder_test.cpp), never calling the file one that cannot be
// placed. With the memory it needs, the same EPS is one row.
TEST(DocumentAdding, MemoryShortReadingAnEpsIsNoRefusalOfTheFile) {
  plakato::testing::FixtureDir dir;
  const QString path = dir.path(QStringLiteral("long.eps"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%EndComments\n");
    const QByteArray comments = QByteArray("% a comment line of the body\n").repeated(1 << 15);
    for (int i = 0; i < 64; ++i) file.write(comments);  // some 60 MB
    file.write("showpage\n");
  }
  FixedPageCounter counter;
  const int outcome = plakato::testing::runWithMemoryHeadroom(16 << 20, [&] {
    try {
      const DocumentReading reading = readDocumentForList(path, counter);
      return reading.refusal.isEmpty() ? 1 : 2;
    } catch (const std::bad_alloc&) {
      return 0;
    }
  });
  EXPECT_EQ(outcome, 0);
  const DocumentReading reading = readDocumentForList(path, counter);
  EXPECT_EQ(reading.pages, 1);
  EXPECT_EQ(reading.refusal, QString());
}
