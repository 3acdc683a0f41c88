// Raster images as their authors made them: turned or mirrored by their
// orientation, at the resolution layout programs read, refused only for a
// damaged picture (never for its metadata), BigTIFF, and grey + alpha TIFFs
// as libtiff reads them.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QString>

#include "common/numbers.h"
#include "standin/export/exportdocuments.h"
#include "standin/export/rasterimages.h"
#include "imageread/jpegheader.h"
#include "support/colourchecks.h"

using namespace plakato::standin;
using namespace plakato::imageread;
using namespace plakato::standin::exporttest;
using plakato::testing::fileContents;
using plakato::testing::FixtureDir;
using plakato::testing::quarterColour;

namespace {

constexpr double kDpi = 100;
const QColor kWhite(255, 255, 255);

QColor colourAt(const QImage& image, double xMm, double yMm) { return colourAtMm(image, xMm, yMm, kDpi); }

std::vector<QPDFObjectHandle> imagesOf(const QString& path, QPDF& pdf) {
  pdf.processFile(QFile::encodeName(path).constData());
  return objectsWhere(pdf, [](QPDFObjectHandle o) { return isXObject(o, "/Image"); });
}

// Messages that the code under test writes with qWarning, for the lifetime
// of the object.
class CapturedWarnings {
 public:
  CapturedWarnings() { previous_ = qInstallMessageHandler(&CapturedWarnings::collect); }
  ~CapturedWarnings() {
    qInstallMessageHandler(previous_);
    lines().clear();
  }
  static QStringList& lines() {
    static QStringList collected;
    return collected;
  }

 private:
  static void collect(QtMsgType, const QMessageLogContext&, const QString& text) { lines().append(text); }
  QtMessageHandler previous_ = nullptr;
};

class PlacedImagesTest : public ::testing::Test {
 protected:
  QString out(const QString& name) const { return dir_.path(name); }
  FixtureDir dir_;
};

}  // namespace

