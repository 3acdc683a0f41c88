// The one face of the picture decoders and the one table that chooses them:
// each kind of file read by its library, its header and its picture as it
// must look; the limits handed to every decoder; the memory a decoder may
// make for a file that cannot fill it; one rule for every JPEG's warnings;
// a bit-field BMP's channels over their full range.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <array>
#include <functional>

#include "common/termination.h"
#include "imageread/imagerefusal.h"
#include "imageread/picturedecoder.h"
#include "imageread/rasterfacts.h"
#include "support/fixtures.h"
#include "support/memorylimit.h"
#include "support/rasterfixtures.h"
#include "support/tifffixtures.h"

using namespace plakato::imageread;
using plakato::testing::fileContents;
using plakato::testing::FixtureDir;

namespace {

QByteArray written(const FixtureDir& dir, const char* name, const std::function<void(const QString&)>& write) {
  const QString path = dir.path(QString::fromLatin1(name));
  write(path);
  return fileContents(path);
}

QByteArray tiffOf(const FixtureDir& dir, const char* name, const plakato::testing::TiffPictureOptions& options) {
  return written(dir, name, [&](const QString& path) { plakato::testing::writeTiffPicture(path, 64, 48, options); });
}

QRgb colourOf(const QColor& colour) { return colour.rgb(); }

// The quarters of a 32 x 16 picture (index 0 top-left, 1 top-right, 2
// bottom-left, 3 bottom-right).
int quarterIndex(int x, int y) { return (x >= 16 ? 1 : 0) + (y >= 8 ? 2 : 0); }

struct FaceRow {
  const char* name;
  QByteArray bytes;
  PictureFormat format;
  DecoderLibrary library;
  QSize pixels;
  // Pixels of the decoded picture that must show these colours (8-bit
  // RGB, as screenImage() shows them); empty: not looked at.
  QList<std::pair<QPoint, QRgb>> look;
};

}  // namespace

