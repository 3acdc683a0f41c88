// An image that cannot be placed is refused with a reason the operator can
// act on, in Japanese, of one of four kinds (too large, with the limit; cut
// short; damaged; a variant not read, named), never with a decoder's
// source location.
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "standin/export/exportdocuments.h"
#include "imageread/imagerefusal.h"
#include "standin/export/rasterimages.h"
#include "imageread/tiffdecoder.h"
#include "support/rasterfixtures.h"
#include "support/tifffixtures.h"

using namespace plakato::standin;
using namespace plakato::imageread;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;

namespace {

QString writtenPng(const QString& path) {
  plakato::testing::PngFixture png;
  png.width = 200;
  png.height = 150;
  png.colourType = PNG_COLOR_TYPE_RGB;
  png.sample = [](int x, int y, int c) { return (x * 31 + y * 17 + c * 101) % 256; };  // little to compress
  plakato::testing::writePng(path, png);
  return path;
}

// Flips bytes inside the first IDAT chunk's data.
void damageImageData(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  const qsizetype idat = bytes.indexOf("IDAT");
  ASSERT_GT(idat, 0);
  for (qsizetype i = idat + 20; i < idat + 40; ++i) bytes[i] = char(bytes[i] ^ 0x5A);
  file.seek(0);
  file.write(bytes);
}

}  // namespace

