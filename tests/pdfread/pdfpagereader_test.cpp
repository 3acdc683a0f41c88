// Reading PDF and Illustrator files: page counts, page sizes, page pictures,
// and the event dialog for what goes wrong.

#include <gtest/gtest.h>

#include "support/qtprinters.h"

#include <QFile>
#include <QStringList>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/Buffer.hh>

#include "pdfread/pdfpagereader.h"
#include "support/capturedlog.h"
#include "support/fixtures.h"
#include "support/oddpdfs.h"
#include "support/scripteddialogs.h"
#include "support/specialfiles.h"

namespace plakato {
namespace {

using testing::CapturedLog;
using testing::FixtureDir;
using testing::kPointsPerMm;
using testing::NumberedPdfOptions;
using testing::pdfWithBrokenContent;
using testing::ScopedDialogs;

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The good PDF rewritten with a classic cross-reference table.
QByteArray classicPdf(const QString& goodPdf) {
  QPDF pdf;
  pdf.processFile(QFile::encodeName(goodPdf).constData());
  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  writer.setObjectStreamMode(qpdf_o_disable);
  writer.write();
  std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// The good PDF behind `bytes` bytes of junk lines (the library reads such a
// file whatever the junk's length).
QByteArray pdfBehindJunk(const QString& goodPdf, int bytes) {
  QByteArray junk;
  while (junk.size() + 7 <= bytes) junk += "%%junk\n";
  junk += QByteArray(bytes - junk.size(), ' ');
  return junk + classicPdf(goodPdf);
}

// The good PDF with an illegal character in its catalog: the library warns
// while it opens the file and reads it anyway.
QByteArray pdfWithIllegalCharacter(const QString& goodPdf) {
  QByteArray bytes = classicPdf(goodPdf);
  bytes.replace("/Type /Catalog", "/Type /Catalog /X )");
  return bytes;
}

// An Illustrator file saved without PDF compatibility: PostScript only.
QByteArray postScriptIllustratorFile() {
  return "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n%%BoundingBox: 0 0 595 842\n"
         "%%EndComments\nnewpath 0 0 moveto 100 100 lineto stroke\nshowpage\n%%EOF\n";
}

void writeLockedPdf(const QString& source, const QString& target) {
  QPDF pdf;
  pdf.processFile(QFile::encodeName(source).constData());
  // QPDFWriter keeps the name's pointer (for the file's ID): the name outlives it.
  const QByteArray outputName = QFile::encodeName(target);
  QPDFWriter writer(pdf, outputName.constData());
  writer.setR6EncryptionParameters("secret", "owner", true, true, true, true, true, true,
                                   qpdf_r3p_full, true);
  writer.write();
}

// The code of a dialog's explanation ("code: message").
int codeOf(const ButtonDialog& dialog) { return dialog.explanation.section(':', 0, 0).toInt(); }

const QString kWarning = QStringLiteral("A warning occurred while processing your PDF code.");
const QString kError = QStringLiteral("An error occurred while processing your PDF code.");
const QStringList kWarningButtons = {"Continue", "Ignore warnings", "Cancel"};
const QStringList kErrorButtons = {"Continue", "Cancel"};

void expectErrorDialog(const ButtonDialog& dialog, int code) {
  EXPECT_EQ(dialog.message, kError);
  EXPECT_EQ(dialog.buttons, kErrorButtons);
  EXPECT_EQ(dialog.defaultButton, 0);
  EXPECT_EQ(dialog.cancelButton, 1);
  EXPECT_EQ(dialog.icon, DialogIcon::Caution);
  EXPECT_EQ(codeOf(dialog), code) << dialog.explanation.toStdString();
}

void expectWarningDialog(const ButtonDialog& dialog) {
  EXPECT_EQ(dialog.message, kWarning);
  EXPECT_EQ(dialog.buttons, kWarningButtons);
  EXPECT_EQ(dialog.defaultButton, 0);
  EXPECT_EQ(dialog.cancelButton, 2);
  EXPECT_EQ(codeOf(dialog), kPdfLibraryReport) << dialog.explanation.toStdString();
}

// ---------------------------------------------------------------------------
// Page counts

TEST(PdfPageReader, CountsPages) {
  FixtureDir dir;
  ScopedDialogs dialogs;
  for (int pages : {1, 2, 7, 40}) {
    SCOPED_TRACE(pages);
    const QString path = dir.path(QStringLiteral("n%1.pdf").arg(pages));
    testing::writeNumberedPdf(path, pages);
    EXPECT_EQ(PdfPageReader().pageCount(path), pages);
  }
  // An Illustrator file saved PDF-compatible is read as PDF, whatever the
  // letter case of its extension.
  for (const char* name : {"art.ai", "ART.AI"}) {
    const QString path = dir.path(name);
    testing::writeNumberedPdf(path, 3);
    EXPECT_EQ(PdfPageReader().pageCount(path), 3) << name;
  }
  // The header may follow other bytes, as long as it begins within the first
  // 1019 bytes (1024 less its five characters).
  const QString late = dir.path(QStringLiteral("late header.pdf"));
  writeBytes(late, pdfBehindJunk(dir.path(QStringLiteral("n2.pdf")), 1018));
  EXPECT_EQ(PdfPageReader().pageCount(late), 2);
  // A Japanese file name.
  const QString japanese = dir.path(QStringLiteral("表紙と本文.pdf"));
  testing::writeNumberedPdf(japanese, 5);
  EXPECT_EQ(PdfPageReader().pageCount(japanese), 5);
  EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST(PdfPageReader, FilesThatCannotBeReadCountNoPages) {
  FixtureDir dir;
  testing::writeNumberedPdf(dir.path("good.pdf"), 2);
  writeBytes(dir.path("text.pdf"), "just some text, not a PDF at all\n");
  writeBytes(dir.path("empty.pdf"), "");
  writeBytes(dir.path("old.ai"), postScriptIllustratorFile());
  // The library would read this one ("May not be a PDF file"), but its header
  // begins too late: it could never be placed.
  writeBytes(dir.path("no header.pdf"), pdfBehindJunk(dir.path("good.pdf"), 1019));
  writeLockedPdf(dir.path("good.pdf"), dir.path("locked.pdf"));
  QFile::copy(dir.path("good.pdf"), dir.path("unreadable.pdf"));
  QFile(dir.path("unreadable.pdf")).setPermissions(QFileDevice::Permissions());
  const bool canStillRead = QFile(dir.path("unreadable.pdf")).open(QIODevice::ReadOnly);  // root

  // A FIFO nobody writes to would block the reader for good.
  testing::Fifo fifo(dir.path("stream.pdf"));
  ASSERT_TRUE(fifo.made());

  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"missing.pdf", kPdfCannotOpen}, {"text.pdf", kPdfNotReadable}, {"empty.pdf", kPdfNotReadable},
      {"old.ai", kPdfNotReadable},     {"locked.pdf", kPdfLocked},    {"unreadable.pdf", kPdfCannotOpen},
      {"stream.pdf", kPdfCannotOpen},  {"no header.pdf", kPdfNotReadable},
  };
  for (const auto& c : cases) {
    if (QByteArray(c.name) == "unreadable.pdf" && canStillRead) continue;
    SCOPED_TRACE(c.name);
    ScopedDialogs dialogs;
    EXPECT_EQ(PdfPageReader().pageCount(dir.path(c.name)), 0);
    // One error, however many problems the library met on the way.
    ASSERT_EQ(dialogs->buttonDialogs.size(), 1);
    expectErrorDialog(dialogs->buttonDialogs[0], c.code);
    EXPECT_TRUE(dialogs->buttonDialogs[0].explanation.contains(dir.path(c.name)));
    if (QByteArray(c.name) == "no header.pdf") {
      EXPECT_TRUE(dialogs->buttonDialogs[0].explanation.contains("no PDF header"))
          << dialogs->buttonDialogs[0].explanation.toStdString();
    }
  }
  EXPECT_FALSE(fifo.releasedAReader());
}

TEST(PdfPageReader, IllustratorFileWithoutPdfContentIsExplained) {
  FixtureDir dir;
  writeBytes(dir.path("poster.ai"), postScriptIllustratorFile());
  ScopedDialogs dialogs;
  PdfPageReader reader;
  EXPECT_EQ(reader.pageCount(dir.path("poster.ai")), 0);
  EXPECT_TRUE(reader.renderPage(dir.path("poster.ai"), 1).isNull());
  EXPECT_FALSE(reader.pageSize(dir.path("poster.ai"), 1).has_value());
  ASSERT_EQ(dialogs->buttonDialogs.size(), 3);
  for (const ButtonDialog& d : dialogs->buttonDialogs) {
    expectErrorDialog(d, kPdfNotReadable);
    EXPECT_TRUE(d.explanation.contains("without PDF compatibility")) << d.explanation.toStdString();
  }
}

// ---------------------------------------------------------------------------
// Page sizes and pictures

TEST(PageSizeFromPixels, PixelsTimes72OverDpi) {
  const struct {
    double widthPx, heightPx, dpiX, dpiY, width, height;
  } cases[] = {
      {595, 842, 72, 72, 595, 842},
      {1240, 1754, 150, 150, 595.2, 841.92},
      {2480, 3508, 300, 300, 595.2, 841.92},
      {100, 100, 96, 48, 75, 150},
      {1, 1, 72, 144, 1, 0.5},
  };
  for (const auto& c : cases) {
    const QSizeF size = pageSizeFromPixels(c.widthPx, c.heightPx, c.dpiX, c.dpiY);
    EXPECT_NEAR(size.width(), c.width, 1e-9) << c.widthPx << " px at " << c.dpiX;
    EXPECT_NEAR(size.height(), c.height, 1e-9) << c.heightPx << " px at " << c.dpiY;
  }
  PagePicture picture;
  picture.image = QImage(1240, 1754, QImage::Format_RGB32);
  picture.dpiX = picture.dpiY = 150;
  EXPECT_NEAR(picture.sizeInPoints().width(), 595.2, 1e-9);
  EXPECT_NEAR(picture.sizeInPoints().height(), 841.92, 1e-9);
  EXPECT_TRUE(PagePicture().sizeInPoints().isEmpty());
}

TEST(PdfPageReader, PageSizeIsTheVisiblePageInPoints) {
  FixtureDir dir;
  ScopedDialogs dialogs;
  const struct {
    NumberedPdfOptions options;
    double widthMm, heightMm;  // what a viewer shows: the CropBox, or the MediaBox without one
  } cases[] = {
      {{100, 150, 3, 6, 10, 5, true}, 112, 162},
      {{210, 297, 3, 0, 10, 5, true}, 210, 297},
      {{148, 210, 3, 6, 10, 5, false}, 154, 216},
      {{297, 210, 0, 0, 0, 5, false}, 297, 210},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QString path = dir.path(QStringLiteral("size%1.pdf").arg(++n));
    testing::writeNumberedPdf(path, 2, c.options);
    for (int page : {1, 2}) {
      SCOPED_TRACE(path.toStdString() + " page " + std::to_string(page));
      const std::optional<QSizeF> size = PdfPageReader().pageSize(path, page);
      ASSERT_TRUE(size.has_value());
      EXPECT_NEAR(size->width(), c.widthMm * kPointsPerMm, 1e-3);
      EXPECT_NEAR(size->height(), c.heightMm * kPointsPerMm, 1e-3);
    }
  }
  EXPECT_TRUE(dialogs->shown.isEmpty());
}

// A page turned by a quarter shows, and measures, its sides swapped.
TEST(PdfPageReader, TurnedPageSize) {
  FixtureDir dir;
  ScopedDialogs dialogs;
  testing::writeNumberedPdf(dir.path("upright.pdf"), 1, {100, 150, 3, 0, 10, 5, true});
  QPDF pdf;
  pdf.processFile(QFile::encodeName(dir.path("upright.pdf")).constData());
  QPDFPageDocumentHelper(pdf).getAllPages().at(0).rotatePage(90, false);
  // QPDFWriter keeps the name's pointer (for the file's ID): the name outlives it.
  const QByteArray outputName = QFile::encodeName(dir.path("turned.pdf"));
  QPDFWriter writer(pdf, outputName.constData());
  writer.write();

  PdfPageReader reader;
  const std::optional<QSizeF> size = reader.pageSize(dir.path("turned.pdf"), 1);
  ASSERT_TRUE(size.has_value());
  EXPECT_NEAR(size->width(), 150 * kPointsPerMm, 1e-3);
  EXPECT_NEAR(size->height(), 100 * kPointsPerMm, 1e-3);
  const PagePicture picture = reader.renderPage(dir.path("turned.pdf"), 1, 72);
  EXPECT_GT(picture.image.width(), picture.image.height());
  EXPECT_NEAR(picture.sizeInPoints().width(), size->width(), 1.0);
  EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST(PdfPageReader, PictureCarriesItsResolutionAndShowsThePage) {
  FixtureDir dir;
  ScopedDialogs dialogs;
  const QString path = dir.path("pages.pdf");
  testing::writeNumberedPdf(path, 3);  // trim 100 x 150 mm, crop box 6 mm around it
  PdfPageReader reader;
  const QSizeF size = *reader.pageSize(path, 2);
  for (double dpi : {36.0, 72.0, 150.0}) {
    SCOPED_TRACE(dpi);
    const PagePicture picture = reader.renderPage(path, 2, dpi);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.dpiX, dpi);
    EXPECT_EQ(picture.dpiY, dpi);
    EXPECT_EQ(picture.image.dotsPerMeterX(), int(std::lround(dpi / 0.0254)));
    EXPECT_EQ(picture.image.dotsPerMeterY(), int(std::lround(dpi / 0.0254)));
    // Measured from the picture, the page is its size to within a pixel.
    EXPECT_NEAR(picture.sizeInPoints().width(), size.width(), 72.0 / dpi);
    EXPECT_NEAR(picture.sizeInPoints().height(), size.height(), 72.0 / dpi);
    // It is page 2: its colour in the lower right of the trim box (the crop
    // box adds 6 mm on every side).
    const QPoint inside = testing::mmToPixel(6 + 75, 6 + 110, dpi);
    EXPECT_TRUE(testing::coloursClose(testing::sampleColour(picture.image, inside), testing::pageColour(2)));
  }
  EXPECT_TRUE(dialogs->shown.isEmpty());
}

// A page larger than the picture asked for is drawn at the resolution at
// which it fits, and the picture says which that was: one huge page never
// costs a gigabyte.
TEST(PdfPageReader, AHugePageIsDrawnSmallEnoughToFit) {
  FixtureDir dir;
  ScopedDialogs dialogs;
  // A page of about 5100 points square (1.8 m), 260 MB at 72 dpi unbounded.
  testing::writeNumberedPdf(dir.path("poster.pdf"), 1, {1800, 1800, 3, 0, 10, 5, false});
  testing::writeNumberedPdf(dir.path("a5.pdf"), 1);
  const struct {
    const char* file;
    double dpi;
    QSize fitInto;  // empty: the reader's own bound
    bool reduced;
  } cases[] = {
      {"poster.pdf", 72, {}, true},
      {"poster.pdf", 72, {800, 600}, true},
      {"a5.pdf", 150, {800, 600}, true},
      {"a5.pdf", 72, {800, 600}, false},
      {"a5.pdf", 150, {}, false},
  };
  PdfPageReader reader;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.dpi));
    const QString path = dir.path(c.file);
    const QSize fitInto = c.fitInto.isEmpty() ? PdfPageReader::kLargestPicture : c.fitInto;
    const PagePicture picture = c.fitInto.isEmpty() ? reader.renderPage(path, 1, c.dpi)
                                                    : reader.renderPage(path, 1, c.dpi, c.fitInto);
    ASSERT_FALSE(picture.isNull());
    EXPECT_LE(picture.image.width(), fitInto.width());
    EXPECT_LE(picture.image.height(), fitInto.height());
    EXPECT_EQ(picture.dpiX < c.dpi, c.reduced);
    EXPECT_EQ(picture.dpiX, picture.dpiY);
    // The picture still measures the page, at the resolution it names.
    const QSizeF size = *reader.pageSize(path, 1);
    EXPECT_NEAR(picture.sizeInPoints().width(), size.width(), 72.0 / picture.dpiX);
    EXPECT_NEAR(picture.sizeInPoints().height(), size.height(), 72.0 / picture.dpiY);
    // And shows it: the page's colour in the lower right of its trim box
    // (its number stands in the middle).
    const QPoint inside(picture.image.width() * 4 / 5, picture.image.height() * 4 / 5);
    EXPECT_TRUE(testing::coloursClose(testing::sampleColour(picture.image, inside), testing::pageColour(1)));
  }
  EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST(PdfPageReader, PagesThatDoNotExist) {
  FixtureDir dir;
  const QString path = dir.path("three.pdf");
  testing::writeNumberedPdf(path, 3);
  for (int page : {0, -1, 4, 1000}) {
    SCOPED_TRACE(page);
    ScopedDialogs dialogs;
    PdfPageReader reader;
    EXPECT_TRUE(reader.renderPage(path, page).isNull());
    EXPECT_FALSE(reader.pageSize(path, page).has_value());
    ASSERT_EQ(dialogs->buttonDialogs.size(), 2);
    for (const ButtonDialog& d : dialogs->buttonDialogs) {
      expectErrorDialog(d, kPdfNoSuchPage);
      EXPECT_TRUE(d.explanation.contains("the file has 3 pages")) << d.explanation.toStdString();
    }
  }
}