// Every orientation: the picture shown the right way up at its turned size,
// whatever way its pixels are stored; a JPEG's bytes still pass unchanged.
TEST_F(PlacedImagesTest, ThePictureIsPlacedAsItsOrientationShowsIt) {
  // Shown 120 x 80 px; at 100 dpi 30.48 x 20.32 mm.
  const int shownW = 120, shownH = 80;
  const struct {
    const char* name;
    const char* format;
    int orientation;
    bool jpegCompressedTiff = false;
    double exifOnlyDpi = 0;  // JPEG: the JFIF segment dropped, this resolution in the Exif block
    QList<GraphicOp> ops = {};
    QRectF shownMm = QRectF(10, 10, 30.48, 20.32);  // where the picture must show on the page
  } cases[] = {
      {"JPEG 1", "JPEG", 1},
      {"JPEG 2 mirrored", "JPEG", 2},
      {"JPEG 3 half turn", "JPEG", 3},
      {"JPEG 4 mirrored top to bottom", "JPEG", 4},
      {"JPEG 5 transposed", "JPEG", 5},
      {"JPEG 6 quarter clockwise", "JPEG", 6},
      {"JPEG 7 transversed", "JPEG", 7},
      {"JPEG 8 quarter counter-clockwise", "JPEG", 8},
      // 120 px at 180 dpi: 16.93 x 11.29 mm.
      {"JPEG 6, resolution only in Exif", "JPEG", 6, false, 180, {}, QRectF(10, 10, 16.933, 11.289)},
      // Fitted proportionally into 100 x 50 mm as turned (3:2): 75 x 50 mm, centred.
      {"JPEG 8 fitted", "JPEG", 8, false, 0, {fitProportionally(), centerContent()}, QRectF(22.5, 10, 75, 50)},
      {"TIFF 6", "TIFF", 6},
      {"TIFF 3", "TIFF", 3},
      // libtiff flips such TIFFs itself while it decodes them: no flip twice.
      {"JPEG-compressed TIFF 2", "TIFF", 2, true},
      {"JPEG-compressed TIFF 7", "TIFF", 7, true},
      {"BigTIFF 1", "TIFF64", 1},
      {"BigTIFF 8", "TIFF64", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool jpeg = QByteArray(c.format) == "JPEG";
    const QString file = out(QStringLiteral("picture-%1.%2").arg(c.orientation).arg(jpeg ? "jpg" : "tif"));
    plakato::testing::OrientedPictureOptions options;
    options.orientation = c.orientation;
    options.jpegCompressedTiff = c.jpegCompressedTiff;
    options.exifOnlyDpi = c.exifOnlyDpi;
    plakato::testing::writeOrientedPicture(file, c.format, shownW, shownH, options);
    Document document = pagesDocument(1, 200, 200, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 110, 60), file, 1, PdfCrop::Pdf, c.ops));
    if (c.ops.isEmpty()) document.editSpreads()[0].frames[0].bounds = edges(10, 10, 190, 190);
    const QString path = out(QStringLiteral("oriented.pdf"));
    QString error;
    ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality, &error)) << error.toStdString();

    if (jpeg) {
      QPDF pdf;
      auto images = imagesOf(path, pdf);
      ASSERT_EQ(images.size(), 1u);
      EXPECT_EQ(rawStreamBytes(images[0]), fileContents(file)) << "the JPEG passes unchanged";
    }
    const QImage image = plakato::testing::renderPdfPage(path, 1, kDpi);
    const QRectF r = c.shownMm;
    const int tolerance = c.jpegCompressedTiff ? 40 : 24;
    for (const bool right : {false, true}) {
      for (const bool bottom : {false, true}) {
        const QColor seen = colourAt(image, r.left() + r.width() * (right ? 0.75 : 0.25),
                                     r.top() + r.height() * (bottom ? 0.75 : 0.25));
        EXPECT_TRUE(plakato::testing::coloursClose(seen, quarterColour(right, bottom), tolerance))
            << (bottom ? "bottom " : "top ") << (right ? "right" : "left") << " quarter: "
            << plakato::testing::describeColour(seen);
      }
    }
    // Its size as turned: the blue corner inside, nothing beyond its edges.
    EXPECT_TRUE(plakato::testing::coloursClose(colourAt(image, r.right() - 0.7, r.bottom() - 0.7),
                                               quarterColour(true, true), tolerance))
        << "inside its bottom-right corner";
    EXPECT_COLOUR(colourAt(image, r.right() + 1, r.center().y()), kWhite, "right of it");
    EXPECT_COLOUR(colourAt(image, r.center().x(), r.bottom() + 1), kWhite, "below it");
  }
}

// The export turns the placement with the map, the file preview turns the
// picture: both the same way.
TEST_F(PlacedImagesTest, TheOrientationMapAndTheTurnedPictureAgree) {
  // A 3 x 2 picture of six colours, so that every orientation moves each pixel elsewhere.
  QImage stored(3, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) stored.setPixel(x, y, qRgb(40 * x, 100 * y, 7 + x + 3 * y));
  }
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const QImage shown = orientedPicture(stored, orientation);
    const bool swaps = orientationSwapsSides(orientation);
    ASSERT_EQ(shown.size(), swaps ? QSize(2, 3) : QSize(3, 2));
    const QTransform map = orientationOfUnitSquare(orientation);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        const QPointF at = map.map(QPointF((x + 0.5) / 3, (y + 0.5) / 2));
        const QPoint pixel(int(at.x() * shown.width()), int(at.y() * shown.height()));
        EXPECT_EQ(shown.pixel(pixel), stored.pixel(x, y)) << "stored pixel " << x << "," << y;
      }
    }
  }
  // The image's unit square maps onto the shown size, its first row at the top.
  const QTransform upright = imageSpaceToLocal(1, QSizeF(30, 20));
  EXPECT_EQ(upright.map(QPointF(0, 1)), QPointF(0, 0));
  EXPECT_EQ(upright.map(QPointF(1, 0)), QPointF(30, 20));
  // Turned a quarter clockwise: the stored top-left corner is shown top-right.
  const QTransform turned = imageSpaceToLocal(6, QSizeF(20, 30));
  EXPECT_EQ(turned.map(QPointF(0, 1)), QPointF(20, 0));
}