TEST(PictureDecoders, EachFileIsReadByItsLibraryThroughTheOneFace) {
  using plakato::testing::fixturePaletteColour;
  using plakato::testing::TiffColours;
  FixtureDir dir;
  const auto palette = [](int index) { return colourOf(fixturePaletteColour(index)); };
  const QList<std::pair<QPoint, QRgb>> paletteQuarters = {
      {QPoint(2, 2), palette(0)}, {QPoint(20, 2), palette(1)}, {QPoint(2, 12), palette(2)}, {QPoint(20, 12), palette(3)}};
  const FaceRow rows[] = {
      {"JPEG", written(dir, "a.jpg", [](const QString& p) { plakato::testing::writeRasterImage(p, "jpg", 40, 30, 150, Qt::blue); }),
       PictureFormat::Jpeg, DecoderLibrary::ImageMagick, QSize(40, 30), {}},
      {"PNG", written(dir, "a.png", [](const QString& p) { plakato::testing::writeRasterImage(p, "png", 40, 30, 150, Qt::blue); }),
       PictureFormat::Png, DecoderLibrary::Libpng, QSize(40, 30), {{QPoint(30, 25), qRgb(0, 0, 255)}}},
      {"GIF", written(dir, "a.gif",
                      [](const QString& p) {
                        plakato::testing::writeGif(p, plakato::testing::GifFixture{QSize(24, 16), QRect(0, 0, 24, 16)});
                      }),
       PictureFormat::Gif, DecoderLibrary::Giflib, QSize(24, 16), {}},
      // LZW codes of 9 bits to begin with, which giflib does not take: the
      // palette's colours, as ImageMagick and Pillow show them.
      {"GIF, 9-bit LZW codes", plakato::testing::handMadeGif(QSize(32, 16), 9, true, quarterIndex), PictureFormat::Gif,
       DecoderLibrary::Giflib, QSize(32, 16), paletteQuarters},
      // No colour table at all: each index that level of grey, as Pillow
      // shows it.
      {"GIF without a colour table",
       plakato::testing::handMadeGif(QSize(32, 16), 8, false, [](int x, int y) { return quarterIndex(x, y) * 64; }),
       PictureFormat::Gif, DecoderLibrary::Giflib, QSize(32, 16),
       {{QPoint(2, 2), qRgb(0, 0, 0)}, {QPoint(20, 2), qRgb(64, 64, 64)}, {QPoint(2, 12), qRgb(128, 128, 128)},
        {QPoint(20, 12), qRgb(192, 192, 192)}}},
      {"BMP", written(dir, "a.bmp", [](const QString& p) { plakato::testing::writeRasterImage(p, "bmp", 40, 30, 150, Qt::blue); }),
       PictureFormat::Bmp, DecoderLibrary::ImageMagick, QSize(40, 30), {{QPoint(30, 25), qRgb(0, 0, 255)}}},
      // An OS/2 2.x bitmap: four bytes a palette entry.
      {"OS/2 2.x BMP", plakato::testing::os2BitmapV2(32, 16), PictureFormat::Bmp, DecoderLibrary::ImageMagick,
       QSize(32, 16), paletteQuarters},
      {"PSD", written(dir, "a.psd", [](const QString& p) { plakato::testing::writeIndexedPsd(p, 32, 16, false); }),
       PictureFormat::Psd, DecoderLibrary::ImageMagick, QSize(32, 16), {}},
      {"TIFF, RGB", tiffOf(dir, "rgb.tif", plakato::testing::tiffPicture(TiffColours::Rgb, 8, COMPRESSION_LZW, false, 100)),
       PictureFormat::Tiff, DecoderLibrary::ImageMagick, QSize(64, 48), {}},
      {"TIFF, YCbCr", tiffOf(dir, "ycbcr.tif", plakato::testing::tiffPicture(TiffColours::YCbCr, 8, COMPRESSION_JPEG, false, 100)),
       PictureFormat::Tiff, DecoderLibrary::Libtiff, QSize(64, 48), {}},
      {"TIFF, 32-bit grey, tiled",
       tiffOf(dir, "grey32.tif", plakato::testing::tiffPicture(TiffColours::BlackIsZero, 32, COMPRESSION_NONE, true, 100)),
       PictureFormat::Tiff, DecoderLibrary::Libtiff, QSize(64, 48), {}},
  };
  for (const FaceRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<PictureDecoder> decoder;
    ASSERT_NO_THROW(decoder = decoderFor(row.bytes));
    EXPECT_EQ(decoder->format(), row.format);
    EXPECT_EQ(decoder->library(), row.library);
    EXPECT_EQ(decoder->header().pixels, row.pixels);
    DecodedPicture picture;
    ASSERT_NO_THROW(picture = decoder->decode());
    EXPECT_EQ(QSize(picture.width, picture.height), row.pixels);
    const QImage shown = screenImage(picture);
    for (const auto& [at, colour] : row.look) {
      EXPECT_EQ(QColor(shown.pixel(at)), QColor(colour)) << at.x() << "," << at.y();
    }
    // The screen's picture comes from the same decoder, reduced to fit.
    const QImage small = decoder->screenPicture(QSize(8, 8));
    EXPECT_LE(small.width(), 8);
    EXPECT_LE(small.height(), 8);
    EXPECT_FALSE(small.isNull());

    // The limits are handed to every decoder: with room for a few hundred
    // bytes, each refuses the picture as too large, naming the limit, and
    // still reads its header.
    const DecodeLimits tiny{256};
    try {
      decoderFor(row.bytes, tiny)->decode();
      ADD_FAILURE() << "decoded within 256 bytes";
    } catch (const ImageRefusal& refusal) {
      EXPECT_EQ(refusal.fault(), ImageFault::TooLarge) << refusal.what();
    }
    EXPECT_EQ(decoderFor(row.bytes, tiny)->header().pixels, row.pixels);
  }
}