// The library follows a link's chain of /Next actions by recursion as it
// draws the page: 50,000 of them would end the program on a full stack. Such
// a page is not drawn, with an error; its size is still read, and a page
// with a short chain is drawn as it is.
TEST(PdfPageReader, APageThatNestsTooDeepIsNotDrawn) {
  FixtureDir dir;
  const QString deep = dir.path("long chain.pdf");
  const QString shallow = dir.path("short chain.pdf");
  testing::writeActionChain(deep, 50000);
  testing::writeActionChain(shallow, 3);
  {
    ScopedDialogs dialogs;
    PdfPageReader reader;
    EXPECT_TRUE(reader.renderPage(deep, 1).isNull());
    ASSERT_EQ(dialogs->buttonDialogs.size(), 1);
    expectErrorDialog(dialogs->buttonDialogs[0], kPdfNestsTooDeep);
    EXPECT_TRUE(dialogs->buttonDialogs[0].explanation.contains(deep)) << dialogs->buttonDialogs[0].explanation.toStdString();
    EXPECT_EQ(reader.pageSize(deep, 1), QSizeF(200, 200));
  }
  ScopedDialogs dialogs;
  const PagePicture picture = PdfPageReader().renderPage(shallow, 1);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(testing::identifyPlacedPage(picture.image, QRectF(picture.image.rect()), 1).page, 1);
  EXPECT_TRUE(dialogs->buttonDialogs.isEmpty());
}