// The Exif resolution with its unit first, else the JFIF density, else 72
// dpi; values that make no sense give 72 dpi.
TEST_F(PlacedImagesTest, AJpegsResolutionAsLayoutProgramsTakeIt) {
  using plakato::testing::ExifFields;
  const struct {
    const char* name;
    int jfifDpi;  // 0: the JFIF segment dropped
    ExifFields exif;
    double dpiX, dpiY;
  } cases[] = {
      {"JFIF only", 150, {}, 150, 150},
      {"Exif only, inches", 0, {0, 180, 180, 2}, 180, 180},
      {"Exif only, no unit tag: inches", 0, {0, 180, 180, 0}, 180, 180},
      {"Exif only, centimetres", 0, {0, 118.11, 118.11, 3}, 299.9994, 299.9994},
      {"Exif only, no absolute unit", 0, {0, 180, 180, 1}, 72, 72},
      {"both: Exif first", 150, {0, 300, 300, 2}, 300, 300},
      {"JFIF 72 beside Exif 180, as cameras write them", 72, {0, 180, 180, 2}, 180, 180},
      {"JFIF beside an Exif block without an absolute unit", 150, {0, 180, 180, 1}, 150, 150},
      {"neither", 0, {}, 72, 72},
      {"Exif x only", 0, {0, 240, 0, 2}, 240, 240},
      {"one dot per inch", 0, {0, 1, 1, 2}, 72, 72},
      {"wildly different axes", 0, {0, 300, 3.5, 2}, 72, 72},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = out(QStringLiteral("resolution.jpg"));
    plakato::testing::writeRasterImage(file, "jpg", 60, 40, c.jfifDpi > 0 ? c.jfifDpi : 72, Qt::blue);
    QList<QPair<int, QByteArray>> segments;
    if (c.exif.xResolution || c.exif.yResolution || c.exif.resolutionUnit) {
      segments.append({0xE1, plakato::testing::exifBlock(c.exif)});
    }
    plakato::testing::rewriteJpeg(file, c.jfifDpi == 0, segments);
    const std::optional<RasterFacts> facts = rasterFacts(fileContents(file));
    ASSERT_TRUE(facts.has_value());
    EXPECT_NEAR(facts->dpiX, c.dpiX, 1e-3);
    EXPECT_NEAR(facts->dpiY, c.dpiY, 1e-3);
  }
}

// The placed picture's extent on the rendered page: 180 x 90 pixels at the
// resolution chosen (Exif, then JFIF, then 72 dpi).
TEST_F(PlacedImagesTest, AJpegIsPlacedAtItsExifResolutionBeforeItsJfifDensity) {
  using plakato::testing::ExifFields;
  const struct {
    const char* name;
    int jfifDpi;  // 0: the JFIF segment dropped
    ExifFields exif;
    double dpi;
  } cases[] = {
      {"JFIF 72 beside Exif 180", 72, {0, 180, 180, 2}, 180},
      {"JFIF only", 150, {}, 150},
      {"neither", 0, {}, 72},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = out(QStringLiteral("camera.jpg"));
    plakato::testing::writeRasterImage(file, "jpg", 180, 90, c.jfifDpi > 0 ? c.jfifDpi : 72, Qt::blue);
    QList<QPair<int, QByteArray>> segments;
    if (c.exif.xResolution > 0) segments.append({0xE1, plakato::testing::exifBlock(c.exif)});
    plakato::testing::rewriteJpeg(file, c.jfifDpi == 0, segments);
    Document document = pagesDocument(1, 200, 200, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 190, 190), file, 1));
    const QString path = out(QStringLiteral("camera.pdf"));
    ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality));
    const double w = 180 / c.dpi * 25.4, h = 90 / c.dpi * 25.4;
    const QImage image = plakato::testing::renderPdfPage(path, 1, kDpi);
    EXPECT_COLOUR(colourAt(image, 10 + w - 0.5, 10 + h - 0.5), QColor(0, 0, 255), "inside its bottom-right corner");
    EXPECT_COLOUR(colourAt(image, 10 + w + 1, 10 + h * 0.75), kWhite, "right of it");
    EXPECT_COLOUR(colourAt(image, 10 + w * 0.75, 10 + h + 1), kWhite, "below it");
  }
}

