/*
 * Writes TIFF fixtures for tests. writeTiffPicture draws a four-quarter picture: pixelAt gives
 * each pixel's channels, putSample stores them (or subsampledYCbCr builds raw YCbCr blocks), and
 * the result goes to libtiff as rows, tiles or strips through openTiffFile. rawTiff instead
 * assembles a file byte by byte, so tests can state tag values directly; rawGreyTwoBitsTiff and
 * promisingYCbCrTiff are fixed directories built on it. writeTiffHeaderOnly and writeFlatYCbCrTiff
 * give files with full tags but empty or uniform pixel data.
 */
#include "support/tifffixtures.h"

#include <tiffio.h>

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "support/fixtures.h"

namespace plakato::testing {

Cmyk tiffQuarterCmyk(bool right, bool bottom) {
  // The top-left quarter is all zero ink; the others mix inks, e.g. top-right is 0.9 magenta and
  // 0.85 yellow.
  if (!bottom) return right ? Cmyk{0, 0.9, 0.85, 0} : Cmyk{0, 0, 0, 0};
  return right ? Cmyk{0.9, 0.7, 0, 0.3} : Cmyk{0.8, 0, 0.9, 0.1};
}

double tiffQuarterGrey(bool right, bool bottom) {
  const QColor c = quarterColour(right, bottom);
  // Luma with weights 0.299, 0.587 and 0.114, scaled to 0..1; e.g. a quarter of (255, 0, 0) gives
  // 0.299.
  return (0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue()) / 255.0;
}

namespace {

int toStandardError(TIFF*, void*, const char* module, const char* format, va_list arguments) {
  // A null module prints as an empty name; the message is formatted from libtiff's arguments and
  // ends with a newline.
  std::fprintf(stderr, "libtiff: %s: ", module ? module : "");
  std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
  return 1;
}

}  // namespace

TIFF* openTiffFile(const QString& path, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  // The handlers sit on the options, so only files opened here report to standard error; the
  // options are freed once the open returns. A null result means the file could not be opened,
  // which every caller here turns into an exception.
  TIFFOpenOptionsSetErrorHandlerExtR(options, toStandardError, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, toStandardError, nullptr);
  TIFF* tiff = TIFFOpenExt(QFile::encodeName(path).constData(), mode, options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

namespace {

// The channels of a pixel (0..1): the colours, then the alpha if any.
std::vector<double> pixelAt(const TiffPictureOptions& o, int x, int y, int width, int height) {
  // Quarters split at width / 2 and height / 2 in integer division: with width 5, columns 2 to 4
  // form the right half.
  const bool right = x >= width / 2, bottom = y >= height / 2;
  std::vector<double> channels;
  switch (o.colours) {
    case TiffColours::BlackIsZero: channels = {tiffQuarterGrey(right, bottom)}; break;
    // WhiteIsZero stores the complement, so the picture reads back alike under either grey
    // interpretation.
    case TiffColours::WhiteIsZero: channels = {1 - tiffQuarterGrey(right, bottom)}; break;
    case TiffColours::Cmyk: {
      const Cmyk c = tiffQuarterCmyk(right, bottom);
      channels = {c.c, c.m, c.y, c.k};
      break;
    }
    case TiffColours::Rgb:
    // YCbCr pixels start as RGB here; the writer either passes them as JPEG input bytes or builds
    // YCbCr blocks itself.
    case TiffColours::YCbCr: {
      const QColor c = quarterColour(right, bottom);
      channels = {c.redF(), c.greenF(), c.blueF()};
      break;
    }
  }
  // The alpha is half on the left half and full on the right, whatever the row.
  if (o.alpha) channels.push_back(x < width / 2 ? 0.5 : 1.0);
  return channels;
}

// One value (0..1) as stored: packed in bits, or a 32-bit word.
void putSample(std::vector<unsigned char>& row, size_t index, double value, const TiffPictureOptions& o) {
  if (o.bits == 32) {
    // Without sampleRange, Float spans 0..1, Signed the whole int32 range and Unsigned the whole
    // uint32 range; the value maps linearly into it.
    const double low = o.sampleRange ? o.sampleRange->first
                       : o.samples == TiffSamples::Signed ? double(std::numeric_limits<int32_t>::min())
                       : 0.0;
    const double high = o.sampleRange ? o.sampleRange->second
                        : o.samples == TiffSamples::Signed ? double(std::numeric_limits<int32_t>::max())
                        : o.samples == TiffSamples::Float  ? 1.0
                                                           : double(std::numeric_limits<uint32_t>::max());
    // E.g. Unsigned at 0.5 gives 0 + 0.5 × 4294967295 = 2147483647.5, which llround makes
    // 2147483648.
    const double stored = low + value * (high - low);
    // Each 32-bit sample takes four bytes at 4 × index, in native byte order.
    unsigned char* at = row.data() + 4 * index;
    if (o.samples == TiffSamples::Float) {
      const float f = float(stored);
      std::memcpy(at, &f, 4);
    } else if (o.samples == TiffSamples::Signed) {
      const int32_t i = int32_t(std::llround(stored));
      std::memcpy(at, &i, 4);
    } else {
      const uint32_t u = uint32_t(std::llround(stored));
      std::memcpy(at, &u, 4);
    }
    return;
  }
  if (o.samples == TiffSamples::Signed) {
    // Two's complement of 8 or 16 bits, from the range given or the type's.
    const double half = std::ldexp(1.0, o.bits - 1);
    const double low = o.sampleRange ? o.sampleRange->first : -half;
    const double high = o.sampleRange ? o.sampleRange->second : half - 1;
    // E.g. 8 bits without a range: −128 + 0.5 × 255 = −0.5, which lround rounds away from zero to
    // −1.
    const long stored = std::lround(low + value * (high - low));
    if (o.bits == 16) {
      const int16_t word = int16_t(stored);
      std::memcpy(row.data() + 2 * index, &word, 2);  // libtiff takes native order
    } else {
      row[index] = static_cast<unsigned char>(int8_t(stored));
    }
    return;
  }
  // Unsigned samples below 16 bits scale to 0..2^bits − 1; e.g. 4 bits at 0.5 give 7.5, rounded to
  // 8.
  const unsigned maximum = (1u << o.bits) - 1;
  const unsigned v = unsigned(std::lround(value * maximum));
  if (o.bits == 16) {
    const uint16_t word = uint16_t(v);
    std::memcpy(row.data() + 2 * index, &word, 2);  // libtiff takes native order
    return;
  }
  // Bits go in most significant first, starting at bit index × bits of the row; e.g. index 3 at 4
  // bits starts at bit 12, byte 1, mask 0x08. Only set bits are ORed in, so the row must start
  // zeroed.
  size_t bit = index * size_t(o.bits);
  for (int i = o.bits - 1; i >= 0; --i, ++bit) {
    if ((v >> i) & 1u) row[bit >> 3] |= static_cast<unsigned char>(0x80u >> (bit & 7));
  }
}

// YCbCr (Rec. 601, full range) of an RGB colour, 0..255.
void toYCbCr(const QColor& c, double* y, double* cb, double* cr) {
  *y = 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
  *cb = (c.blue() - *y) / 1.772 + 128;
  *cr = (c.red() - *y) / 1.402 + 128;
}

// Rounds, then clamps to a byte: 255.6 becomes 255 and −0.4 becomes 0.
unsigned char byteOf(double v) { return static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L)); }

// Uncompressed-layout YCbCr data of a whole image: blocks of
// subsamplingX x subsamplingY luma samples followed by one Cb and one Cr
// (averaged over the block).
std::vector<unsigned char> subsampledYCbCr(int width, int height, int sx, int sy) {
  std::vector<unsigned char> data;
  // Blocks start every sx columns and sy rows; a block running past an edge repeats the last
  // column or row, so width 5 with sx 2 has a third block built from column 4 twice.
  for (int by = 0; by < height; by += sy) {
    for (int bx = 0; bx < width; bx += sx) {
      double cbSum = 0, crSum = 0;
      for (int y = 0; y < sy; ++y) {
        for (int x = 0; x < sx; ++x) {
          const int px = std::min(bx + x, width - 1), py = std::min(by + y, height - 1);
          double luma, cb, cr;
          toYCbCr(quarterColour(px >= width / 2, py >= height / 2), &luma, &cb, &cr);
          data.push_back(byteOf(luma));
          cbSum += cb;
          crSum += cr;
        }
      }
      // Each block adds sx × sy luma bytes, then the mean Cb and Cr: six bytes for 2 × 2.
      data.push_back(byteOf(cbSum / (sx * sy)));
      data.push_back(byteOf(crSum / (sx * sy)));
    }
  }
  return data;
}

}  // namespace

void writeTiffPicture(const QString& path, int width, int height, const TiffPictureOptions& o) {
  TIFF* tiff = openTiffFile(path, "w");
  if (!tiff) throw std::runtime_error("cannot write " + path.toStdString());
  // Colour channels: 4 for CMYK, 3 for RGB and YCbCr, 1 for either grey; alpha adds one more
  // sample.
  const int colours = o.colours == TiffColours::Cmyk                                      ? 4
                      : o.colours == TiffColours::Rgb || o.colours == TiffColours::YCbCr ? 3
                                                                                          : 1;
  const int samples = colours + (o.alpha ? 1 : 0);
  const uint16_t photometric = o.colours == TiffColours::BlackIsZero ? PHOTOMETRIC_MINISBLACK
                               : o.colours == TiffColours::WhiteIsZero ? PHOTOMETRIC_MINISWHITE
                               : o.colours == TiffColours::Rgb         ? PHOTOMETRIC_RGB
                               : o.colours == TiffColours::Cmyk        ? PHOTOMETRIC_SEPARATED
                                                                       : PHOTOMETRIC_YCBCR;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(o.bits));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(o.compression));
  TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(o.dpi));
  TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(o.dpi));
  if (o.colours == TiffColours::Cmyk) TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
  if (o.alpha) {
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
  }
  // The sample format tag is written only for 32 bits or for signed or float samples; unsigned
  // samples below 32 bits leave it out.
  if (o.bits == 32 || o.samples != TiffSamples::Unsigned) {
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT,
                 o.samples == TiffSamples::Float    ? SAMPLEFORMAT_IEEEFP
                 : o.samples == TiffSamples::Signed ? SAMPLEFORMAT_INT
                                                    : SAMPLEFORMAT_UINT);
    // putSample applies sampleRange only in those same cases, 32 bits or signed, so these tags
    // describe the values actually stored.
    if (o.sampleRange) {
      TIFFSetField(tiff, TIFFTAG_SMINSAMPLEVALUE, o.sampleRange->first);
      TIFFSetField(tiff, TIFFTAG_SMAXSAMPLEVALUE, o.sampleRange->second);
    }
  }
  const bool jpeg = o.compression == COMPRESSION_JPEG;
  // The subsampling tag is set for YCbCr either way; JPEG then continues to the common row path,
  // while raw data ends in this branch.
  if (o.colours == TiffColours::YCbCr) {
    TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, uint16_t(o.subsamplingX), uint16_t(o.subsamplingY));
    if (jpeg) {
      TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);  // libtiff converts the RGB given
    } else {
      const float reference[6] = {0, 255, 128, 255, 128, 255};
      TIFFSetField(tiff, TIFFTAG_REFERENCEBLACKWHITE, reference);
      // Raw YCbCr: the subsampled blocks as one strip.
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
      std::vector<unsigned char> data = subsampledYCbCr(width, height, o.subsamplingX, o.subsamplingY);
      // The whole image goes out as strip 0; the file is then closed and the function returns
      // before the row code below.
      TIFFWriteEncodedStrip(tiff, 0, data.data(), tmsize_t(data.size()));
      TIFFClose(tiff);
      return;
    }
  }
  // This is set after the compression tag, which is what makes libtiff's JPEG quality tag
  // available.
  if (jpeg) TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 95);

  // The image's rows as stored, the samples of each pixel together.
  const size_t rowBytes = (size_t(width) * size_t(samples) * size_t(o.bits) + 7) / 8;
  std::vector<std::vector<unsigned char>> rows(size_t(height), std::vector<unsigned char>(rowBytes, 0));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::vector<double> channels = pixelAt(o, x, y, width, height);
      for (int s = 0; s < samples; ++s) {
        // Only JPEG YCbCr reaches here, so its colour channels go in as 8-bit RGB bytes whatever
        // o.bits is, while an alpha still goes through putSample.
        if (o.colours == TiffColours::YCbCr && s < 3) {
          // JPEG: libtiff takes RGB bytes and converts them.
          rows[size_t(y)][size_t(x) * size_t(samples) + size_t(s)] = byteOf(channels[size_t(s)] * 255);
        } else {
          putSample(rows[size_t(y)], size_t(x) * size_t(samples) + size_t(s), channels[size_t(s)], o);
        }
      }
    }
  }
  if (o.tiled) {
    const int side = 16;
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, uint32_t(side));
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, uint32_t(side));
    const size_t tileRowBytes = (size_t(side) * size_t(samples) * size_t(o.bits) + 7) / 8;
    const size_t pixelBits = size_t(samples) * size_t(o.bits);
    // Each tile is 16 × 16 pixels with rows of tileRowBytes; it is zeroed per tile, so any part
    // beyond the image's right or bottom edge stays zero.
    std::vector<unsigned char> tile(tileRowBytes * side);
    for (int ty = 0; ty < height; ty += side) {
      for (int tx = 0; tx < width; tx += side) {
        std::fill(tile.begin(), tile.end(), 0);
        for (int y = 0; y < side && ty + y < height; ++y) {
          // These are the columns left in this tile: width 20 gives 16 for the first tile and 4
          // for the second.
          const int columns = std::min(side, width - tx);
          // Whole bytes: the picture's widths here keep tiles on byte boundaries.
          std::memcpy(tile.data() + size_t(y) * tileRowBytes, rows[size_t(ty + y)].data() + size_t(tx) * pixelBits / 8,
                      (size_t(columns) * pixelBits + 7) / 8);
        }
        // Tiles are addressed by their top-left pixel (tx, ty) in the single plane.
        TIFFWriteTile(tiff, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0);
      }
    }
  } else {
    // JPEG wants multiples of 16. Without the tag, libtiff writes a
    // compressed image as one strip and leaves the tag out (its default).
    if (!o.oneStrip) TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(16));
    // Rows go out top to bottom, one scanline call each, into strips of 16 rows or one strip.
    for (int y = 0; y < height; ++y) TIFFWriteScanline(tiff, rows[size_t(y)].data(), uint32_t(y), 0);
  }
  TIFFClose(tiff);
}