// A file whose table this reader would rebuild with more object numbers
// than the reading rule allows (tests/fixtures: "20000000 0 obj" in a
// content stream, a broken startxref) is never opened: the preview says it
// is damaged, once a call, and shows nothing.
TEST(PdfPageReader, AFileWhoseRebuiltTableWouldNumberTooHighIsNotOpened) {
  const QString fixture = QStringLiteral(PLAKATO_SOURCE_DIR "/tests/fixtures/rebuilt-table-20000000.pdf");
  ScopedDialogs dialogs;
  PdfPageReader reader;
  EXPECT_TRUE(reader.renderPage(fixture, 1).isNull());
  EXPECT_FALSE(reader.pageSize(fixture, 1).has_value());
  ASSERT_EQ(dialogs->buttonDialogs.size(), 2);
  for (const ButtonDialog& d : dialogs->buttonDialogs) {
    expectErrorDialog(d, kPdfNotReadable);
    EXPECT_TRUE(d.explanation.contains(fixture)) << d.explanation.toStdString();
    EXPECT_TRUE(d.explanation.contains(QStringLiteral("オブジェクト番号 20,000,000 が大きすぎます")))
        << d.explanation.toStdString();
  }
}

// Pages whose annotations name them in /P, or whose widgets and their field
// name each other in /Kids and /Parent, nest a few levels however many there
// are: they are drawn.
TEST(PdfPageReader, PagesTheirAnnotationsNameAreDrawn) {
  FixtureDir dir;
  const QString links = dir.path("links.pdf");
  const QString fields = dir.path("fields.pdf");
  testing::writeAnnotatedPage(links, 700, "/Link");
  testing::writeFieldRing(fields, 1000, 2);
  ScopedDialogs dialogs;
  for (const auto& [path, page] : {std::pair(links, 1), std::pair(fields, 2)}) {
    SCOPED_TRACE(path.toStdString());
    const PagePicture picture = PdfPageReader().renderPage(path, page);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(testing::identifyPlacedPage(picture.image, QRectF(picture.image.rect()), 2).page, page);
  }
  EXPECT_TRUE(dialogs->buttonDialogs.isEmpty());
}