// The memory a decoder may make: a file cannot make it allocate what its
// bytes cannot fill, and every buffer counts in the one budget.
TEST(PictureDecoders, NothingIsMadeThatTheFileCannotFill) {
  FixtureDir dir;
  const struct {
    const char* name;
    QByteArray bytes;
    ImageFault fault;
    const char* says;
  } cases[] = {
      // 152 bytes promising 23,170 x 23,170 pixels of YCbCr in one strip:
      // the strip of RGBA words and the picture would pass the budget.
      {"a 152-byte TIFF promising 1.6 GB", plakato::testing::promisingYCbCrTiff(23170), ImageFault::TooLarge,
       "23,170 × 23,170 ピクセル、上限は展開後のデータで 2 GB"},
      // 4-bit white-is-zero grey (which libtiff reads) of that size in
      // strips of 64 rows whose data lies beyond the file.
      {"a TIFF whose strips lie beyond its end",
       plakato::testing::rawTiff({{256, 4, {23170}}, {257, 4, {23170}}, {258, 3, {4}}, {259, 3, {1}}, {262, 3, {0}},
                                  {273, 4, {0}}, {277, 3, {1}}, {278, 4, {64}}, {279, 4, {11585 * 64}}},
                                 QByteArray(16, '\0')),
       ImageFault::Truncated, "ストリップ 1 の 741,440 バイトのうちファイルにあるのは 16 バイト"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      decoderFor(c.bytes)->decode();
      ADD_FAILURE() << "decoded";
    } catch (const ImageRefusal& refusal) {
      EXPECT_EQ(refusal.fault(), c.fault);
      EXPECT_NE(std::string(refusal.what()).find(c.says), std::string::npos) << refusal.what();
    }
  }

  // A valid TIFF that decodes to more than it is: read strip by strip, its
  // picture whole (a smaller one of the 23,170-pixel kind).
  const QString flat = dir.path(QStringLiteral("flat.tif"));
  plakato::testing::writeFlatYCbCrTiff(flat, 1000);
  const QByteArray bytes = fileContents(flat);
  const std::unique_ptr<PictureDecoder> decoder = decoderFor(bytes);
  EXPECT_EQ(decoder->library(), DecoderLibrary::Libtiff);
  const DecodedPicture picture = decoder->decode();
  ASSERT_EQ(picture.samples.size(), size_t(1000 * 1000 * 3));
  EXPECT_EQ(QColor(screenImage(picture).pixel(999, 999)), QColor(128, 128, 128));
  // The picture and a strip's buffers, and no more, fit the budget.
  EXPECT_NO_THROW(decoderFor(bytes, DecodeLimits{3000000 + 1000 * 64 * 4 + 1000 * 64 * 3})->decode());
  EXPECT_THROW(decoderFor(bytes, DecodeLimits{3000000})->decode(), ImageRefusal);
}

// A PNG chunk whose header declares more than the file holds is refused
// as cut short before anything is made for it: 57 bytes declaring a text
// chunk of a GB took 1.1 GB and seconds to refuse. Each is decoded, and
// read for the preview, in a child whose address space may grow by 100 MB
// at most. A text chunk the file holds is read as before.
TEST(PictureDecoders, AChunkLongerThanThePngIsRefusedBeforeItIsMade) {
  using plakato::testing::pngDeclaringChunk;
  const QByteArray text("Comment\0abcdefgh", 16);
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"tEXt declaring a GB", pngDeclaringChunk("tEXt", 1u << 30, text)},
      {"zTXt declaring 2 GB", pngDeclaringChunk("zTXt", 0x7FFFFFFFu, text)},
      {"iTXt declaring 100 MB", pngDeclaringChunk("iTXt", 100u << 20, text)},
      {"iCCP declaring 500 MB", pngDeclaringChunk("iCCP", 500u << 20, text)},
      {"an unknown chunk declaring a GB", pngDeclaringChunk("prVt", 1u << 30, text)},
  };
  ASSERT_EQ(cases[0].bytes.size(), 57);
  enum Outcome { CutShort = 1, OtherRefusal, Decoded, PreviewShown };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int outcome = plakato::testing::runWithMemoryHeadroom(100 << 20, [&] {
      if (rasterScreenPicture(c.bytes, QSize(40, 40))) return int(PreviewShown);
      try {
        decoderFor(c.bytes)->decode();
        return int(Decoded);
      } catch (const ImageRefusal& refusal) {
        return int(refusal.fault() == ImageFault::Truncated ? CutShort : OtherRefusal);
      }
    });
    EXPECT_EQ(outcome, CutShort);
  }
  const QByteArray withText = plakato::testing::onePixelPngWithText("made by a test");
  const int outcome = plakato::testing::runWithMemoryHeadroom(100 << 20, [&] {
    const DecodedPicture picture = decoderFor(withText)->decode();
    return picture.width == 1 && picture.height == 1 && rasterScreenPicture(withText, QSize(40, 40)) ? 0 : 1;
  });
  EXPECT_EQ(outcome, 0);
}

