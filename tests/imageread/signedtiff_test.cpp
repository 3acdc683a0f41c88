// Signed integer TIFF samples (TIFF's SampleFormat 2, two's complement) of 8
// and 16 bits, grey, RGB and CMYK, in strips and in tiles: read by libtiff
// and mapped from their range, the lowest to 0 and the highest to full, so
// the decoded samples rise with the stored ones (ImageMagick would take
// them as unsigned: -1 white beside a black 0).
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QString>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "imageread/picturedecoder.h"
#include "imageread/tiffdecoder.h"
#include "support/fixtures.h"
#include "support/tifffixtures.h"

using namespace plakato::imageread;
using plakato::testing::FixtureDir;

namespace {

enum class Colours { Grey, Rgb, Cmyk };

int colourCount(Colours colours) { return colours == Colours::Grey ? 1 : colours == Colours::Rgb ? 3 : 4; }

struct Ramp {
  Colours colours = Colours::Grey;
  int bits = 8;
  bool tiled = false;
  std::vector<long> stored;  // one pixel each, every colour sample of it the same
  // SMinSampleValue and SMaxSampleValue as written; nothing: no tags.
  std::optional<std::pair<double, double>> range;
};

// A TIFF one row high, a pixel for each stored value, written with libtiff.
QByteArray rampTiff(const FixtureDir& dir, const Ramp& ramp) {
  const QString path = dir.path(QStringLiteral("ramp.tif"));
  TIFF* tiff = plakato::testing::openTiffFile(path, "w");
  if (!tiff) throw std::runtime_error("cannot write the ramp");
  const int samples = colourCount(ramp.colours);
  const auto width = uint32_t(ramp.stored.size());
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(1));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(ramp.bits));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
               ramp.colours == Colours::Grey  ? PHOTOMETRIC_MINISBLACK
               : ramp.colours == Colours::Rgb ? PHOTOMETRIC_RGB
                                              : PHOTOMETRIC_SEPARATED);
  if (ramp.range) {
    TIFFSetField(tiff, TIFFTAG_SMINSAMPLEVALUE, ramp.range->first);
    TIFFSetField(tiff, TIFFTAG_SMAXSAMPLEVALUE, ramp.range->second);
  }
  const size_t bytes = size_t(ramp.bits / 8);
  const uint32_t side = ramp.tiled ? 16 : width;  // a tile is 16 x 16 at least
  std::vector<unsigned char> row(size_t(side) * size_t(samples) * bytes * (ramp.tiled ? side : 1), 0);
  for (size_t x = 0; x < ramp.stored.size(); ++x) {
    for (size_t s = 0; s < size_t(samples); ++s) {
      unsigned char* at = row.data() + (x * size_t(samples) + s) * bytes;
      if (ramp.bits == 16) {
        const auto word = int16_t(ramp.stored[x]);
        std::memcpy(at, &word, 2);  // libtiff takes native order
      } else {
        *at = static_cast<unsigned char>(int8_t(ramp.stored[x]));
      }
    }
  }
  if (ramp.tiled) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, side);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, side);
    TIFFWriteTile(tiff, row.data(), 0, 0, 0, 0);
  } else {
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(1));
    TIFFWriteScanline(tiff, row.data(), 0, 0);
  }
  TIFFClose(tiff);
  return plakato::testing::fileContents(path);
}

// Sample `index` of a decoded picture: a byte, or a word high byte first.
unsigned decodedSample(const DecodedPicture& picture, size_t index) {
  if (picture.bits == 16) return (unsigned(picture.samples[2 * index]) << 8) | picture.samples[2 * index + 1];
  return picture.samples[index];
}

const char* colourName(Colours colours) {
  return colours == Colours::Grey ? "grey" : colours == Colours::Rgb ? "RGB" : "CMYK";
}

}  // namespace

TEST(SignedTiffSamples, RiseWithTheStoredOnes) {
  const std::vector<long> ramp8 = {-128, -1, 0, 127};
  const std::vector<unsigned> placed8 = {0, 127, 128, 255};
  const std::vector<long> ramp16 = {-32768, -1, 0, 32767};
  const std::vector<unsigned> placed16 = {0, 32767, 32768, 65535};
  struct Row {
    std::string name;
    Ramp ramp;
    std::vector<unsigned> placed;
  };
  std::vector<Row> rows;
  for (const int bits : {8, 16}) {
    for (const Colours colours : {Colours::Grey, Colours::Rgb, Colours::Cmyk}) {
      for (const bool tiled : {false, true}) {
        rows.push_back({std::to_string(bits) + "-bit " + colourName(colours) + (tiled ? ", tiled" : ", in strips"),
                        Ramp{colours, bits, tiled, bits == 8 ? ramp8 : ramp16, std::nullopt},
                        bits == 8 ? placed8 : placed16});
      }
    }
  }
  // The range the file gives; stored values beyond it go to its ends.
  rows.push_back({"8-bit grey, stored -100 to 100", Ramp{Colours::Grey, 8, false, {-128, -100, 0, 100, 127}, {{-100, 100}}},
                  {0, 0, 128, 255, 255}});
  rows.push_back({"16-bit RGB, stored -1000 to 1000",
                  Ramp{Colours::Rgb, 16, false, {-1000, -1, 0, 1000}, {{-1000, 1000}}}, {0, 32735, 32768, 65535}});
  rows.push_back({"8-bit CMYK, tiled, stored 0 to 100", Ramp{Colours::Cmyk, 8, true, {-5, 0, 50, 100}, {{0, 100}}},
                  {0, 0, 128, 255}});
  // A range that holds nothing (its minimum not below its maximum) is no
  // range: the type's.
  rows.push_back({"8-bit grey, minimum above maximum", Ramp{Colours::Grey, 8, false, ramp8, {{100, -100}}}, placed8});
  rows.push_back({"16-bit grey, minimum equal to maximum", Ramp{Colours::Grey, 16, false, ramp16, {{7, 7}}}, placed16});

  FixtureDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QByteArray tiff = rampTiff(dir, row.ramp);
    ASSERT_EQ(libtiffVariant(tiff), LibtiffVariant::SignedSamples);
    const std::unique_ptr<PictureDecoder> decoder = decoderFor(tiff);
    ASSERT_EQ(decoder->library(), DecoderLibrary::Libtiff);
    const DecodedPicture picture = decoder->decode();
    const int colours = colourCount(row.ramp.colours);
    ASSERT_EQ(picture.width, int(row.ramp.stored.size()));
    ASSERT_EQ(picture.components, colours);
    ASSERT_EQ(picture.bits, row.ramp.bits);
    EXPECT_TRUE(picture.alpha.empty());
    for (size_t x = 0; x < row.placed.size(); ++x) {
      for (size_t c = 0; c < size_t(colours); ++c) {
        EXPECT_EQ(decodedSample(picture, x * size_t(colours) + c), row.placed[x])
            << "stored " << row.ramp.stored[x] << ", colour " << c;
      }
    }
  }
}