// ---------------------------------------------------------------------------
// The event dialog

TEST(PdfPageReader, EventAnswers) {
  struct Step {
    int code;
    PdfEventKind kind;
    int button;                  // scripted answer, when a dialog is expected
    bool dialog;                 // a dialog is shown
    PdfPageReader::Answer answer;
  };
  using A = PdfPageReader::Answer;
  const PdfEventKind W = PdfEventKind::Warning, E = PdfEventKind::Error;
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"silent codes", {{116, E, 0, false, A::Continue}, {63, E, 0, false, A::Continue},
                        {116, W, 0, false, A::Continue}, {63, W, 0, false, A::Continue}}},
      {"continue", {{20, W, 0, true, A::Continue}, {20, W, 0, true, A::Continue}, {3, E, 0, true, A::Continue}}},
      {"ignore warnings", {{20, W, 1, true, A::Continue}, {20, W, 0, false, A::Continue},
                           {21, W, 0, false, A::Continue}, {9, E, 0, true, A::Continue},
                           {20, W, 0, false, A::Continue}}},
      {"cancel a warning", {{20, W, 2, true, A::Cancel}, {20, W, 0, false, A::Cancel}, {3, E, 0, false, A::Cancel}}},
      {"cancel an error", {{3, E, 1, true, A::Cancel}, {116, E, 0, false, A::Cancel}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDialogs dialogs;
    PdfPageReader reader;
    int expectedDialogs = 0;
    for (const Step& step : c.steps) {
      if (step.dialog) dialogs->buttonAnswers.enqueue(step.button);
      EXPECT_EQ(reader.reportEvent(step.code, QStringLiteral("message %1").arg(step.code), step.kind),
                step.answer);
      if (step.dialog) ++expectedDialogs;
      ASSERT_EQ(dialogs->buttonDialogs.size(), expectedDialogs) << "after code " << step.code;
      if (step.dialog) {
        const ButtonDialog& d = dialogs->buttonDialogs.last();
        EXPECT_EQ(d.message, step.kind == W ? kWarning : kError);
        EXPECT_EQ(d.buttons, step.kind == W ? kWarningButtons : kErrorButtons);
        EXPECT_EQ(d.explanation, QStringLiteral("%1: message %1").arg(step.code));
      }
    }
  }
}