TEST(PlacingResolution, StoredValuesThatMakeNoSenseGive72Dpi) {
  const struct {
    double storedX, storedY;
    double dpiX, dpiY;
    bool noSense;
  } cases[] = {
      {300, 300, 300, 300, false},   {0, 0, 72, 72, false},       {0, 150, 150, 150, false},
      {204, 98, 204, 98, false},     {10, 10, 10, 10, false},     {10000, 10000, 10000, 10000, false},
      {300, 3000, 300, 3000, false}, {1, 1, 72, 72, true},        {0.01, 0.01, 72, 72, true},
      {9.9, 9.9, 72, 72, true},      {10001, 10001, 72, 72, true}, {300, 3001, 72, 72, true},
      {300, 1, 72, 72, true},
  };
  for (const auto& c : cases) {
    const PlacingResolution r = placingResolution(c.storedX, c.storedY);
    EXPECT_DOUBLE_EQ(r.dpiX, c.dpiX) << c.storedX << " x " << c.storedY;
    EXPECT_DOUBLE_EQ(r.dpiY, c.dpiY) << c.storedX << " x " << c.storedY;
    EXPECT_EQ(r.storedMadeNoSense, c.noSense) << c.storedX << " x " << c.storedY;
  }
}

// A resolution that makes no sense is placed at 72 dpi, with a line on
// standard error that names the file and what it stores.
TEST_F(PlacedImagesTest, ANonsenseResolutionIsPlacedAt72DpiAndSaidSo) {
  const QString tiff = out(QStringLiteral("hairline.tif"));
  plakato::testing::MagickImageOptions options;
  options.dpi = 1;
  plakato::testing::writeMagickImage(tiff, "TIFF", 144, 72, QColor(0, 0, 255), options);  // at 72 dpi: 50.8 x 25.4 mm
  Document document = pagesDocument(1, 200, 200, 0);
  document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 190, 190), tiff, 1));
  const QString path = out(QStringLiteral("hairline.pdf"));
  CapturedWarnings warnings;
  ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality));
  const QString said = CapturedWarnings::lines().join(QLatin1Char('\n'));
  EXPECT_TRUE(said.contains(tiff) && said.contains(QStringLiteral("1 x 1 dpi")) &&
              said.contains(QStringLiteral("72 dpi")))
      << said.toStdString();
  const QImage image = plakato::testing::renderPdfPage(path, 1, kDpi);
  EXPECT_COLOUR(colourAt(image, 10 + 50, 10 + 24.5), QColor(0, 0, 255), "inside its corner");
  EXPECT_COLOUR(colourAt(image, 10 + 51.8, 10 + 20), kWhite, "right of it");
}

