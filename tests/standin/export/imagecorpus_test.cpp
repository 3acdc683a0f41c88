// The shared image corpus (tests/fixtures/image-corpus, its README says
// what each file holds): real files written by other programs, each placed
// through the stand-in's export and compared with how it must look.
// - A raster file: pixel by pixel on the rendered page with the picture a
//   reference decoder makes of it, or of a sibling file that must look the
//   same; at its natural size, the size its resolution gives; in the colour
//   space and bits it stores. The file preview's facts give the same size
//   and resolution.
// - An EPS: at its bounding box, measured in the PDF, its drawing inside it.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <tiffio.h>

#include <QImageReader>
#include <QRegularExpression>
#include <QTransform>
#include <functional>
#include <optional>

#include "imageread/epsboxes.h"
#include "standin/export/placedpicture.h"
#include "imageread/rasterfacts.h"
#include "support/tifffixtures.h"

using namespace plakato::standin;
using namespace plakato::imageread;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;
using plakato::testing::kPointsPerMm;

namespace {

QString corpusFile(const QString& name) {
  return QStringLiteral(PLAKATO_SOURCE_DIR "/tests/fixtures/image-corpus/") + name;
}

// How a raster file must look: its pixels (ARGB, not premultiplied) and the
// resolution it is placed at.
struct Reference {
  QImage picture;
  double dpi = 72;
};
using ExpectedPicture = std::function<Reference()>;

// As Qt's reader decodes a file of the corpus: libpng for PNG, Qt's own
// decoders for GIF (the logical screen, the first frame on it) and BMP.
// Qt's reader leaves a PNG's samples as stored whatever its gAMA. It does
// not tell a stored resolution from its default, so the row gives it.
ExpectedPicture readByQt(const char* name, double dpi) {
  return [name, dpi] {
    QImageReader reader(corpusFile(QString::fromLatin1(name)));
    reader.setAutoTransform(false);
    return Reference{reader.read().convertToFormat(QImage::Format_ARGB32), dpi};
  };
}

// As libtiff's RGBA interface decodes a file of the corpus, the right way
// up, at the resolution it stores (72 dpi where it stores none).
ExpectedPicture libtiffRgba(const char* name) {
  return [name] {
    Reference reference;
    TIFF* tiff = plakato::testing::openTiffFile(corpusFile(QString::fromLatin1(name)), "r");
    if (!tiff) return reference;
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    float dpi = 0;
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &dpi) && dpi > 0) reference.dpi = dpi;
    QImage picture(int(width), int(height), QImage::Format_RGBA8888);
    if (TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(picture.bits()),
                                  ORIENTATION_TOPLEFT, 1)) {
      reference.picture = picture.convertToFormat(QImage::Format_ARGB32);
    }
    TIFFClose(tiff);
    return reference;
  };
}

// What a file must be placed as: a raster file's picture, or an EPS's box.
struct CorpusRow {
  const char* file;
  ExpectedPicture picture;  // empty for an EPS
  std::optional<EpsBox> box;
  // The image XObject's colour space and bits a component, where the file
  // stores what must be kept; nullptr: not looked at.
  const char* colourSpace = nullptr;
  int bits = 0;
};

CorpusRow raster(const char* file, ExpectedPicture picture, const char* colourSpace = nullptr, int bits = 0) {
  return CorpusRow{file, std::move(picture), std::nullopt, colourSpace, bits};
}

CorpusRow eps(const char* file, EpsBox box) { return CorpusRow{file, {}, box}; }

// Where the one placed XObject lies on the first page, in points: its box
// (an image's unit square, a form's BBox) through the matrix set just
// before it is drawn.
QRectF placedExtent(const QString& path) {
  QPDF pdf;
  pdf.processFile(QFile::encodeName(path).constData());
  const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  if (pages.empty()) return {};
  QPDFObjectHandle page = pages.front().getObjectHandle();
  const std::shared_ptr<Buffer> data = page.getKey("/Contents").getStreamData();
  const QString content = QString::fromLatin1(reinterpret_cast<const char*>(data->getBuffer()),
                                              qsizetype(data->getSize()));
  static const QRegularExpression drawn(
      QStringLiteral(R"(([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+cm\s*(/\S+)\s+Do)"));
  const QRegularExpressionMatch match = drawn.match(content);
  if (!match.hasMatch()) return {};
  const QTransform matrix(match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toDouble(),
                          match.captured(4).toDouble(), match.captured(5).toDouble(), match.captured(6).toDouble());
  QPDFObjectHandle xobject = page.getKey("/Resources").getKey("/XObject").getKey(match.captured(7).toStdString());
  if (isXObject(xobject, "/Image")) return matrix.mapRect(QRectF(0, 0, 1, 1));
  if (!isXObject(xobject, "/Form") || !xobject.getDict().getKey("/BBox").isRectangle()) return {};
  const QPDFObjectHandle::Rectangle box = xobject.getDict().getKey("/BBox").getArrayAsRectangle();
  return matrix.mapRect(QRectF(QPointF(box.llx, box.lly), QPointF(box.urx, box.ury)));
}

}  // namespace

