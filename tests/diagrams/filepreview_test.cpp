// The file preview: the reader chosen by the name, the size label, the page
// fitted into the canvas, and the neutral picture for what cannot be shown.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRectF>

#include "support/colourchecks.h"
#include "common/pictures.h"
#include "diagrams/filepreview.h"
#include "pdfread/pdfpagereader.h"
#include "support/fixtures.h"
#include "support/guiapplication.h"
#include "support/rasterfixtures.h"
#include "support/scripteddialogs.h"
#include "support/specialfiles.h"

using namespace plakato;
using namespace plakato::diagrams;
namespace fixtures = plakato::testing;
using fixtures::FixtureDir;
using fixtures::ScopedDialogs;

namespace {

const QSize kCanvas(300, 200);

// The colour at a point of the fitted page given as fractions of its width
// and height.
QColor colourInPage(const QImage& picture, const QRectF& page, double fx, double fy) {
  return fixtures::sampleColour(picture, QPoint(int(page.left() + fx * page.width()), int(page.top() + fy * page.height())));
}

// A numbered PDF whose pages are their trim box alone, of that size in mm.
void writeTrimOnlyPdf(const QString& path, int pages, double widthMm, double heightMm) {
  fixtures::NumberedPdfOptions options;
  options.trimWidthMm = widthMm;
  options.trimHeightMm = heightMm;
  options.bleedMm = 0;
  options.writeBoxes = false;
  fixtures::writeNumberedPdf(path, pages, options);
}

bool showsNoImage(const QImage& picture) {
  return picture.convertToFormat(QImage::Format_ARGB32) == pictures::NoImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

TEST(FilePreview, ReaderByTheExtension) {
  const std::pair<const char*, PreviewReader> cases[] = {
      {"/a/report.PDF", PreviewReader::Pdf},    {"report.Pdf", PreviewReader::Pdf},
      {"art.ai", PreviewReader::Pdf},           {"logo.eps", PreviewReader::PostScript},
      {"photo.JPG", PreviewReader::Image},      {"photo.jpeg", PreviewReader::Image},
      {"scan.Png", PreviewReader::Image},       {"scan.tif", PreviewReader::Image},
      {"scan.TIFF", PreviewReader::Image},      {"anim.gif", PreviewReader::Image},
      {"old.bmp", PreviewReader::Image},        {"layers.psd", PreviewReader::Image},
      {"archive.tar.gz", PreviewReader::None},  {"README", PreviewReader::None},
      {"book.indd", PreviewReader::None},       {"", PreviewReader::None},
      {"png", PreviewReader::Image},
  };
  for (const auto& [path, reader] : cases) EXPECT_EQ(previewReaderFor(QString::fromUtf8(path)), reader) << path;
}

TEST(FilePreview, SizeLabelInMillimetres) {
  const std::pair<std::uint32_t, const char*> lengths[] = {{595, "209.9"}, {421, "148.5"}, {144, "50.8"},
                                                           {72, "25.4"},   {75, "26.5"},   {0, "0"}};
  for (const auto& [points, text] : lengths) EXPECT_EQ(millimetresOfPoints(points), QString::fromLatin1(text)) << points;
  // Sides are truncated to whole points first: 75.75 points are 75.
  EXPECT_EQ(pageSizeLabel(QSizeF(595.9, 421.2)), QStringLiteral("サイズ : 幅 : 209.9mm 縦 : 148.5mm"));
  EXPECT_EQ(pageSizeLabel(QSizeF(75.75, 144)), QStringLiteral("サイズ : 幅 : 26.5mm 縦 : 50.8mm"));
  // A hair below a whole point (600 pixels at 300.000015 dpi) is that point.
  EXPECT_EQ(pageSizeLabel(QSizeF(143.99999, 143.99)), QStringLiteral("サイズ : 幅 : 50.8mm 縦 : 50.4mm"));
}

// picture size -> where it lies on a 300 × 200 canvas
TEST(FilePreview, PageFittedIntoTheCanvas) {
  const std::pair<QSize, QRectF> cases[] = {
      {{600, 300}, {0, 25, 300, 150}},  {{100, 400}, {125, 0, 50, 200}}, {{30, 20}, {0, 0, 300, 200}},
      {{101, 200}, {99.5, 0, 101, 200}}, {{300, 200}, {0, 0, 300, 200}},
  };
  for (const auto& [picture, rect] : cases) {
    EXPECT_EQ(fittedPageRect(picture, kCanvas), rect) << picture.width() << " x " << picture.height();
  }
  EXPECT_TRUE(fittedPageRect(QSize(0, 10), kCanvas).isEmpty());
}

// The page of the row (not the first), its size, drawn into the canvas.
TEST(FilePreview, PdfPageOfTheRow) {
  fixtures::ensureGuiApplication();
  FixtureDir dir;
  ScopedDialogs dialogs;
  const QString path = dir.path(QStringLiteral("report.PDF"));
  writeTrimOnlyPdf(path, 3, 595.5 / fixtures::kPointsPerMm, 421.5 / fixtures::kPointsPerMm);

  const FilePreview preview = previewFile(path, 2, kCanvas);
  EXPECT_EQ(preview.sizeLabel, QStringLiteral("サイズ : 幅 : 209.9mm 縦 : 148.5mm"));
  ASSERT_EQ(preview.picture.size(), kCanvas);
  const QRectF page = fittedPageRect(QSize(595, 421), kCanvas);
  EXPECT_COLOUR(colourInPage(preview.picture, page, 0.8, 0.8), fixtures::pageColour(2), "lower right of page 2");
  EXPECT_COLOUR(colourInPage(preview.picture, page, 0.2, 0.2), QColor(Qt::white), "its white top-left quarter");
  // Transparent beside the page, which is less wide than the canvas.
  EXPECT_EQ(page, QRectF(9, 0, 282, 200));
  EXPECT_EQ(qAlpha(preview.picture.pixel(3, 100)), 0);
  EXPECT_EQ(qAlpha(preview.picture.pixel(296, 100)), 0);
  EXPECT_TRUE(dialogs->shown.isEmpty());
}

// A page drawn whole is shown however soon after its drawing's last look
// the drawing is given up (the preview's time running out just then); one
// given up at that last look shows nothing.
TEST(FilePreview, APageDrawnWholeIsShown) {
  fixtures::ensureGuiApplication();
  FixtureDir dir;
  ScopedDialogs dialogs;
  const QString path = dir.path(QStringLiteral("three.pdf"));
  fixtures::writeNumberedPdf(path, 3);
  // The first reading of a file also scans its bytes, once a version
  // (rebuiltobjects.h): the looks counted are those of every later one.
  ASSERT_TRUE(PdfPageReader().pageSize(path, 2).has_value());
  // The looks of the PDF page reader as it measures and draws the page.
  int looks = 0;
  {
    PdfPageReader reader;
    reader.setGiveUp([&] {
      ++looks;
      return false;
    });
    ASSERT_TRUE(reader.pageSize(path, 2).has_value());
    ASSERT_FALSE(reader.renderPage(path, 2, 72, kCanvas).isNull());
  }
  ASSERT_GT(looks, 0);
  for (const int lastLookWanted : {looks, looks - 1}) {
    SCOPED_TRACE(lastLookWanted);
    int looked = 0;
    PreviewDrawing drawing;
    drawing.givenUp = [&] { return ++looked > lastLookWanted; };
    const std::optional<FilePreview> preview = previewPage(FilePreviewRequest{path, 2, kCanvas}, drawing);
    EXPECT_EQ(preview.has_value(), lastLookWanted == looks);
    if (preview) {
      EXPECT_EQ(preview->sizeLabel, QStringLiteral("サイズ : 幅 : 111.8mm 縦 : 161.9mm"));
    }
  }
  EXPECT_TRUE(dialogs->shown.isEmpty());
}

// A page of 5 m square is drawn at the canvas's resolution (at 72 dpi it
// would be a picture of 200 MB).
TEST(FilePreview, AHugePageIsDrawnSmall) {
  fixtures::ensureGuiApplication();
  FixtureDir dir;
  ScopedDialogs dialogs;
  const QString path = dir.path(QStringLiteral("poster.pdf"));
  writeTrimOnlyPdf(path, 1, 5000, 5000);
  const FilePreview preview = previewFile(path, 1, kCanvas);
  // 5000 mm are 14173.2 points, 14173 whole points.
  EXPECT_EQ(preview.sizeLabel, QStringLiteral("サイズ : 幅 : 4999.9mm 縦 : 4999.9mm"));
  EXPECT_EQ(preview.picture.size(), kCanvas);
  EXPECT_COLOUR(colourInPage(preview.picture, QRectF(50, 0, 200, 200), 0.8, 0.8), fixtures::pageColour(1), "the page");
}

// name, kind of image -> the size label; the page's colour where it lies
TEST(FilePreview, ImagesAtTheirPlacedSize) {
  fixtures::ensureGuiApplication();
  FixtureDir dir;
  const QColor colour(40, 120, 200);
  fixtures::writeRasterImage(dir.path("wide.png"), "png", 600, 300, 300, colour);
  fixtures::writeRasterImage(dir.path("narrow.PNG"), "png", 101, 200, 96, colour);
  fixtures::writeRasterImage(dir.path("photo.jpg"), "jpg", 600, 300, 300, colour);
  fixtures::writeRasterImage(dir.path("scan.tiff"), "tif", 600, 300, 150, colour);
  fixtures::writeRasterImage(dir.path("old.bmp"), "bmp", 600, 300, 300, colour);
  fixtures::MagickImageOptions noResolution;
  noResolution.dpi = 0;
  fixtures::writeMagickImage(dir.path("anim.gif"), "GIF", 600, 300, colour, noResolution);
  fixtures::writeMagickImage(dir.path("bare.png"), "PNG", 720, 360, colour, noResolution);
  fixtures::MagickImageOptions psd;
  psd.dpi = 300;
  fixtures::writeMagickImage(dir.path("layers.psd"), "PSD", 600, 400, colour, psd);
  fixtures::MagickImageOptions cmyk;
  cmyk.dpi = 300;
  cmyk.cmyk = true;
  fixtures::writeMagickImage(dir.path("print.psd"), "PSD", 600, 300, colour, cmyk);
  fixtures::writeEps(dir.path("logo.eps"), 200, 100, colour);

  const struct {
    const char* name;
    const char* label;
    QRectF page;
  } cases[] = {
      {"wide.png", "サイズ : 幅 : 50.8mm 縦 : 25.4mm", {0, 25, 300, 150}},
      {"narrow.PNG", "サイズ : 幅 : 26.5mm 縦 : 52.6mm", {99.5, 0, 101, 200}},
      {"photo.jpg", "サイズ : 幅 : 50.8mm 縦 : 25.4mm", {0, 25, 300, 150}},
      {"scan.tiff", "サイズ : 幅 : 101.6mm 縦 : 50.8mm", {0, 25, 300, 150}},
      {"old.bmp", "サイズ : 幅 : 50.8mm 縦 : 25.4mm", {0, 25, 300, 150}},
      {"anim.gif", "サイズ : 幅 : 211.7mm 縦 : 105.8mm", {0, 25, 300, 150}},  // GIF stores no resolution: 72 dpi
      {"bare.png", "サイズ : 幅 : 254mm 縦 : 127mm", {0, 25, 300, 150}},      // none stored: 72 dpi
      {"layers.psd", "サイズ : 幅 : 50.8mm 縦 : 33.9mm", {0, 0, 300, 200}},
      {"print.psd", "サイズ : 幅 : 50.8mm 縦 : 25.4mm", {0, 25, 300, 150}},
      {"logo.eps", "サイズ : 幅 : 70.6mm 縦 : 35.3mm", {0, 25, 300, 150}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The page number counts for PDF and AI files alone.
    const FilePreview preview = previewFile(dir.path(c.name), 7, kCanvas);
    EXPECT_EQ(preview.sizeLabel.toStdString(), std::string(c.label));
    ASSERT_EQ(preview.picture.size(), kCanvas);
    if (QByteArray(c.name) != "print.psd") {
      EXPECT_COLOUR(colourInPage(preview.picture, c.page, 0.8, 0.8), colour, "the image's colour");
    } else {
      // CMYK shown as RGB: some colour, not the white quarter.
      EXPECT_FALSE(fixtures::coloursClose(colourInPage(preview.picture, c.page, 0.8, 0.8), Qt::white));
    }
    EXPECT_COLOUR(colourInPage(preview.picture, c.page, 0.2, 0.2), QColor(Qt::white), "the white quarter");
    if (c.page.top() > 0) {
      EXPECT_EQ(qAlpha(preview.picture.pixel(150, 1)), 0);
    }
  }
}

// A turned picture is shown and measured as the export places it: the
// right way up, its sides swapped by a quarter turn; BigTIFF too.
TEST(FilePreview, ImagesTurnedAsTheirOrientationSays) {
  fixtures::ensureGuiApplication();
  FixtureDir dir;
  const struct {
    const char* name;
    const char* format;
    int orientation;
    int shownW, shownH;  // pixels as shown, at 100 dpi
    const char* label;
    QRectF page;         // where the fitted picture lies on the 300 x 200 canvas
  } cases[] = {
      {"upright.jpg", "JPEG", 1, 600, 300, "サイズ : 幅 : 152.4mm 縦 : 76.2mm", {0, 25, 300, 150}},
      {"quarter.jpg", "JPEG", 6, 600, 300, "サイズ : 幅 : 152.4mm 縦 : 76.2mm", {0, 25, 300, 150}},
      {"tall.jpg", "JPEG", 8, 200, 400, "サイズ : 幅 : 50.8mm 縦 : 101.6mm", {100, 0, 100, 200}},
      {"mirrored.tif", "TIFF", 7, 600, 300, "サイズ : 幅 : 152.4mm 縦 : 76.2mm", {0, 25, 300, 150}},
      {"big.tif", "TIFF64", 3, 600, 300, "サイズ : 幅 : 152.4mm 縦 : 76.2mm", {0, 25, 300, 150}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::OrientedPictureOptions options;
    options.orientation = c.orientation;
    fixtures::writeOrientedPicture(dir.path(c.name), c.format, c.shownW, c.shownH, options);
    const FilePreview preview = previewFile(dir.path(c.name), 1, kCanvas);
    EXPECT_EQ(preview.sizeLabel.toStdString(), std::string(c.label));
    ASSERT_EQ(preview.picture.size(), kCanvas);
    for (const bool right : {false, true}) {
      for (const bool bottom : {false, true}) {
        const QColor seen = colourInPage(preview.picture, c.page, right ? 0.75 : 0.25, bottom ? 0.75 : 0.25);
        EXPECT_TRUE(fixtures::coloursClose(seen, fixtures::quarterColour(right, bottom), 24))
            << (bottom ? "bottom " : "top ") << (right ? "right" : "left") << " quarter: "
            << fixtures::describeColour(seen);
      }
    }
  }
}

// The size the export places a file at: a JPEG at its Exif resolution
// before its JFIF density, an EPS at the box from its trailer or from a
// header without EPSF; a DOS-binary EPS cut short shows nothing.
TEST(FilePreview, TheSizeTheExportPlacesAt) {
  fixtures::ensureGuiApplication();
  FixtureDir dir;
  const QColor colour(40, 120, 200);
  fixtures::writeRasterImage(dir.path("camera.jpg"), "jpg", 360, 180, 72, colour);
  fixtures::rewriteJpeg(dir.path("camera.jpg"), false, {{0xE1, fixtures::exifBlock({0, 180, 180, 2})}});
  const QByteArray drawing = "0.157 0.471 0.784 setrgbcolor 30 40 144 72 rectfill\nshowpage\n";
  const auto put = [&](const char* name, const QByteArray& bytes) {
    QFile file(dir.path(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  put("atend.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n%%EndComments\n" + drawing +
                       "%%Trailer\n%%BoundingBox: 30 40 174 112\n%%EOF\n");
  put("plain.eps", "%!PS-Adobe-2.0\n%%BoundingBox: 30 40 174 112\n" + drawing);
  QByteArray cut("\xC5\xD0\xD3\xC6\x1E\0\0\0\0\x10\0\0", 12);
  cut += QByteArray(18, '\0') + "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 30 40 174 112\n" + drawing;
  put("cut.eps", cut);
  const QString corpus = QStringLiteral(PLAKATO_SOURCE_DIR "/tests/fixtures/image-corpus/");
  const struct {
    QString path;
    const char* label;  // empty: nothing shown
  } cases[] = {
      {dir.path("camera.jpg"), "サイズ : 幅 : 50.8mm 縦 : 25.4mm"},
      {dir.path("atend.eps"), "サイズ : 幅 : 50.8mm 縦 : 25.4mm"},
      {dir.path("plain.eps"), "サイズ : 幅 : 50.8mm 縦 : 25.4mm"},
      {corpus + "zero_bb_eof_before_boundingbox.eps", "サイズ : 幅 : 162.3mm 縦 : 124.2mm"},
      {corpus + "reqd_showpage.eps", "サイズ : 幅 : 195.1mm 縦 : 167.6mm"},
      {dir.path("cut.eps"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const FilePreview preview = previewFile(c.path, 1, kCanvas);
    EXPECT_EQ(preview.sizeLabel.toStdString(), std::string(c.label));
    if (*c.label == 0) {
      EXPECT_TRUE(showsNoImage(preview.picture));
    } else if (!c.path.startsWith(corpus)) {
      // The picture fills its page, 2 : 1 in the 300 x 200 canvas (the
      // JPEG's top-left quarter is white).
      EXPECT_COLOUR(colourInPage(preview.picture, QRectF(0, 25, 300, 150), 0.9, 0.1), colour, "its top-right corner");
      EXPECT_COLOUR(colourInPage(preview.picture, QRectF(0, 25, 300, 150), 0.1, 0.9), colour, "its bottom-left corner");
    }
  }
}

// A GIF is shown as its logical screen, the first frame at its offset, and
// measured so; one cut short shows NoImage, as the export refuses it.
TEST(FilePreview, AGifShowsItsLogicalScreen) {
  fixtures::ensureGuiApplication();
  FixtureDir dir;
  const fixtures::GifFixture gif{QSize(60, 40), QRect(30, 20, 30, 20)};
  fixtures::writeGif(dir.path("offset.gif"), gif);
  const FilePreview preview = previewFile(dir.path("offset.gif"), 1, kCanvas);
  EXPECT_EQ(preview.sizeLabel, QStringLiteral("サイズ : 幅 : 21.2mm 縦 : 14.1mm"));  // 60 x 40 px at 72 dpi
  const QRectF page(0, 0, 300, 200);
  EXPECT_COLOUR(colourInPage(preview.picture, page, 0.25, 0.25), fixtures::fixturePaletteColour(gif.backgroundIndex),
                "the screen's background");
  EXPECT_COLOUR(colourInPage(preview.picture, page, 0.6, 0.56), fixtures::fixturePaletteColour(0), "the frame's top band");
  EXPECT_COLOUR(colourInPage(preview.picture, page, 0.95, 0.75), fixtures::fixturePaletteColour(4),
                "the frame's right quarter");

  fixtures::cutFile(dir.path("offset.gif"), 0.6);
  const FilePreview cut = previewFile(dir.path("offset.gif"), 1, kCanvas);
  EXPECT_TRUE(cut.sizeLabel.isEmpty());
  EXPECT_TRUE(showsNoImage(cut.picture));
}

// Everything that cannot be shown shows NoImage, with an empty size label.
TEST(FilePreview, WhatCannotBeShownShowsNoImage) {
  fixtures::ensureGuiApplication();
  FixtureDir dir;
  ScopedDialogs dialogs;
  QFile text(dir.path("notes.png"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not an image at all");
  text.close();
  QFile::copy(dir.path("notes.png"), dir.path("notes.eps"));
  QFile::copy(dir.path("notes.png"), dir.path("book.indd"));
  QFile::copy(dir.path("notes.png"), dir.path("notes.psd"));
  QDir().mkpath(dir.path("folder.png"));
  fixtures::writeRasterImage(dir.path("picture.pdf.bak"), "png", 60, 40, 72, Qt::red);
  // What the export refuses: a JPEG cut short (Qt's reader would show its
  // top rows with a size).
  QImage stripes(300, 200, QImage::Format_RGB32);
  for (int y = 0; y < stripes.height(); ++y) {
    for (int x = 0; x < stripes.width(); ++x) stripes.setPixel(x, y, qRgb((x * 7 + y * 3) & 255, (x * y) & 255, (x ^ y) & 255));
  }
  ASSERT_TRUE(stripes.save(dir.path("cut.jpg"), "JPEG"));
  fixtures::cutFile(dir.path("cut.jpg"), 0.6);
  // A FIFO nobody writes to would hold a reader for good.
  fixtures::Fifo image(dir.path("stream.png"));
  fixtures::Fifo pdf(dir.path("stream.pdf"));
  ASSERT_TRUE(image.made() && pdf.made());

  const char* names[] = {"notes.png",  "notes.eps",  "notes.psd",  "book.indd", "missing.jpg",
                         "folder.png", "stream.png", "stream.pdf", "cut.jpg"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const FilePreview preview = previewFile(dir.path(name), 1, kCanvas);
    EXPECT_TRUE(preview.sizeLabel.isEmpty());
    EXPECT_TRUE(showsNoImage(preview.picture));
  }
  // What the file holds decides, not its name: a PNG named .pdf.bak is
  // shown, as the file list takes it and the layout application places it.
  const FilePreview png = previewFile(dir.path("picture.pdf.bak"), 1, kCanvas);
  EXPECT_FALSE(png.sizeLabel.isEmpty());
  EXPECT_FALSE(showsNoImage(png.picture));
  // A blank page's row has no path.
  EXPECT_TRUE(showsNoImage(previewFile(QString(), 0, kCanvas).picture));
  EXPECT_TRUE(dialogs->shown.isEmpty());
  EXPECT_FALSE(image.releasedAReader());
  EXPECT_FALSE(pdf.releasedAReader());
}

// A PDF that is missing, or a page it lacks, is the PDF reader's to report;
// the preview shows NoImage.
TEST(FilePreview, PdfThatCannotBeReadIsReported) {
  fixtures::ensureGuiApplication();
  FixtureDir dir;
  fixtures::writeNumberedPdf(dir.path("three.pdf"), 3);
  const std::pair<const char*, std::int64_t> cases[] = {{"missing.pdf", 1}, {"three.pdf", 4}, {"three.pdf", 0}};
  for (const auto& [name, page] : cases) {
    SCOPED_TRACE(std::string(name) + " page " + std::to_string(page));
    ScopedDialogs dialogs;
    const FilePreview preview = previewFile(dir.path(name), page, kCanvas);
    EXPECT_TRUE(preview.sizeLabel.isEmpty());
    EXPECT_TRUE(showsNoImage(preview.picture));
    EXPECT_EQ(dialogs->buttonDialogs.size(), 1);  // reported once, not once per reading
  }
}
