// The one reading rule for a PDF's pages: listed only when both readers open
// it, the pages the page tree really holds, the same numbering for both, and
// a reason for every file refused because what it nests or numbers goes
// beyond the program's limits.

#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "common/termination.h"
#include "pdfread/formfields.h"
#include "pdfread/openedpdf.h"
#include "pdfread/pagetree.h"
#include "pdfread/openedsources.h"
#include "pdfread/pdfpagereader.h"
#include "pdfread/pdfreading.h"
#include "support/fixtures.h"
#include "support/memorylimit.h"
#include "support/oddpdfs.h"
#include "support/scripteddialogs.h"

namespace plakato {
namespace {

using testing::FixtureDir;
using testing::ScopedDialogs;

struct Case {
  const char* name;
  std::function<void(const QString&)> write;
  int pages;            // 0: refused
  const char* refusal;  // a part of the reason
  // The stand-in's count where it is not the list's: a file refused only for
  // the preview's reader, which the stand-in's placing and export do not use.
  std::optional<int> placed = std::nullopt;
};

const std::vector<Case>& readingCases() {
  using namespace plakato::testing;
  static const std::vector<Case> cases{
      {"numbered.pdf", [](const QString& p) { writeNumberedPdf(p, 7); }, 7, ""},
      // /Count against the real leaves: the leaves.
      {"count 2 over 1.pdf", [](const QString& p) { writeMiscountedPages(p, 1, 2); }, 1, ""},
      {"count 1 over 3.pdf", [](const QString& p) { writeMiscountedPages(p, 3, 1); }, 3, ""},
      // A page object the export reads as null is no page, wherever it
      // stands: the file is refused when it is added, the page named, rather
      // than failing the run that would place it.
      {"mislisted.pdf", writeMislistedSecondPage, 0, "2 ページ目を読めません：ページのオブジェクトが壊れています（null として読めます）"},
      {"missing last.pdf", [](const QString& p) { writeMissingPage(p, true); }, 0, "3 ページ目を読めません：ページのオブジェクトが壊れています"},
      {"missing middle.pdf", [](const QString& p) { writeMissingPage(p, false); }, 0, "2 ページ目を読めません：ページのオブジェクトが壊れています"},
      // What a page costs as its structure shows it, before anything it
      // lists is read: its annotations by the length of its /Annots.
      {"annotations 50000.pdf", [](const QString& p) { writeManyAnnotations(p, 50000); }, 1, ""},
      {"annotations 50001.pdf", [](const QString& p) { writeManyAnnotations(p, 50001); }, 0,
       "1 ページ目：注釈が多すぎます（50,001 個あり、1 ページに 50,000 個までです）"},
      // What the export copies from the catalog nests as the pages' parts may.
      {"output intents 3000.pdf", [](const QString& p) { writeDeepOutputIntents(p, 3000); }, 0,
       "文書のカタログ：オブジェクトの入れ子が深すぎます"},
      {"output intents 50.pdf", [](const QString& p) { writeDeepOutputIntents(p, 50); }, 1, ""},
      {"deep 256.pdf", [](const QString& p) { writeDeepPageTree(p, 256); }, 1, ""},
      {"deep 257.pdf", [](const QString& p) { writeDeepPageTree(p, 257); }, 0, "ページツリーの階層が深すぎます"},
      {"deep 30000.pdf", [](const QString& p) { writeDeepPageTree(p, 30000); }, 0, "ページツリーの階層が深すぎます"},
      {"loop.pdf", writePageTreeLoop, 0, "ページツリーがループしています"},
      // Listed twice, as the renderers draw them: no loop.
      {"shared node.pdf", writeSharedPageTreeNode, 2, ""},
      {"empty node twice.pdf", writeRepeatedEmptyNode, 3, ""},
      {"page twice.pdf", [](const QString& p) { writeRepeatedPage(p, 2); }, 2, ""},
      // Past the budget of pages a file may cost a run.
      {"page 300000 times.pdf", [](const QString& p) { writeRepeatedPage(p, 300000); }, 0, "ページが多すぎます"},
      // Annotations naming their page, fields tied to their widgets: a few
      // levels, however many.
      {"links 700.pdf", [](const QString& p) { writeAnnotatedPage(p, 700, "/Link"); }, 1, ""},
      {"field ring 1349.pdf", [](const QString& p) { writeFieldRing(p, 1349, 13); }, 13, ""},
      // Beyond qpdf's range: refused by it at once.
      {"object 30000000000.pdf", [](const QString& p) { writeHugeObjectNumber(p, 30'000'000'000LL); }, 0,
       "ファイルが壊れているため読めません"},
      // Within qpdf's range, but poppler would make room for twenty million
      // objects.
      {"object 20000000.pdf", [](const QString& p) { writeHugeObjectNumber(p, 20'000'000); }, 0,
       "オブジェクト番号 20,000,000 が大きすぎます"},
      {"object 1000000.pdf", [](const QString& p) { writeHugeObjectNumber(p, 1'000'000); }, 1, ""},
      // A broken startxref and "20000000 0 obj" in a content stream (found by
      // the PDF reading fuzzer): qpdf reads one page, poppler's rebuild of
      // the table would make room for twenty million objects. Refused before
      // poppler opens it, in the same words; the stand-in, which reads it by
      // qpdf alone, could place it.
      {"rebuilt table.pdf",
       [](const QString& p) {
         QFile::copy(QStringLiteral(PLAKATO_SOURCE_DIR "/tests/fixtures/rebuilt-table-20000000.pdf"), p);
       },
       0, "オブジェクト番号 20,000,000 が大きすぎます（この大きさのファイルでは 1,048,576 までです）", 1},
      // Forms inside forms: the export's copy follows them by recursion.
      {"forms 50.pdf", [](const QString& p) { writeNestedForms(p, 50); }, 1, ""},
      {"forms 30000.pdf", [](const QString& p) { writeNestedForms(p, 30000); }, 0,
       "1 ページ目：オブジェクトの入れ子が深すぎます"},
      {"fields 10.pdf", [](const QString& p) { writeDeepFieldTree(p, 10); }, 1, ""},
      {"fields 300.pdf", [](const QString& p) { writeDeepFieldTree(p, 300); }, 0, "フォームのフィールドの入れ子"},
      {"fields 30000.pdf", [](const QString& p) { writeDeepFieldTree(p, 30000); }, 0, "フォームのフィールドの入れ子"},
      // qpdf does not know the security handler: nothing to ask a password for.
      {"unknown encryption.pdf", writeUnknownEncryption, 0, "対応していない形式のため読めません"},
      {"no objects.pdf", [](const QString& p) { writeBytes(p, "%PDF-1.7\nno objects, no cross-reference table\n"); },
       0, "ファイルが壊れているため読めません"},
  };
  return cases;
}

// The file list's count (with its reason) and the stand-in's quiet count,
// read anew; the file is kept for the export when it can be placed.
TEST(PdfReading, ListsThePagesBothReadersNumberAlike) {
  FixtureDir dir;
  for (const Case& c : readingCases()) {
    SCOPED_TRACE(c.name);
    const QString path = dir.path(QString::fromLatin1(c.name));
    c.write(path);
    ScopedDialogs dialogs;
    QString refusal;
    EXPECT_EQ(PdfPageReader().pageCount(path, &refusal), c.pages);
    OpenedSources sources;
    const PdfReading placing = sources.readToPlace(path, *regularFileVersion(path));
    const int placed = c.placed.value_or(c.pages > 0 ? c.pages : -1);
    EXPECT_EQ(placing.readable() ? placing.pages : -1, placed);
    EXPECT_EQ(sources.holds(path), placed > 0);
    if (c.pages > 0) {
      EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    } else {
      EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
      // A refusal of the rule is a reason in the adding message, not an
      // error of the preview's reader.
      for (const ButtonDialog& shown : dialogs->buttonDialogs) {
        EXPECT_NE(shown.message, QStringLiteral("An error occurred while processing your PDF code."))
            << shown.explanation.toStdString();
      }
    }
  }
}

// Files whose page trees look ordinary but which qpdf reads otherwise than their
// bytes say (oddpdfs.h): each is listed as qpdf reads it, and placed as it
// was listed, whether the placing takes the reading kept from the list or
// reads the file afresh. qpdf reads the second of three pages as null (so
// the preview's reader may number the third otherwise), rebuilds its table of
// objects on its way (finding a later second page, null, when it does so
// before it reads the pages), adds to its table the numbers an object stream
// names, climbs from the root the catalog names to the node above it, or
// walks the form's fields through the page tree once it has put the tree
// right.
TEST(PdfReading, AFileQpdfReadsOtherwiseThanItsBytesIsListedAsItIsPlaced) {
  using testing::RebuiltTableAt;
  const auto tableRebuilt = [](RebuiltTableAt at) {
    return [at](const QString& path) { testing::writeTableRebuiltOnTheWay(path, at); };
  };
  struct ReadCase {
    std::string name;
    std::function<void(const QString&)> write;
    int pages;           // 0: refused, a page read as null
    int firstDoubtfulPage;
  };
  std::vector<ReadCase> cases;
  for (const testing::PageReadAsNull damage : testing::kPagesReadAsNull) {
    cases.push_back({std::string("second page ") + testing::pageReadAsNullName(damage),
                     [damage](const QString& path) { testing::writeSecondPageReadAsNull(path, damage); }, 0, 0});
  }
  const ReadCase others[] = {
      {"table rebuilt after the pages", tableRebuilt(RebuiltTableAt::FirstPagesResources), 3, 0},
      {"table rebuilt before the pages", tableRebuilt(RebuiltTableAt::NodesMediaBox), 0, 0},
      {"table rebuilt at the root", tableRebuilt(RebuiltTableAt::RootsResources), 0, 0},
      // Once qpdf has read the object stream its table holds object
      // 1,500,000, more than a file of this size may name; a reading of the
      // file opened afresh does not read the stream before it looks.
      {"object stream naming an unlisted number",
       [](const QString& p) { testing::writeObjectStreamNamingAnUnlistedNumber(p, 1'500'000); }, 1, 0},
      {"root below a node",
       [](const QString& p) {
         const QByteArray page = "<< /Type /Page /Parent 6 0 R /MediaBox [0 0 200 200] /Resources << >> >>";
         testing::writeBytes(p, testing::handwrittenPdf({
                                    {1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                    {2, "<< /Type /Pages /Parent 6 0 R /Kids [3 0 R] /Count 1 >>"},
                                    {3, page},
                                    {4, page},
                                    {6, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"},
                                }));
       },
       2, 0},
      // The form's fields name the root of a tree 256 nodes deep: read as
      // fields they nest too deep, but the whole reading has put the tree
      // right by then (the root lists the page itself).
      {"fields naming the root of a deep tree",
       [](const QString& p) {
         QList<testing::PdfObject> objects{{1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [2 0 R] >> >>"}};
         const int levels = 256;
         for (int level = 0; level < levels; ++level) {
           const QByteArray above = level > 0 ? "/Parent " + QByteArray::number(level + 1) + " 0 R " : "";
           objects.append({2 + level, "<< /Type /Pages " + above + "/Kids [" + QByteArray::number(3 + level) +
                                          " 0 R] /Count 1 >>"});
         }
         objects.append({2 + levels, "<< /Type /Page /Parent " + QByteArray::number(1 + levels) +
                                         " 0 R /MediaBox [0 0 200 200] /Resources << >> >>"});
         testing::writeBytes(p, testing::handwrittenPdf(objects));
       },
       1, 0},
  };
  cases.insert(cases.end(), std::begin(others), std::end(others));
  FixtureDir dir;
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.path(QString::fromStdString(c.name) + QStringLiteral(".pdf"));
    c.write(path);
    OpenedSources sources;
    const PdfReading listed = sources.readForList(path);
    if (c.pages > 0) {
      EXPECT_TRUE(listed.readable()) << listed.refusal.toStdString();
    } else {
      EXPECT_TRUE(listed.refusal.startsWith(QStringLiteral("2 ページ目を読めません：ページのオブジェクトが壊れています")))
          << listed.refusal.toStdString();
    }
    EXPECT_EQ(listed.pages, c.pages);
    EXPECT_EQ(listed.firstDoubtfulPage, c.firstDoubtfulPage);
    // The first placing takes the reading kept from the list, the second
    // reads the file afresh.
    for (int placing = 1; placing <= 2; ++placing) {
      SCOPED_TRACE(placing);
      OpenedSources afresh;
      const PdfReading placed = (placing == 1 ? sources : afresh).readToPlace(path, *regularFileVersion(path));
      EXPECT_EQ(placed.refusal, listed.refusal);
      EXPECT_EQ(placed.pages, listed.pages);
      EXPECT_EQ(placed.firstDoubtfulPage, listed.firstDoubtfulPage);
    }
  }
}

// Where the file is read, page N of the list is page N of the preview's
// reader, the page whose colour it shows (a page that reader cannot find
// shows nothing).
TEST(PdfReading, PageNumbersAreThoseOfThePreview) {
  FixtureDir dir;
  const struct {
    const char* name;
    std::vector<int> shown;  // the page each listed page shows, 0 for none
  } cases[] = {
      {"count 2 over 1.pdf", {1}},
      {"deep 256.pdf", {1}},
      {"shared node.pdf", {1, 1}},
      {"empty node twice.pdf", {1, 2, 3}},
      {"page twice.pdf", {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = std::find_if(readingCases().begin(), readingCases().end(),
                                    [&](const Case& known) { return QByteArray(known.name) == c.name; });
    ASSERT_NE(found, readingCases().end());
    const QString path = dir.path(QString::fromLatin1(c.name));
    found->write(path);
    ASSERT_EQ(PdfPageReader().pageCount(path), int(c.shown.size()));
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    ASSERT_TRUE(document);
    for (int n = 1; n <= int(c.shown.size()); ++n) {
      const std::unique_ptr<Poppler::Page> page = document->page(n - 1);
      const QImage image = page ? page->renderToImage(36, 36) : QImage();
      const int shown = image.isNull() ? 0 : testing::identifyPlacedPage(image, QRectF(image.rect()), 3).page;
      EXPECT_EQ(shown, c.shown[size_t(n - 1)]) << "page " << n;
    }
  }
}

// A file whose table poppler would rebuild with twenty million entries
// (1.2 GB at thirty million) is refused at the add within little memory:
// poppler is never handed it, where it would fail that allocation, free
// twice and abort the program.
TEST(PdfReading, AFilePopplerWouldRebuildPastTheBoundIsRefusedWithinLittleMemory) {
  const QString fixture = QStringLiteral(PLAKATO_SOURCE_DIR "/tests/fixtures/rebuilt-table-20000000.pdf");
  const QString expected =
      QStringLiteral("オブジェクト番号 20,000,000 が大きすぎます（この大きさのファイルでは 1,048,576 までです）");
  EXPECT_EQ(testing::runWithMemoryHeadroom(256 << 20, [&] {
    ScopedDialogs dialogs;
    QString refusal;
    if (PdfPageReader().pageCount(fixture, &refusal) != 0) return 1;
    return refusal == expected && dialogs->buttonDialogs.isEmpty() ? 0 : 2;
  }), 0);
}

// The limit on object numbers follows the file's size, between its least and
// its most.
TEST(PdfReading, HighestObjectNumberFollowsTheFileSize) {
  const std::pair<qint64, qint64> cases[] = {
      {80, 1'048'576},           {1'048'576, 1'048'576},   {3'000'000, 3'000'000},
      {8'388'608, 8'388'608},    {500'000'000, 8'388'608},
  };
  for (const auto& [bytes, highest] : cases) EXPECT_EQ(highestObjectNumberAllowed(bytes), highest) << bytes;
}

// What a page's marks without an appearance would draw is counted when the
// file is read, from the lengths of their arrays: a mark past the budget of
// drawn points of a page, or a page whose marks pass what the file's pages
// may draw together, is refused with its reason, nothing drawn, within
// little memory (the export once took gigabytes to draw such a mark, and
// the reading kept the arrays of every page it counted: 60 pages of
// 249,000-point ink took 5 GB and more); one at the budget is listed.
TEST(PdfReading, MarksThatWouldDrawPastTheBudgetAreRefusedWithinLittleMemory) {
  using testing::DrawnMark;
  using testing::MarkArrays;
  using testing::MarkPrinting;
  constexpr qint64 kMiB = qint64(1) << 20;
  const auto onPage = [](int page, qint64 drawn) {
    return QStringLiteral("%1 ページ目：外観のない注釈の図形が大きすぎます（描くと %2 点になり、1 ページに 250,000 点までです）")
        .arg(page)
        .arg(groupedNumber(drawn));
  };
  const auto inFile = [](int page, qint64 drawn) {
    return QStringLiteral(
               "%1 ページ目：外観のない注釈の図形がファイル全体で大きすぎます（ここまでで描くと %2 点になり、1 "
               "つのファイルで 1,000,000 点までです）")
        .arg(page)
        .arg(groupedNumber(drawn));
  };
  const struct {
    const char* name;
    DrawnMark mark;
    int count;
    int pages;
    MarkArrays arrays;
    QString refusal;  // empty: listed
    qint64 headroom;  // what the reading may take
    MarkPrinting printing = MarkPrinting::DrawnByTheExport;
  } cases[] = {
      // Each quadrilateral counts its 4 points and its 1,001 points drawn.
      {"squiggle 248.pdf", DrawnMark::Squiggle, 248, 1, MarkArrays::Shared, {}, 200 * kMiB},
      {"squiggle 249.pdf", DrawnMark::Squiggle, 249, 1, MarkArrays::Shared, onPage(1, 249 * 1005), 200 * kMiB},
      {"squiggle 10000.pdf", DrawnMark::Squiggle, 10000, 1, MarkArrays::Shared, onPage(1, 10000 * 1005), 200 * kMiB},
      // The path's points and one more.
      {"ink 249999.pdf", DrawnMark::Ink, 249999, 1, MarkArrays::Shared, {}, 200 * kMiB},
      {"ink 250000.pdf", DrawnMark::Ink, 250000, 1, MarkArrays::Shared, onPage(1, 250001), 200 * kMiB},
      {"polygon 250000.pdf", DrawnMark::Polygon, 250000, 1, MarkArrays::Shared, {}, 200 * kMiB},
      {"polygon 250001.pdf", DrawnMark::Polygon, 250001, 1, MarkArrays::Shared, onPage(1, 250001), 200 * kMiB},
      // The export draws nothing for a mark that has an appearance of its
      // own, or that does not print.
      {"squiggle 10000 with its appearance.pdf", DrawnMark::Squiggle, 10000, 1, MarkArrays::Shared, {}, 200 * kMiB,
       MarkPrinting::WithItsAppearance},
      {"ink 250000 not printed.pdf", DrawnMark::Ink, 250000, 1, MarkArrays::Shared, {}, 200 * kMiB,
       MarkPrinting::NotPrinted},
      // The file's pages together: four pages at the budget of a page are the
      // file's budget, each page's own marks counted and let go in turn (one
      // such page's ink is some 100 MB of qpdf's objects).
      {"ink 4 pages of 249999.pdf", DrawnMark::Ink, 249999, 4, MarkArrays::OwnEach, {}, 300 * kMiB},
      {"squiggle 1000 pages of 248.pdf", DrawnMark::Squiggle, 248, 1000, MarkArrays::OwnEach,
       inFile(5, 5 * 248 * 1005), 512 * kMiB},
      {"ink 60 pages of 249000.pdf", DrawnMark::Ink, 249000, 60, MarkArrays::OwnEach, inFile(5, 5 * 249001),
       512 * kMiB},
  };
  FixtureDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.path(QString::fromLatin1(c.name));
    // Written in a child of its own: the memory its writing frees here would
    // be what the reading below takes.
    ASSERT_EQ(testing::runWithMemoryHeadroom(qint64(1) << 40, [&] {
      testing::writeLargeMark(path, c.mark, c.count, c.pages, c.printing, c.arrays);
      return 0;
    }), 0);
    const int outcome = testing::runWithMemoryHeadroom(c.headroom, [&] {
      const PdfReading reading = readPdf(path);
      if (reading.refusal != c.refusal) return 1;
      return c.refusal.isEmpty() && reading.pages != c.pages ? 2 : 0;
    });
    EXPECT_EQ(outcome, 0) << c.refusal.toStdString() << "\n" << readPdf(path).refusal.toStdString();
  }
}

// Marks in object streams, which qpdf parses whole as it reads any object of
// their stream, are counted before it reads one: past the file's budget of
// drawn points, or past what qpdf may make of the marks a file's streams
// hold, the file is refused within little memory (sixty pages of ink of
// 249,000 points each in object streams took 4.9 GB as the first page was
// read). The arrays of a mark that prints with an appearance of its own are
// counted too: the export reads them whole.
TEST(PdfReading, MarksInObjectStreamsAreCountedBeforeQpdfParsesThem) {
  using testing::DrawnMark;
  using testing::MarkArrays;
  using testing::MarkObjects;
  using testing::MarkPrinting;
  constexpr qint64 kMiB = qint64(1) << 20;
  FixtureDir dir;
  const QString drawn = dir.path(QStringLiteral("ink 8 pages of 249000 in object streams.pdf"));
  const QString appearances = dir.path(QStringLiteral("ink 2 pages of 100000 with appearances.pdf"));
  const QString numbers = dir.path(QStringLiteral("6 million numbers standing alone.pdf"));
  // Written in a child of its own: the memory its writing frees here would
  // be what the reading below takes.
  ASSERT_EQ(testing::runWithMemoryHeadroom(qint64(1) << 40, [&] {
    testing::writeLargeMark(drawn, DrawnMark::Ink, 249000, 8, MarkPrinting::DrawnByTheExport, MarkArrays::OwnEach,
                            MarkObjects::InObjectStreams);
    testing::writeLargeMark(appearances, DrawnMark::Ink, 100000, 2, MarkPrinting::WithItsAppearance,
                            MarkArrays::OwnEach, MarkObjects::InObjectStreams);
    // An array of six million zeros in the object stream of a sound page.
    QByteArray zeros = "[";
    zeros.reserve(12'000'002);
    for (int i = 0; i < 6'000'000; ++i) zeros += "0 ";
    testing::writeBytes(numbers, testing::objectStreamsPdf({testing::ObjectStream{
        10, {{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
             {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"}, {4, zeros + "]"}}}}));
    return 0;
  }), 0);
  const QRegularExpression fileBudget(QStringLiteral(
      "^外観のない注釈の図形がファイル全体で大きすぎます（ここまでで描くと [0-9,]+ 点になり、1 つのファイルで 1,000,000 "
      "点までです）$"));
  const QString streamBudget =
      QStringLiteral("オブジェクトストリームの中の注釈の図形が大きすぎます（読み込むと 1536 MB を超えます）");
  const int outcome = testing::runWithMemoryHeadroom(256 * kMiB, [&] {
    if (!fileBudget.match(readPdf(drawn).refusal).hasMatch()) return 1;
    return readPdf(numbers).refusal == streamBudget ? 0 : 2;
  });
  EXPECT_EQ(outcome, 0) << readPdf(drawn).refusal.toStdString() << "\n" << readPdf(numbers).refusal.toStdString();

  const PdfReading listed = readPdf(appearances);
  ASSERT_TRUE(listed.readable()) << listed.refusal.toStdString();
  ASSERT_EQ(listed.drawnPages.size(), 2);
  // Nothing drawn, the numbers read whole, the mark flattened.
  EXPECT_EQ(listed.drawnPages[1], (PageDrawingCost{2, 0, 0, 0, 200000, 1}));
}

// The text an annotation drawn without an appearance sets, as a run is
// reckoned to hold it: a field's value as far as its box shows it in narrow
// letters, a free text's contents whole; and whether any of it needs a font
// of the system, which the run reads into memory, for a character the
// standard fonts' WinAnsiEncoding lacks (in what is counted, not beyond).
TEST(PdfReading, DrawnTextIsCountedAsFarAsItsBoxShowsWithTheFontsItTakes) {
  const auto field = [](const QByteArray& rect, const QByteArray& value) {
    return "<< /Type /Annot /Subtype /Widget /FT /Tx /F 4 /T (a) /Rect [" + rect +
           "] /DA (/Helv 10 Tf 0 g) /V " + value + " >>";
  };
  const auto freeText = [](const QByteArray& contents) {
    return "<< /Type /Annot /Subtype /FreeText /F 4 /Rect [0 0 100 20] /DA (/Helv 10 Tf 0 g) /Contents " + contents +
           " >>";
  };
  const struct {
    const char* name;
    QByteArray annotation;
    qint64 textBytes;
    bool systemFonts;
  } cases[] = {
      {"Latin", field("0 0 100 20", "(Total 12.50)"), 11, false},
      // "I’m €5": WinAnsiEncoding has the quote and the euro.
      {"WinAnsi beyond Latin-1, in UTF-16", field("0 0 100 20", "<FEFF00492019006D002020AC0035>"), 14, false},
      {"Japanese in UTF-16", field("0 0 100 20", "<FEFF8ACB6C4266F8>"), 8, true},
      {"Latin beyond WinAnsi in UTF-8", field("0 0 100 20", "<EFBBBFC581C3B364>"), 8, true},
      // A box 20 points wide at 10 points shows ceil(20 / 2) + 1 narrow
      // letters: the Japanese after 20 of them is never set.
      {"Japanese beyond what the box shows",
       field("0 0 20 20", "<FEFF" + QByteArray("0041").repeated(20) + "8ACB>"), 2 + 11 * 2, false},
      {"a free text in Japanese", freeText("<FEFF8ACB6C4266F8>"), 8, true},
      {"a free text in Latin", freeText("(Proof)"), 5, false},
  };
  FixtureDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.path(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
    testing::writeBytes(path, testing::handwrittenPdf({
        {1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] >> >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>"},
        {4, c.annotation},
    }));
    const PdfReading reading = readPdf(path);
    ASSERT_TRUE(reading.readable()) << reading.refusal.toStdString();
    ASSERT_EQ(reading.drawnPages.size(), 1);
    EXPECT_EQ(reading.drawnPages[0].textBytes, c.textBytes);
    EXPECT_EQ(reading.drawnPages[0].systemFonts, c.systemFonts);
  }
}

// Memory that runs short while a file is read is never the file's fault: the
// file list refuses it with the memory reason, the placing throws it (a run
// then fails for memory), and the reading's walk gives up at once when the
// program is ending. Also where qpdf met the failed allocation while it
// read a page and read the page as null: the page is no damage of the file.
TEST(PdfReading, MemoryThatRunsShortIsNeverCalledDamage) {
  FixtureDir dir;
  const struct {
    const char* name;
    std::function<void(const QString&)> write;
    qint64 headroom;
    int pages;  // with the memory it needs
  } cases[] = {
      {"numbered", [](const QString& p) { testing::writeNumberedPdf(p, 5000); }, 8 << 20, 5000},
      // Its second page holds an array of 2,000,000 numbers (4 MB of the
      // file), which qpdf makes into some 200 MB of objects as it reads the
      // page.
      {"page read as null", [](const QString& p) { testing::writeLargePageObject(p, 2'000'000); }, 64 << 20, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.path(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
    // Written in a child of its own: the memory its writing frees here would
    // be what the reading below takes.
    ASSERT_EQ(testing::runWithMemoryHeadroom(qint64(1) << 40, [&] {
      c.write(path);
      return 0;
    }), 0);
    const int outcome = testing::runWithMemoryHeadroom(c.headroom, [&] {
      QString refusal;
      if (PdfPageReader().pageCount(path, &refusal) != 0) return 1;
      if (refusal != kReadingMemoryReason) return 2;
      try {
        OpenedSources sources;
        sources.readToPlace(path, *regularFileVersion(path));
        return 3;
      } catch (const std::bad_alloc&) {
        return 0;
      }
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(readPdf(path).pages, c.pages);
  }
  const QString path = dir.path(QStringLiteral("numbered.pdf"));
  std::optional<OpenedPdf> opened;
  ASSERT_TRUE(readPdf(path, &opened).readable());
  noteTerminationRequest();
  EXPECT_THROW(readOpenedPdf(*opened), TerminationStop);
  clearTerminationRequest();
}

}  // namespace
}  // namespace plakato
