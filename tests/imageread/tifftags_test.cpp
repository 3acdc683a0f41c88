// The orientation and resolution tags of a TIFF file or a JPEG's Exif block.
#include <gtest/gtest.h>

#include "imageread/tifftags.h"
#include "support/fixtures.h"

using namespace plakato::imageread;
using plakato::testing::ExifFields;
using plakato::testing::exifBlock;
using plakato::testing::fileContents;

namespace {

// The TIFF structure inside an Exif block.
QByteArray exifTiff(const ExifFields& fields) { return exifBlock(fields).mid(6); }

}  // namespace

// Each case gives raw bytes, whether readTiffTags should return a value at all, and the fields
// expected when it does. The fixtures cover a classic little-endian TIFF, a BigTIFF and Exif
// blocks, some of them cut short on purpose.
TEST(TiffTags, ReadsOrientationAndResolutionOfTheFirstDirectory) {
  plakato::testing::FixtureDir dir;
  const QString classic = dir.path(QStringLiteral("classic.tif"));
  const QString big = dir.path(QStringLiteral("big.tif"));
  plakato::testing::writeOrientedPicture(classic, "TIFF", 30, 20, {6, 300});
  plakato::testing::writeOrientedPicture(big, "TIFF64", 30, 20, {8, 150});
  // The full Exif block yields orientation 3, resolutions 72.5 and 300, and unit 3. The
  // "resolutions cut off" case drops its last four bytes, which loses only the y resolution: it
  // reads as 0 while the rest of the block stays readable.
  const QByteArray full = exifTiff({3, 72.5, 300, 3});
  const struct {
    const char* name;
    QByteArray data;
    bool readable;
    int orientation;
    double x, y;
    int unit;
    bool orientationTag;
  } cases[] = {
      {"little-endian TIFF", fileContents(classic), true, 6, 300, 300, 2, true},
      {"BigTIFF", fileContents(big), true, 8, 150, 150, 2, true},
      {"big-endian Exif block", full, true, 3, 72.5, 300, 3, true},
      {"no orientation, no unit: inches", exifTiff({0, 200, 200, 0}), true, 1, 200, 200, 2, false},
      {"orientation out of range", exifTiff({9, 0, 0, 0}), true, 1, 0, 0, 2, true},
      {"resolutions cut off", full.left(full.size() - 4), true, 3, 72.5, 0, 3, true},
      {"directory cut off", full.left(20), false, 1, 0, 0, 2, false},
      {"header only", full.left(8), false, 1, 0, 0, 2, false},
      {"not a TIFF", QByteArray("GIF89a\x01\x00\x01\x00", 10), false, 1, 0, 0, 2, false},
      {"directory beyond the end", QByteArray("II*\0\xFF\xFF\x00\x00", 8), false, 1, 0, 0, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<TiffTags> tags = readTiffTags(c.data);
    // Unreadable data must give no value at all rather than a value filled with defaults. Cases
    // marked unreadable stop here and skip the field checks.
    ASSERT_EQ(tags.has_value(), c.readable);
    if (!tags) continue;
    EXPECT_EQ(tags->orientation, c.orientation);
    EXPECT_NEAR(tags->xResolution, c.x, 1e-6);
    EXPECT_NEAR(tags->yResolution, c.y, 1e-6);
    EXPECT_EQ(tags->resolutionUnit, c.unit);
    // A negative orientationOffset means the directory has no orientation tag. A directory without
    // the tag still reports orientation 1.
    ASSERT_EQ(tags->orientationOffset >= 0, c.orientationTag);
    // Only orientations above 1 are checked at their offset. In the "out of range" case the stored
    // 9 is reported as 1, so the bytes at the offset would not match the reported value.
    if (c.orientationTag && c.orientation > 1) {
      // The offset names the stored value: the bytes of a SHORT in the file's order.
      const bool bigEndian = c.data.startsWith("MM");
      const auto at = [&](qsizetype i) { return static_cast<unsigned char>(c.data[tags->orientationOffset + i]); };
      // For example, orientation 3 in a block that starts with "MM" is stored as 00 03, and (0 <<
      // 8 | 3) gives 3. In a little-endian file the same value is stored as 03 00, so the bytes
      // are swapped.
      EXPECT_EQ(bigEndian ? (at(0) << 8 | at(1)) : (at(1) << 8 | at(0)), c.orientation);
    }
  }
}

// Unit 2 passes the value through unchanged. Unit 3 is per centimetre, so 100 × 2.54 gives 254.
// Unit 1, or a value that is not positive, gives 0.
TEST(TiffTags, DotsPerInchFromAValueAndItsUnit) {
  EXPECT_DOUBLE_EQ(dotsPerInch(300, 2), 300);
  EXPECT_DOUBLE_EQ(dotsPerInch(100, 3), 254);
  EXPECT_DOUBLE_EQ(dotsPerInch(300, 1), 0);  // proportions only
  EXPECT_DOUBLE_EQ(dotsPerInch(0, 2), 0);
  EXPECT_DOUBLE_EQ(dotsPerInch(-5, 2), 0);
}