TEST(ImageRefusal, TheReasonSaysWhatIsWrongInJapanese) {
  FixtureDir dir;
  const auto path = [&](const char* name) { return dir.path(QString::fromLatin1(name)); };

  const QString truncatedPng = writtenPng(path("cut.png"));
  plakato::testing::cutFile(truncatedPng, 0.6);
  const QString damagedPng = writtenPng(path("damaged.png"));
  damageImageData(damagedPng);
  const QString hugePng = path("huge.png");
  plakato::testing::writePngBeginning(hugePng, 65536, 65536);
  const QString truncatedGif = path("cut.gif");
  plakato::testing::writeGif(truncatedGif, {QSize(120, 90), QRect(0, 0, 120, 90)});
  plakato::testing::cutFile(truncatedGif, 0.7);
  const QString truncatedBmp = path("cut.bmp");
  plakato::testing::writeBmpWithSizeField(truncatedBmp, 120, 90, QColor(0, 0, 255), 0);
  plakato::testing::cutFile(truncatedBmp, 0.7);
  const QString truncatedRleBmp = path("cut-rle.bmp");
  {
    QFile rle(truncatedRleBmp);
    EXPECT_TRUE(rle.open(QIODevice::WriteOnly));
    rle.write(plakato::testing::rle8Bmp(120, 90));
  }
  plakato::testing::cutFile(truncatedRleBmp, 0.6);
  const auto put = [&](const char* name, const QByteArray& bytes) {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path(name);
  };
  // A 12-bit JPEG's headers (only those are read before it is refused).
  const QString twelveBit =
      put("twelve.jpg", QByteArray("\xFF\xD8\xFF\xC1\x00\x0B\x0C\x00\x28\x00\x3C\x01\x01\x11\x00\xFF\xD9", 17));
  // TIFFs of the variants libtiff decodes: 32-bit floating point grey of
  // 20,000 x 20,000 pixels; 2-bit white-is-zero grey cut short, its Deflate
  // data damaged, or its samples signed; 16-bit subsampled YCbCr, 8 x 8 in
  // 2 x 2 blocks of four luma and two chroma samples, which libtiff's RGBA
  // interface does not read.
  using plakato::testing::rawGreyTwoBitsTiff;
  const QByteArray wholeStrip(1024, char(0x1B));
  const QString hugeTiff = put(
      "huge.tif", plakato::testing::rawTiff({{256, 4, {40000}}, {257, 4, {40000}}, {258, 3, {32}}, {259, 3, {1}},
                                             {262, 3, {1}}, {273, 4, {0}}, {277, 3, {1}}, {278, 4, {40000}},
                                             {279, 4, {1600000000}}, {339, 3, {3}}},
                                            QByteArray(64, '\0')));
  const QString truncatedTiff =
      put("cut.tif", rawGreyTwoBitsTiff(COMPRESSION_NONE, SAMPLEFORMAT_UINT, 1024, wholeStrip.left(300)));
  const QString damagedTiff =
      put("damaged.tif", rawGreyTwoBitsTiff(COMPRESSION_ADOBE_DEFLATE, SAMPLEFORMAT_UINT, 1024, wholeStrip));
  const QString signedTiff = put("signed.tif", rawGreyTwoBitsTiff(COMPRESSION_NONE, SAMPLEFORMAT_INT, 1024, wholeStrip));
  const QString ycbcr16 = put(
      "ycbcr16.tif", plakato::testing::rawTiff({{256, 4, {8}}, {257, 4, {8}}, {258, 3, {16}}, {259, 3, {1}},
                                                {262, 3, {6}}, {273, 4, {0}}, {277, 3, {3}}, {278, 4, {8}},
                                                {279, 4, {16 * 6 * 2}}, {530, 3, {2, 2}}},
                                               QByteArray(16 * 6 * 2, char(0x80))));

  const struct {
    const char* name;
    QString file;
    ImageFault fault;
    QStringList says;  // every one of these is in the reason
  } cases[] = {
      {"a PNG cut short", truncatedPng, ImageFault::Truncated, {"ファイルが途中で切れて"}},
      {"a PNG whose data is damaged", damagedPng, ImageFault::Damaged, {"画像のデータが壊れています", "IDAT"}},
      {"a PNG of 65,536 x 65,536 pixels", hugePng, ImageFault::TooLarge,
       {"画像が大きすぎて", "65,536 × 65,536", "2 GB"}},
      {"a GIF cut short", truncatedGif, ImageFault::Truncated, {"ファイルが途中で切れて"}},
      // ImageMagick's words for it, without its source location.
      {"a BMP cut short", truncatedBmp, ImageFault::Truncated, {"ファイルが途中で切れて", "insufficient image data"}},
      // Without the system's error text ImageMagick appends after a colon.
      {"a run-length encoded BMP cut short", truncatedRleBmp, ImageFault::Truncated,
       {"ファイルが途中で切れていて、画像が最後までありません（unexpected end-of-file）"}},
      {"a 12-bit JPEG", twelveBit, ImageFault::Unsupported, {"対応していません", "12 ビットの JPEG"}},
      // The TIFFs that libtiff decodes have the same limit: 32-bit grey
      // becomes 16-bit, 3.2 GB here.
      {"a TIFF of 40,000 x 40,000 pixels", hugeTiff, ImageFault::TooLarge,
       {"画像が大きすぎて読み込めません（40,000 × 40,000 ピクセル、上限は展開後のデータで 2 GB）"}},
      // Which strip is missing, and how much of it.
      {"a TIFF cut short", truncatedTiff, ImageFault::Truncated,
       {"ファイルが途中で切れていて、画像が最後までありません（ストリップ 1 の 1024 バイトのうちファイルにあるのは 300 バイト）"}},
      {"a TIFF whose data is damaged", damagedTiff, ImageFault::Damaged,
       {"画像のデータが壊れています（ZIPDecode: Decoding error"}},
      // The variant named: colours, samples, compression.
      {"a TIFF of signed 2-bit samples", signedTiff, ImageFault::Unsupported,
       {"この種類の画像には対応していません：TIFF（グレー（0 が白）、2 ビット符号付き整数、非圧縮）"}},
      {"a TIFF of 16-bit subsampled YCbCr", ycbcr16, ImageFault::Unsupported,
       {"この種類の画像には対応していません：TIFF（YCbCr、16 ビット、非圧縮）（"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = plakato::testing::fileContents(c.file);
    if (c.file.endsWith(QLatin1String(".tif"))) {
      ASSERT_TRUE(libtiffVariant(bytes).has_value()) << "one of the variants libtiff decodes";
    }
    QPDF output;
    output.emptyPDF();
    try {
      makeRasterImage(output, bytes);
      ADD_FAILURE() << "placed";
    } catch (const ImageRefusal& refusal) {
      EXPECT_EQ(refusal.fault(), c.fault);
    }

    // The export leaves the picture out, named with the reason.
    Document document = pagesDocument(1, 200, 200, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 190, 190), c.file, 1));
    QString error;
    QList<plakato::LeftOutPage> leftOut;
    ASSERT_TRUE(exportDocument(document, dir.path(QStringLiteral("refused.pdf")), kPresetHighQuality, &error, &leftOut))
        << error.toStdString();
    ASSERT_EQ(leftOut.size(), 1);
    EXPECT_EQ(leftOut[0].file, c.file);
    const QString reason = leftOut[0].reason;
    for (const QString& words : c.says) EXPECT_TRUE(reason.contains(words)) << reason.toStdString();
    EXPECT_FALSE(reason.contains(QLatin1String("@ error/"))) << reason.toStdString();
    EXPECT_FALSE(reason.contains(QLatin1String("has no pixels"))) << reason.toStdString();
    for (const int number : {ENOENT, EINVAL, EAGAIN}) {
      EXPECT_FALSE(reason.contains(QString::fromUtf8(strerrordesc_np(number)))) << reason.toStdString();
    }
  }
}

TEST(ImageRefusal, ADecodersSourceLocationAndTheSystemsErrorTextAreLeftOut) {
  const std::pair<const char*, const char*> cases[] = {
      {"length and filesize do not match `a.bmp' @ error/bmp.c/ReadBMPImage/857", "length and filesize do not match `a.bmp'"},
      {"  unknown field with tag 42 @ warning/tiff.c/TIFFWarnings/1066  ", "unknown field with tag 42"},
      {"IDAT: CRC error", "IDAT: CRC error"},
      // The system's error text after it (ImageMagick appends whatever error
      // number was last set, after a colon or in brackets) is left out too;
      // a decoder's own words after a colon are not.
      {"unexpected end-of-file `': No such file or directory @ error/bmp.c/ReadBMPImage/1453",
       "unexpected end-of-file `'"},
      {"insufficient image data in file `' (Invalid argument) @ error/bmp.c/ReadBMPImage/1120",
       "insufficient image data in file `'"},
      {"TIFFReadDirectory: Unknown field with tag 65000", "TIFFReadDirectory: Unknown field with tag 65000"},
  };
  for (const auto& [message, text] : cases) EXPECT_EQ(decoderText(message), QString::fromLatin1(text)) << message;
}