// Only damage to the picture refuses a JPEG: a warning about its metadata does not.
TEST_F(PlacedImagesTest, AJpegIsRefusedForADamagedPictureNotForItsMetadata) {
  // An XMP packet cut off inside a tag: the decoder cannot parse it.
  const QByteArray brokenXmp = QByteArray("http://ns.adobe.com/xap/1.0/", 29) +
                               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF";
  const auto picture = [&](const char* name, bool xmp, bool cut) {
    const QString file = out(QString::fromLatin1(name));
    plakato::testing::writeRasterImage(file, "jpg", 400, 300, 72, QColor(200, 30, 30));
    if (xmp) plakato::testing::rewriteJpeg(file, false, {{0xE1, brokenXmp}});
    if (cut) {
      QFile f(file);
      EXPECT_TRUE(f.open(QIODevice::ReadWrite) && f.resize(f.size() * 2 / 3));
    }
    return file;
  };
  // A 12-bit JPEG's headers (only those are read before it is refused).
  const QString twelveBit = out(QStringLiteral("twelve.jpg"));
  {
    QFile f(twelveBit);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\xFF\xD8"
                       "\xFF\xC1\x00\x0B\x0C\x00\x28\x00\x3C\x01\x01\x11\x00"
                       "\xFF\xD9",
                       17));
  }
  const struct {
    const char* name;
    QString file;
    const char* refusal;  // nullptr: placed, its bytes passed unchanged
  } cases[] = {
      {"unparsable XMP", picture("xmp.jpg", true, false), nullptr},
      {"cut short", picture("cut.jpg", false, true), "ファイルが途中で切れて"},
      {"unparsable XMP and cut short", picture("both.jpg", true, true), "ファイルが途中で切れて"},
      {"12-bit", twelveBit, "12 ビットの JPEG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Document document = pagesDocument(1, 200, 200, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 190, 190), c.file, 1));
    const QString path = out(QStringLiteral("damage.pdf"));
    QString error;
    QList<plakato::LeftOutPage> leftOut;
    ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality, &error, &leftOut)) << error.toStdString();
    QPDF pdf;
    auto images = imagesOf(path, pdf);
    if (!c.refusal) {
      EXPECT_TRUE(leftOut.isEmpty());
      ASSERT_EQ(images.size(), 1u);
      EXPECT_EQ(rawStreamBytes(images[0]), fileContents(c.file));
    } else {
      // Left out with the reason: no image in the output.
      EXPECT_TRUE(images.empty());
      ASSERT_EQ(leftOut.size(), 1);
      EXPECT_TRUE(leftOut[0].reason.contains(QString::fromUtf8(c.refusal))) << leftOut[0].reason.toStdString();
    }
  }
}

// Grey with alpha comes out as libtiff reads it, the planes stored together
// or apart, the alpha associated (premultiplied) or not.
TEST_F(PlacedImagesTest, AGreyAndAlphaTiffShowsItsGreyOverWhatLiesBelow) {
  const struct {
    const char* name;
    bool associated;
    bool separate;
    int bits;
  } cases[] = {
      {"unassociated, together", false, false, 8},
      {"unassociated, separate planes", false, true, 8},
      {"associated, together", true, false, 8},
      {"associated, separate planes", true, true, 8},
      {"16-bit associated, separate planes", true, true, 16},
  };
  const int grey = 100, alphaLeft = 128;
  // Over white paper: grey x alpha + white x (1 - alpha).
  const double a = alphaLeft / 255.0;
  const int leftOverWhite = int(std::lround(grey * a + 255 * (1 - a)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = out(QStringLiteral("grey-alpha.tif"));
    plakato::testing::GreyAlphaTiffOptions options;
    options.grey = grey;
    options.alphaLeft = alphaLeft;
    options.associated = c.associated;
    options.separatePlanes = c.separate;
    options.bits = c.bits;
    plakato::testing::writeGreyAlphaTiff(file, 200, 100, options);  // 100 dpi: 50.8 x 25.4 mm
    Document document = pagesDocument(1, 200, 200, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 190, 190), file, 1));
    const QString path = out(QStringLiteral("grey-alpha.pdf"));
    QString error;
    ASSERT_TRUE(exportDocument(document, path, kPresetHighQuality, &error)) << error.toStdString();
    const QImage image = plakato::testing::renderPdfPage(path, 1, kDpi);
    const QColor left = colourAt(image, 10 + 12, 10 + 12), right = colourAt(image, 10 + 38, 10 + 12);
    EXPECT_NEAR(left.red(), leftOverWhite, 3) << "half transparent";
    EXPECT_NEAR(right.red(), grey, 3) << "opaque";
  }
}