TEST(ImageCorpus, EachFileIsPlacedAsItMustLook) {
  const CorpusRow rows[] = {
      // The first frame (27 x 32) on the logical screen (38 x 32) at its
      // offset, the rest of the screen transparent. A GIF stores no
      // resolution.
      raster("dispose_bgnd_transparency.gif", readByQt("dispose_bgnd_transparency.gif", 72)),
      // Its header's file-size field is wrong; every pixel is there. An OS/2
      // bitmap's header holds no resolution.
      raster("pal8os2-sz.bmp", readByQt("pal8os2-sz.bmp", 72)),
      // 16-bit grey with gAMA 1.0: grey, one channel, samples as stored.
      raster("basn0g16.png", readByQt("basn0g16.png", 72), "/DeviceGray", 16),
      // 8-bit grey and alpha with gAMA 1.0.
      raster("basn4a08.png", readByQt("basn4a08.png", 72), "/DeviceGray", 8),
      // Old-style JPEG, YCbCr subsampled 2 x 2: natural colours, RGB.
      raster("ojpeg_zackthecat_subsamp22_single_strip.tiff",
             libtiffRgba("ojpeg_zackthecat_subsamp22_single_strip.tiff"), "/DeviceRGB", 8),
      // 4-bit grey, black is zero.
      raster("hopper4.tif", libtiffRgba("hopper4.tif"), "/DeviceGray", 8),
      // 4-bit grey, white is zero: as its black-is-zero sibling, not its
      // negative.
      raster("hopper4I.tif", libtiffRgba("hopper4.tif"), "/DeviceGray", 8),
      // The box from the end of the file, not a whole page.
      eps("zero_bb_eof_before_boundingbox.eps", {0, 0, 460, 352}),
      // A header without EPSF, with a box.
      eps("reqd_showpage.eps", {0, 0, 553, 475}),
  };
  FixtureDir dir;
  for (const CorpusRow& row : rows) {
    SCOPED_TRACE(row.file);
    const QString file = corpusFile(QString::fromLatin1(row.file));
    std::optional<Reference> expected;
    if (row.picture) {
      expected = row.picture();
      ASSERT_FALSE(expected->picture.isNull()) << "no expected look";
    }

    // At its natural size, its top-left corner at the frame's.
    const PlacedPicture natural = placeAtNaturalSize(file, dir.path(QStringLiteral("natural.pdf")));
    ASSERT_TRUE(natural.exported) << natural.error.toStdString();
    const QSizeF size = row.box ? QSizeF(row.box->width(), row.box->height())
                                : QSizeF(expected->picture.size()) * (72 / expected->dpi);
    const double pageTop = 300 * kPointsPerMm, margin = kPictureMargin * kPointsPerMm;
    const QRectF expectedExtent(QPointF(margin, pageTop - margin - size.height()), size);
    const QRectF placed = placedExtent(natural.pdf);
    EXPECT_NEAR(placed.left(), expectedExtent.left(), 0.01);
    EXPECT_NEAR(placed.top(), expectedExtent.top(), 0.01);
    EXPECT_NEAR(placed.width(), expectedExtent.width(), 0.01);
    EXPECT_NEAR(placed.height(), expectedExtent.height(), 0.01);

    if (row.box) {
      // The drawing shows, within the box, and spans most of it.
      const QRectF paintedMm = paintedExtentMm(natural.overWhite, kPictureDpi);
      ASSERT_FALSE(paintedMm.isEmpty());
      const QRectF painted(QPointF(paintedMm.left() * kPointsPerMm, pageTop - paintedMm.bottom() * kPointsPerMm),
                           QPointF(paintedMm.right() * kPointsPerMm, pageTop - paintedMm.top() * kPointsPerMm));
      const double pixel = 72 / kPictureDpi;
      EXPECT_TRUE(expectedExtent.adjusted(-pixel, -pixel, pixel, pixel).contains(painted))
          << painted.left() << " " << painted.top() << " " << painted.right() << " " << painted.bottom();
      EXPECT_GT(painted.width(), expectedExtent.width() / 2);
      EXPECT_GT(painted.height(), expectedExtent.height() / 2);
      continue;
    }

    // The size and resolution the preview reads are the picture's.
    const QByteArray bytes = plakato::testing::fileContents(file);
    const std::optional<RasterFacts> facts = rasterFacts(bytes);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->pixels, expected->picture.size());
    EXPECT_NEAR(facts->dpiX, expected->dpi, 0.01);
    EXPECT_NEAR(facts->dpiY, expected->dpi, 0.01);

    // Pixel by pixel, over white and over black.
    const PlacedPicture filling = placeFilling(file, expected->picture.size(), dir.path(QStringLiteral("corpus.pdf")));
    ASSERT_TRUE(filling.exported) << filling.error.toStdString();
    std::string differences;
    EXPECT_EQ(mismatchedPixels(filling, expected->picture, 6, &differences), 0) << differences;

    if (row.colourSpace) {
      QPDF pdf;
      pdf.processFile(QFile::encodeName(filling.pdf).constData());
      std::vector<QPDFObjectHandle> images = pictureImages(pdf);
      ASSERT_EQ(images.size(), 1u);
      EXPECT_EQ(colourSpaceOf(images[0]), row.colourSpace);
      EXPECT_EQ(images[0].getDict().getKey("/BitsPerComponent").getIntValueAsInt(), row.bits);
    }
  }
}