// Every event goes to the debug log as "code: message", silent ones too.
TEST(PdfPageReader, EveryEventIsLogged) {
  QStringList log;
  {
    CapturedLog captured;
    ScopedDialogs dialogs;
    PdfPageReader reader;
    reader.reportEvent(116, "quiet", PdfEventKind::Error);
    reader.reportEvent(20, "warned", PdfEventKind::Warning);
    reader.reportEvent(3, "failed", PdfEventKind::Error);
    FixtureDir dir;
    reader.pageCount(dir.path("missing.pdf"));
    log = captured.lines;
  }
  ASSERT_EQ(log.size(), 4);
  EXPECT_EQ(log[0], "116: quiet");
  EXPECT_EQ(log[1], "20: warned");
  EXPECT_EQ(log[2], "3: failed");
  EXPECT_TRUE(log[3].startsWith("1: Cannot open the file ")) << log[3].toStdString();
}

TEST(PdfPageReader, LibraryWarningsWhileDrawing) {
  FixtureDir dir;
  const QString path = dir.path("broken.pdf");
  writeBytes(path, pdfWithBrokenContent());
  {
    // Counting does not draw, so nothing is met.
    ScopedDialogs dialogs;
    EXPECT_EQ(PdfPageReader().pageCount(path), 1);
    EXPECT_TRUE(dialogs->shown.isEmpty());
  }
  int reports = 0;
  {
    // Continue at every warning: one dialog per problem, and the picture.
    ScopedDialogs dialogs;
    EXPECT_FALSE(PdfPageReader().renderPage(path, 1).isNull());
    reports = int(dialogs->buttonDialogs.size());
    EXPECT_GE(reports, 2);
    for (const ButtonDialog& d : dialogs->buttonDialogs) expectWarningDialog(d);
  }
  {
    // "Ignore warnings" silences the rest of the call only.
    ScopedDialogs dialogs;
    dialogs->buttonAnswers << 1 << 1;
    PdfPageReader reader;
    EXPECT_FALSE(reader.renderPage(path, 1).isNull());
    EXPECT_EQ(dialogs->buttonDialogs.size(), 1);
    EXPECT_FALSE(reader.renderPage(path, 1).isNull());
    EXPECT_EQ(dialogs->buttonDialogs.size(), 2);
  }
  {
    // Cancel gives the call up: no picture, no further dialog.
    ScopedDialogs dialogs;
    dialogs->buttonAnswers << 2;
    EXPECT_TRUE(PdfPageReader().renderPage(path, 1).isNull());
    EXPECT_EQ(dialogs->buttonDialogs.size(), 1);
  }
}