TiffPictureOptions tiffPicture(TiffColours colours, int bits, int compression, bool tiled, int dpi) {
  // Fills only the five given fields; everything else keeps TiffPictureOptions' defaults.
  TiffPictureOptions options;
  options.colours = colours;
  options.bits = bits;
  options.compression = compression;
  options.tiled = tiled;
  options.dpi = dpi;
  return options;
}

QByteArray rawTiff(const QList<RawTiffEntry>& entries, const QByteArray& data) {
  QList<RawTiffEntry> sorted = entries;
  // Entries are sorted by tag, so callers may list them in any order.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.tag < b.tag; });
  const quint32 directory = 8;
  // The header takes 8 bytes, then the directory: a 2-byte count, 12 bytes per entry and a 4-byte
  // next offset. Data starts right after, e.g. at 8 + 2 + 11 × 12 + 4 = 146 for eleven entries.
  const quint32 dataOffset = directory + 2 + quint32(sorted.size()) * 12 + 4;
  QByteArray bytes("II\x2A\x00", 4);
  // put16 and put32 write the low byte first.
  const auto put16 = [&](quint32 v) { bytes.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
  const auto put32 = [&](quint32 v) { put16(v & 0xFFFF), put16(v >> 16); };
  put32(directory);
  put16(quint32(sorted.size()));
  for (const RawTiffEntry& e : sorted) {
    put16(quint32(e.tag));
    put16(quint32(e.type));
    // The count is values.size(); the value field holds one LONG or the first two SHORTs, with
    // missing values written as 0.
    put32(quint32(e.values.size()));
    // Values held in the entry itself: one LONG, or up to two SHORTs.
    if (e.type == 4) {
      // A LONG entry with tag 273 gets the data offset instead of its given value, pointing at the
      // data appended after the directory.
      put32(e.tag == 273 ? dataOffset : e.values.value(0));
    } else {
      put16(e.values.value(0));
      put16(e.values.value(1));
    }
  }
  put32(0);  // no further directory
  bytes.append(data);
  return bytes;
}

void writeTiffHeaderOnly(const QString& path, int widthPx, int heightPx, const TiffHeaderOptions& options) {
  // "w8" makes libtiff write BigTIFF instead of classic TIFF.
  TIFF* tiff = openTiffFile(path, options.bigTiff ? "w8" : "w");
  if (!tiff) throw std::runtime_error("cannot write " + path.toStdString());
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(widthPx));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(heightPx));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(options.bits));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(options.samples));
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, uint16_t(options.format));
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(options.photometric));
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  // With rowsPerStrip 0 or less the tag is left to libtiff; e.g. height 100 with 30 rows per strip
  // gives four strips below.
  if (options.rowsPerStrip > 0) TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(options.rowsPerStrip));
  // Samples beyond the colour channels (3 for RGB, 1 otherwise) are declared as one unassociated
  // alpha, e.g. 4 samples under RGB or 2 under grey.
  if (options.samples > (options.photometric == PHOTOMETRIC_RGB ? 3 : 1)) {
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
  }
  // Every strip an empty Deflate stream: the tags a reader wants are
  // there, the pixels are not.
  static const unsigned char kEmptyDeflate[] = {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
  bool written = true;
  // Every strip gets the same raw bytes; the loop stops at the first write that fails.
  for (uint32_t strip = 0; strip < TIFFNumberOfStrips(tiff) && written; ++strip) {
    written = TIFFWriteRawStrip(tiff, strip, const_cast<unsigned char*>(kEmptyDeflate), sizeof kEmptyDeflate) > 0;
  }
  // The directory is written only if every strip went out, and the file is closed before any
  // throw.
  written = written && TIFFWriteDirectory(tiff) != 0;
  TIFFClose(tiff);
  if (!written) throw std::runtime_error("cannot write the directory of " + path.toStdString());
}

