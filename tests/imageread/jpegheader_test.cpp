/*
 * Builds JPEG byte streams from hand-made segments and checks what readJpegHeader finds in them:
 * frame size, component count, sample bits, whether an Adobe segment is present, JFIF resolution,
 * and Exif orientation and resolution. It then reads a JPEG written by an image library. Malformed
 * streams must give no header at all.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "imageread/jpegheader.h"
#include "support/fixtures.h"

using namespace plakato::imageread;

namespace {

// Each int keeps only its low byte through the char cast.
QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

QByteArray segment(int marker, const QByteArray& body) {
  // The length counts its own two bytes plus the body, not the marker; a 6-byte body gives 8,
  // written 0x00 0x08.
  const int length = int(body.size()) + 2;
  return bytes({0xFF, marker, length >> 8, length & 0xFF}) + body;
}

// APP0 segment: "JFIF" and a zero byte, version 1.2, the units byte, then x and y density
// big-endian and an empty thumbnail.
QByteArray jfif(int units, int x, int y) {
  return segment(0xE0, QByteArray("JFIF\0", 5) + bytes({1, 2, units, x >> 8, x & 0xFF, y >> 8,
                                                        y & 0xFF, 0, 0}));
}

// APP14 segment whose body begins "Adobe"; the cases check only that its presence sets
// adobeMarker.
QByteArray adobe() { return segment(0xEE, QByteArray("Adobe") + bytes({0, 100, 0, 0, 0, 0, 2})); }

// The frame body stores height before width, then the component count, then three bytes a
// component: id c + 1, sampling 0x11 and table 0. The marker lets cases use 0xC0, 0xC1 or 0xC2.
QByteArray startOfFrame(int marker, int bits, int height, int width, int components) {
  QByteArray body = bytes({bits, height >> 8, height & 0xFF, width >> 8, width & 0xFF, components});
  for (int c = 0; c < components; ++c) body += bytes({c + 1, 0x11, 0});
  return segment(marker, body);
}

// A one-component scan header followed by two bytes of scan data.
QByteArray startOfScan() { return segment(0xDA, bytes({1, 1, 0, 0, 63, 0})) + bytes({0x12, 0x34}); }

// Every stream that should be read begins with this start-of-image marker.
const QByteArray kSoi = bytes({0xFF, 0xD8});

}  // namespace

TEST(ReadJpegHeader, ReadsFrameResolutionAdobeMarkerAndExif) {
  // Rows with valid false expect no header. A JFIF density in dots per cm is read as dpi, so 100
  // and 50 become 254 and 127. Units 0 gives no resolution.
  const struct {
    const char* name;
    QByteArray data;
    bool valid;
    JpegHeader expected;
  } cases[] = {
      {"CMYK with Adobe marker and 300 dpi", kSoi + jfif(1, 300, 300) + adobe() +
                                                 startOfFrame(0xC0, 8, 40, 60, 4) + startOfScan(),
       true, {60, 40, 4, 8, true, 300, 300}},
      {"grey, progressive, dots per cm", kSoi + jfif(2, 100, 50) + startOfFrame(0xC2, 8, 7, 9, 1) +
                                             startOfScan(),
       true, {9, 7, 1, 8, false, 254, 127}},
      {"aspect ratio only: no resolution", kSoi + jfif(0, 1, 1) + startOfFrame(0xC0, 8, 2, 3, 3) +
                                               startOfScan(),
       true, {3, 2, 3, 8, false, 0, 0}},
      {"fill bytes before a marker", kSoi + bytes({0xFF}) + startOfFrame(0xC1, 12, 5, 6, 3) +
                                         startOfScan(),
       true, {6, 5, 3, 12, false, 0, 0}},
      {"Exif block: orientation and resolution", kSoi + jfif(0, 1, 1) +
                                                      segment(0xE1, plakato::testing::exifBlock({6, 240, 240, 2})) +
                                                      startOfFrame(0xC0, 8, 4, 5, 3) + startOfScan(),
       true, {5, 4, 3, 8, false, 0, 0, 6, 240, 240}},
      {"Exif block cut off: none", kSoi + segment(0xE1, plakato::testing::exifBlock({6, 240, 240, 2}).left(20)) +
                                      startOfFrame(0xC0, 8, 4, 5, 3) + startOfScan(),
       true, {5, 4, 3, 8, false, 0, 0, 1, 0, 0}},
      {"no frame header", kSoi + jfif(1, 72, 72) + startOfScan(), false, {}},
      {"segment runs past the end", kSoi + startOfFrame(0xC0, 8, 40, 60, 3).left(8), false, {}},
      {"zero height", kSoi + startOfFrame(0xC0, 8, 0, 60, 3) + startOfScan(), false, {}},
      {"not a JPEG", QByteArray("%PDF-1.4"), false, {}},
      {"garbage between segments", kSoi + QByteArray("xx") + startOfFrame(0xC0, 8, 4, 4, 3), false,
       {}},
  };
  for (const auto& c : cases) {
    const std::optional<JpegHeader> header = readJpegHeader(c.data);
    // ASSERT ends the whole test at the first row whose validity differs; the case name shows
    // which.
    ASSERT_EQ(header.has_value(), c.valid) << c.name;
    // Invalid rows have no fields to compare.
    if (!header) continue;
    EXPECT_EQ(header->width, c.expected.width) << c.name;
    EXPECT_EQ(header->height, c.expected.height) << c.name;
    EXPECT_EQ(header->components, c.expected.components) << c.name;
    EXPECT_EQ(header->bitsPerComponent, c.expected.bitsPerComponent) << c.name;
    EXPECT_EQ(header->adobeMarker, c.expected.adobeMarker) << c.name;
    // Compared as doubles, since a per-centimetre density reaches dpi through a conversion.
    EXPECT_DOUBLE_EQ(header->dpiX, c.expected.dpiX) << c.name;
    EXPECT_DOUBLE_EQ(header->dpiY, c.expected.dpiY) << c.name;
    EXPECT_EQ(header->orientation, c.expected.orientation) << c.name;
    EXPECT_DOUBLE_EQ(header->exifDpiX, c.expected.exifDpiX) << c.name;
    EXPECT_DOUBLE_EQ(header->exifDpiY, c.expected.exifDpiY) << c.name;
  }
}

TEST(ReadJpegHeader, ReadsAJpegWrittenByAnImageLibrary) {
  plakato::testing::FixtureDir dir;
  const QString path = dir.path(QStringLiteral("photo.jpg"));
  // Only 120 × 80 and 150 are checked against what the header gives back.
  plakato::testing::writeRasterImage(path, "jpg", 120, 80, 150, Qt::blue);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::optional<JpegHeader> header = readJpegHeader(file.readAll());
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->width, 120);
  EXPECT_EQ(header->height, 80);
  EXPECT_EQ(header->components, 3);
  EXPECT_EQ(header->bitsPerComponent, 8);
  // The library's JPEG carries no Adobe segment.
  EXPECT_FALSE(header->adobeMarker);
  // Within half a dot per inch of the 150 the file was written with.
  EXPECT_NEAR(header->dpiX, 150, 0.5);
}