// With the answers kept per file, a file's first question is its only one:
// its answer holds for every later event of that file, in later calls too,
// until the answers are forgotten; another file is asked about anew.
TEST(PdfPageReader, AnswersKeptPerFile) {
  FixtureDir dir;
  const QString path = dir.path("broken.pdf");
  const QString other = dir.path("other broken.pdf");
  writeBytes(path, pdfWithBrokenContent());
  writeBytes(other, pdfWithBrokenContent());
  const struct {
    const char* name;
    int button;
    bool drawn;
  } cases[] = {{"continue", 0, true}, {"ignore warnings", 1, true}, {"cancel", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDialogs dialogs;
    dialogs->buttonAnswers << c.button << c.button << c.button;
    PdfAnswerMemory memory;
    PdfPageReader reader;
    reader.rememberAnswers(&memory);
    for (int call = 0; call < 3; ++call) {
      EXPECT_EQ(reader.pageSize(path, 1).has_value(), true);  // the size draws nothing: no report
      EXPECT_EQ(!reader.renderPage(path, 1).isNull(), c.drawn) << "call " << call;
    }
    ASSERT_EQ(dialogs->buttonDialogs.size(), 1);
    expectWarningDialog(dialogs->buttonDialogs[0]);
    EXPECT_EQ(memory.answerFor(path), c.button == 2 ? PdfPageReader::Answer::Cancel : PdfPageReader::Answer::Continue);
    // Another file has its own question.
    EXPECT_EQ(!reader.renderPage(other, 1).isNull(), c.drawn);
    EXPECT_EQ(dialogs->buttonDialogs.size(), 2);
    // Forgotten: asked anew.
    memory.forget();
    EXPECT_EQ(!reader.renderPage(path, 1).isNull(), c.drawn);
    EXPECT_EQ(dialogs->buttonDialogs.size(), 3);
  }
  {
    // Without the memory every call asks (Ignore warnings holds for one call).
    ScopedDialogs dialogs;
    dialogs->buttonAnswers << 1 << 1;
    PdfPageReader reader;
    EXPECT_FALSE(reader.renderPage(path, 1).isNull());
    EXPECT_FALSE(reader.renderPage(path, 1).isNull());
    EXPECT_EQ(dialogs->buttonDialogs.size(), 2);
  }
  {
    // The answers of an EPS's conversion are kept for the EPS.
    ScopedDialogs dialogs;
    PdfAnswerMemory memory;
    PdfPageReader reader;
    reader.rememberAnswers(&memory, dir.path("drawing.eps"));
    EXPECT_FALSE(reader.renderPage(path, 1).isNull());
    EXPECT_FALSE(reader.renderPage(other, 1).isNull());
    EXPECT_EQ(dialogs->buttonDialogs.size(), 1);
    EXPECT_TRUE(memory.answerFor(dir.path("drawing.eps")).has_value());
    EXPECT_FALSE(memory.answerFor(path).has_value());
  }
}

// An answer given to a question asked before the answers were forgotten is
// not kept: the list it was asked for is gone.
TEST(PdfAnswerMemory, AnAnswerFromBeforeForgettingIsNotKept) {
  PdfAnswerMemory memory;
  const quint64 asked = memory.generation();
  memory.forget();
  memory.remember("a.pdf", PdfPageReader::Answer::Cancel, asked);
  EXPECT_FALSE(memory.answerFor("a.pdf").has_value());
  memory.remember("a.pdf", PdfPageReader::Answer::Continue, memory.generation());
  memory.remember("a.pdf", PdfPageReader::Answer::Cancel, memory.generation());
  EXPECT_EQ(memory.answerFor("a.pdf"), PdfPageReader::Answer::Continue);  // the first answer holds
}

// A drawing the caller gives up stops at once, with no picture, no event and
// no question: before the file is read; while it is opened; inside a page
// whose content stream holds a quarter of a gigabyte of spaces, which the
// library parses between two operators, reading the file as it goes; and
// inside a page whose tiling pattern has cells 0.01 pt apart (some five
// billion of them, drawn inside one operator, where the library's own check
// between operators never comes). The count never gives up.
TEST(PdfPageReader, AGivenUpDrawingStops) {
  FixtureDir dir;
  const QString tiny = dir.path("tiny step.pdf");
  const QString numbered = dir.path("numbered.pdf");
  testing::writeTinyStepTilingPage(tiny);
  testing::writeNumberedPdf(numbered, 2);
  testing::writeLongContentStream(dir.path("long content.pdf"), qint64(256) << 20);
  const struct {
    const char* name;
    const char* file;
    int checksBeforeGivingUp;  // -1: never
    bool drawn;
    int pages;
  } cases[] = {
      {"given up before reading", "tiny step.pdf", 0, false, 1},
      // The first look after the start is the file's first read.
      {"given up while the file is opened", "numbered.pdf", 1, false, 2},
      // Some two dozen looks open the file and draw the first content
      // stream; the long one takes a read every 16 kB of the file.
      {"given up while its content stream is read", "long content.pdf", 28, false, 1},
      {"given up while its cells are drawn", "tiny step.pdf", 2000, false, 1},
      {"never given up", "numbered.pdf", -1, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDialogs dialogs;
    CapturedLog log;
    int checks = 0;
    qsizetype loggedBeforeGivingUp = -1;
    PdfPageReader reader;
    reader.setGiveUp([&] {
      const bool givenUp = c.checksBeforeGivingUp >= 0 && ++checks > c.checksBeforeGivingUp;
      if (givenUp && loggedBeforeGivingUp < 0) loggedBeforeGivingUp = log.lines.size();
      return givenUp;
    });
    const PagePicture picture = reader.renderPage(dir.path(c.file), 1);
    EXPECT_EQ(!picture.isNull(), c.drawn);
    EXPECT_EQ(reader.gaveUp(), !c.drawn);
    if (c.drawn) {
      EXPECT_EQ(testing::identifyPlacedPage(picture.image, QRectF(picture.image.rect()), 2).page, 1);
      EXPECT_TRUE(dialogs->buttonDialogs.isEmpty());
    } else {
      // The library's report of the pattern (a bitmap too large for it) may
      // come before; nothing comes after, what the library meets on its way
      // out (the file's reads failing) included.
      EXPECT_LE(dialogs->buttonDialogs.size(), 1);
      for (const ButtonDialog& d : dialogs->buttonDialogs) EXPECT_NE(codeOf(d), kPdfRenderFailed);
      EXPECT_EQ(log.lines.size(), loggedBeforeGivingUp) << log.lines.join('\n').toStdString();
      EXPECT_FALSE(reader.pageSize(dir.path(c.file), 1).has_value());
      EXPECT_TRUE(reader.gaveUp());
    }
    // The count reads on, given up or not.
    EXPECT_EQ(reader.pageCount(dir.path(c.file)), c.pages);
    EXPECT_FALSE(reader.gaveUp());
  }
}

// A drawing that can be given up reads the file through a device of the
// reader's own: as long as it is not given up it reads, measures, draws and
// reports what the file itself does.
TEST(PdfPageReader, ADrawingThatCanBeGivenUpReadsAsAnyOther) {
  FixtureDir dir;
  testing::writeNumberedPdf(dir.path("good.pdf"), 2);
  writeLockedPdf(dir.path("good.pdf"), dir.path("locked.pdf"));
  writeBytes(dir.path("broken.pdf"), pdfWithBrokenContent());
  writeBytes(dir.path("junk first.pdf"), pdfBehindJunk(dir.path("good.pdf"), 1018));
  writeBytes(dir.path("illegal.pdf"), pdfWithIllegalCharacter(dir.path("good.pdf")));
  writeBytes(dir.path("cut.pdf"), classicPdf(dir.path("good.pdf")).left(700));
  struct Seen {
    std::optional<QSizeF> size;
    QImage picture;
    QStringList dialogs;
  };
  const auto read = [](const QString& path, bool canGiveUp) {
    ScopedDialogs dialogs;
    PdfPageReader reader;
    if (canGiveUp) reader.setGiveUp([] { return false; });
    Seen seen{reader.pageSize(path, 2), reader.renderPage(path, 2).image, {}};
    for (const ButtonDialog& d : dialogs->buttonDialogs) seen.dialogs << d.message + ' ' + d.explanation;
    EXPECT_FALSE(reader.gaveUp());
    return seen;
  };
  for (const char* name : {"good.pdf", "locked.pdf", "broken.pdf", "junk first.pdf", "illegal.pdf", "cut.pdf"}) {
    SCOPED_TRACE(name);
    const Seen plain = read(dir.path(name), false);
    const Seen apart = read(dir.path(name), true);
    EXPECT_EQ(apart.size, plain.size);
    EXPECT_EQ(apart.picture.isNull(), plain.picture.isNull());
    EXPECT_EQ(apart.picture.convertToFormat(QImage::Format_ARGB32),
              plain.picture.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(apart.dialogs, plain.dialogs);
  }
}

TEST(PdfPageReader, LibraryWarningsWhileOpening) {
  FixtureDir dir;
  testing::writeNumberedPdf(dir.path("good.pdf"), 4);
  const QString path = dir.path("damaged.pdf");
  writeBytes(path, pdfWithIllegalCharacter(dir.path("good.pdf")));
  const struct {
    const char* name;
    QList<int> answers;
    int count;
    bool onlyOneDialog;  // false: at least one (the library may meet more on the way)
  } cases[] = {
      {"continue", {0, 0, 0, 0}, 4, false},
      {"ignore", {1}, 4, true},
      {"cancel", {2}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDialogs dialogs;
    for (int a : c.answers) dialogs->buttonAnswers.enqueue(a);
    EXPECT_EQ(PdfPageReader().pageCount(path), c.count);
    ASSERT_GE(dialogs->buttonDialogs.size(), 1);
    if (c.onlyOneDialog) {
      EXPECT_EQ(dialogs->buttonDialogs.size(), 1);
    }
    for (const ButtonDialog& d : dialogs->buttonDialogs) expectWarningDialog(d);
    EXPECT_TRUE(dialogs->buttonDialogs[0].explanation.contains("Illegal character"))
        << dialogs->buttonDialogs[0].explanation.toStdString();
  }
}

TEST(PdfPageReader, LibraryReportMessages) {
  const struct {
    const char* report;
    const char* message;
  } cases[] = {
      {"Error: May not be a PDF file (continuing anyway)", "May not be a PDF file (continuing anyway)"},
      {"Error (243): Unknown operator 'foo'", "Unknown operator 'foo' (at byte 243)"},
      {"Syntax Warning: odd", "odd"},
      {"Internal Error (12): bad", "bad (at byte 12)"},
      {"no prefix at all", "no prefix at all"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PdfPageReader::libraryReportMessage(c.report), c.message) << c.report;
  }
}

}  // namespace
}  // namespace plakato