QByteArray rawGreyTwoBitsTiff(int compression, int sampleFormat, quint32 stripBytes, const QByteArray& data) {
  // There are eleven entries, so the data starts at offset 146; the caller's compression, sample
  // format and strip byte count go in, and entry 273 carries that offset.
  return rawTiff({{256, 4, {64}}, {257, 4, {64}}, {258, 3, {2}}, {259, 3, {quint32(compression)}}, {262, 3, {0}},
                  {273, 4, {0}}, {277, 3, {1}}, {278, 4, {64}}, {279, 4, {stripBytes}},
                  {339, 3, {quint32(sampleFormat)}}, {65000, 3, {7}}},
                 data);
}

void writeFlatYCbCrTiff(const QString& path, int side) {
  TIFF* tiff = openTiffFile(path, "w");
  if (!tiff) throw std::runtime_error("cannot write " + path.toStdString());
  constexpr uint32_t kRowsPerStrip = 64;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(side));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(side));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 9);
  TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, uint16_t(2), uint16_t(2));
  const float reference[6] = {0, 255, 128, 255, 128, 255};
  TIFFSetField(tiff, TIFFTAG_REFERENCEBLACKWHITE, reference);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
  // A flat mid grey: every luma, Cb and Cr sample 128.
  const size_t blocksAcross = (size_t(side) + 1) / 2;
  // With 2 × 2 subsampling, each block of four luma samples plus Cb and Cr takes six bytes; the
  // buffer holds a full 64-row strip, 32 rows of blocks.
  std::vector<unsigned char> strip(blocksAcross * (kRowsPerStrip / 2) * 6, 128);
  for (uint32_t y = 0, number = 0; y < uint32_t(side); y += kRowsPerStrip, ++number) {
    const uint32_t rows = std::min<uint32_t>(kRowsPerStrip, uint32_t(side) - y);
    // Each strip writes only its own rows' blocks: side 100 gives 50 blocks across, a first strip
    // of 32 block rows (9600 bytes) and a second of 36 rows, so 18 block rows (5400 bytes).
    TIFFWriteEncodedStrip(tiff, number, strip.data(), tmsize_t(blocksAcross * ((rows + 1) / 2) * 6));
  }
  TIFFClose(tiff);
}

QByteArray promisingYCbCrTiff(quint32 side) {
  // There are ten entries, so the 18 zero bytes of data sit at offset 8 + 2 + 120 + 4 = 134; the
  // side fills three entries, and entry 279's value 18 equals the data's length.
  return rawTiff({{256, 4, {side}}, {257, 4, {side}}, {258, 3, {8}}, {259, 3, {COMPRESSION_ADOBE_DEFLATE}},
                  {262, 3, {PHOTOMETRIC_YCBCR}}, {273, 4, {0}}, {277, 3, {3}}, {278, 4, {side}}, {279, 4, {18}},
                  {530, 3, {2, 2}}},
                 QByteArray(18, '\0'));
}

}  // namespace plakato::testing