// One rule for a JPEG with a complaint about its picture data, whether our
// header reader takes it or not, and for the export and the preview alike:
// refused as damaged; a JPEG cut short is refused as cut short.
TEST(PictureDecoders, OneRuleForEveryJpegsWarnings) {
  QImage stripes(200, 150, QImage::Format_RGB32);
  for (int y = 0; y < stripes.height(); ++y) {
    for (int x = 0; x < stripes.width(); ++x) stripes.setPixel(x, y, qRgb((x * 7 + y * 3) & 255, (x * y) & 255, (x ^ y) & 255));
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(stripes.save(&buffer, "JPEG"));
  const QByteArray whole = buffer.data();
  ASSERT_TRUE(readJpegHeader(whole).has_value());
  // A restart marker amid the scan (our reader is done by then): the data
  // before it ends early and bytes follow that belong to no segment.
  QByteArray afterScan = whole;
  afterScan.insert(afterScan.size() / 2, QByteArray("\xFF\xD0", 2));
  // Bytes between the first two segments (where our reader stops).
  QByteArray beforeFrame = whole;
  beforeFrame.insert(2 + 2 + ((uchar(whole[4]) << 8) | uchar(whole[5])), QByteArray("\x01\x02\x03\x04", 4));
  ASSERT_TRUE(readJpegHeader(afterScan).has_value());
  ASSERT_FALSE(readJpegHeader(beforeFrame).has_value());
  // So many warnings before the scan that ImageMagick stops taking them (it
  // records 64, then "TooManyExceptions", which it files among its
  // resource limits), and a scan header that names a component the frame
  // lacks, or the scan cut off.
  const QByteArray manyWarnings = plakato::testing::jpegWithStrayBytes(whole, 200);
  QByteArray strangeComponent = manyWarnings;
  strangeComponent[strangeComponent.indexOf(QByteArray("\xFF\xDA", 2)) + 5] = char(9);
  const QByteArray scanCutOff = manyWarnings.left(manyWarnings.indexOf(QByteArray("\xFF\xDA", 2)) + 6);
  const struct {
    const char* name;
    QByteArray bytes;
    ImageFault fault;
  } cases[] = {
      {"a restart marker amid the scan", afterScan, ImageFault::Damaged},
      {"extraneous bytes before the frame", beforeFrame, ImageFault::Damaged},
      {"cut short", whole.left(whole.size() * 2 / 3), ImageFault::Truncated},
      // Too many warnings: damaged, never too large.
      {"too many warnings", manyWarnings, ImageFault::Damaged},
      {"too many warnings, a strange component", strangeComponent, ImageFault::Damaged},
      {"too many warnings, the scan cut off", scanCutOff, ImageFault::Damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<PictureDecoder> decoder = decoderFor(c.bytes);
    try {
      if (!decoder->soundJpeg()) decoder->decode();
      ADD_FAILURE() << "placed";
    } catch (const ImageRefusal& refusal) {
      EXPECT_EQ(refusal.fault(), c.fault) << refusal.what();
      EXPECT_EQ(std::string(refusal.what()).find("大きすぎ"), std::string::npos) << refusal.what();
    }
    EXPECT_THROW(decoder->decode(), ImageRefusal);
    // The preview shows no picture for it.
    EXPECT_FALSE(rasterScreenPicture(c.bytes, QSize(40, 40)).has_value());
  }
  EXPECT_TRUE(rasterScreenPicture(whole, QSize(40, 40)).has_value());
}

// "Too large" however the library says it: a JPEG wider than ImageMagick's
// limit (Debian's policy) is too large, not damaged.
TEST(PictureDecoders, PastTheLibrarysLimitIsTooLarge) {
  QImage wide(20000, 8, QImage::Format_RGB32);
  wide.fill(Qt::darkGreen);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(wide.save(&buffer, "JPEG"));
  try {
    const std::unique_ptr<PictureDecoder> decoder = decoderFor(buffer.data());
    if (!decoder->soundJpeg()) decoder->decode();
    ADD_FAILURE() << "placed";
  } catch (const ImageRefusal& refusal) {
    EXPECT_EQ(refusal.fault(), ImageFault::TooLarge) << refusal.what();
    EXPECT_NE(std::string(refusal.what()).find("20,000 × 8 ピクセル"), std::string::npos) << refusal.what();
  }
}

// Bytes of no picture format are refused, not guessed at.
TEST(PictureDecoders, BytesOfNoPictureAreRefused) {
  for (const QByteArray& bytes : {QByteArray(), QByteArray("%PDF-1.7\n"), QByteArray("not a picture")}) {
    EXPECT_THROW(decoderFor(bytes), ImageRefusal) << bytes.constData();
    EXPECT_FALSE(rasterFacts(bytes).has_value());
  }
}

// Each decoder looks at the request to end the program between rows
// (strips, tiles; ImageMagick through its progress): a picture of a few GB
// takes many seconds to decode. Asked to end, each gives up with the stop;
// otherwise the same picture decodes.
TEST(PictureDecoders, EachGivesUpOnceTheProgramIsAskedToEnd) {
  FixtureDir dir;
  plakato::testing::PngFixture png;
  png.width = png.height = 64;
  png.colourType = 2;  // RGB
  png.sample = [](int x, int y, int channel) { return (x * 4 + y + channel * 50) % 256; };
  plakato::testing::GifFixture gif;
  gif.screen = QSize(64, 64);
  gif.frame = QRect(0, 0, 64, 64);
  // A 4-bit WhiteIsZero TIFF in strips and in tiles: libtiff's to decode.
  const auto whiteIsZero = [](bool tiled) {
    return plakato::testing::tiffPicture(plakato::testing::TiffColours::WhiteIsZero, 4, 1, tiled, 100);
  };
  const struct {
    const char* name;
    DecoderLibrary library;
    QByteArray bytes;
  } cases[] = {
      {"picture.png", DecoderLibrary::Libpng,
       written(dir, "picture.png", [&](const QString& p) { plakato::testing::writePng(p, png); })},
      {"picture.gif", DecoderLibrary::Giflib,
       written(dir, "picture.gif", [&](const QString& p) { plakato::testing::writeGif(p, gif); })},
      {"strips.tif", DecoderLibrary::Libtiff,
       written(dir, "strips.tif", [&](const QString& p) { plakato::testing::writeTiffPicture(p, 64, 64, whiteIsZero(false)); })},
      {"tiles.tif", DecoderLibrary::Libtiff,
       written(dir, "tiles.tif", [&](const QString& p) { plakato::testing::writeTiffPicture(p, 64, 64, whiteIsZero(true)); })},
      {"picture.bmp", DecoderLibrary::ImageMagick, written(dir, "picture.bmp", [](const QString& p) {
         plakato::testing::writeRasterImage(p, "bmp", 64, 64, 72, QColor(10, 200, 30));
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(decoderFor(c.bytes)->library(), c.library);
    EXPECT_NO_THROW(decoderFor(c.bytes)->decode());
    plakato::noteTerminationRequest();
    EXPECT_THROW(decoderFor(c.bytes)->decode(), plakato::TerminationStop);
    plakato::clearTerminationRequest();
  }
}

// A bit-field BMP whose channels have fewer than 8 bits: each over the full
// range, as its masks give it. An opaque pixel is opaque (ImageMagick 6
// alone gives a 1-bit alpha 128 and a 4-bit one 240), a transparent one
// transparent, and a 4-bit white is white; in the picture decoded for the
// export (its soft mask) and in the preview's.
TEST(PictureDecoders, ABitfieldBmpsChannelsSpanTheFullRange) {
  using plakato::testing::bitfieldBmp;
  const std::array<quint32, 4> a1r5g5b5 = {0x7C00, 0x03E0, 0x001F, 0x8000};
  const std::array<quint32, 4> a4r4g4b4 = {0x0F00, 0x00F0, 0x000F, 0xF000};
  // Top-left opaque red, top-right transparent red, bottom-left opaque
  // white, bottom-right transparent blue.
  const QList<QColor> look = {QColor(255, 0, 0, 255), QColor(255, 0, 0, 0), QColor(255, 255, 255, 255),
                              QColor(0, 0, 255, 0)};
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"A1R5G5B5, 124-byte header", bitfieldBmp(124, a1r5g5b5, QSize(2, 2), {0xFC00, 0x7C00, 0xFFFF, 0x001F})},
      {"A1R5G5B5, 56-byte header", bitfieldBmp(56, a1r5g5b5, QSize(2, 2), {0xFC00, 0x7C00, 0xFFFF, 0x001F})},
      {"A4R4G4B4, 108-byte header", bitfieldBmp(108, a4r4g4b4, QSize(2, 2), {0xFF00, 0x0F00, 0xFFFF, 0x000F})},
      {"A4R4G4B4, 124-byte header", bitfieldBmp(124, a4r4g4b4, QSize(2, 2), {0xFF00, 0x0F00, 0xFFFF, 0x000F})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<PictureDecoder> decoder = decoderFor(c.bytes);
    ASSERT_EQ(decoder->library(), DecoderLibrary::ImageMagick);
    const DecodedPicture picture = decoder->decode();
    ASSERT_EQ(QSize(picture.width, picture.height), QSize(2, 2));
    ASSERT_EQ(picture.components, 3);
    // The soft mask: each sample 0 or the largest there is.
    const int sample = picture.bits / 8;
    const int largest = picture.bits == 16 ? 65535 : 255;
    ASSERT_EQ(picture.alpha.size(), size_t(4 * sample));
    for (int i = 0; i < 4; ++i) {
      const int alpha = sample == 2 ? (picture.alpha[size_t(2 * i)] << 8) | picture.alpha[size_t(2 * i + 1)]
                                    : picture.alpha[size_t(i)];
      EXPECT_EQ(alpha, look[i].alpha() == 255 ? largest : 0) << "pixel " << i;
    }
    const QImage decoded = screenImage(picture);
    const QImage preview = decoder->screenPicture(QSize(8, 8)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(preview.size(), QSize(2, 2));
    for (int i = 0; i < 4; ++i) {
      const QPoint at(i % 2, i / 2);
      EXPECT_EQ(qAlpha(decoded.pixel(at)), look[i].alpha()) << "pixel " << i;
      EXPECT_EQ(qAlpha(preview.pixel(at)), look[i].alpha()) << "pixel " << i;
      if (look[i].alpha() == 0) continue;
      EXPECT_EQ(QColor(decoded.pixel(at)).rgb(), look[i].rgb()) << "pixel " << i;
      EXPECT_EQ(QColor(preview.pixel(at)).rgb(), look[i].rgb()) << "pixel " << i;
    }
  }
}
