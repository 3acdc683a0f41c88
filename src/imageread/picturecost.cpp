#include "imageread/picturecost.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/regularfile.h"
#include "imageread/imagerefusal.h"
#include "imageread/jpegheader.h"
#include "imageread/pictureformat.h"

namespace plakato::imageread {

namespace {

// What is read of a file's start: enough for its signature and the fixed
// headers (PNG's IHDR, GIF's screen, BMP's and PSD's sizes, TIFF's first
// offset); of a JPEG, up to kJpegHeadBytes, to reach past the segments
// before its frame header (an Exif block, an ICC profile).
constexpr qint64 kHeadBytes = 64;
constexpr qint64 kJpegHeadBytes = 1 << 20;

// ImageMagick's pixel cache, which it holds for every picture it reads
// (BMP, PSD, JPEG, the TIFFs libtiff does not read): 16 bits for each of
// red, green, blue, alpha and an index (magickdecoder.cpp).
double magickPixelCache(qint64 width, qint64 height) { return pictureBytes(width, height, 5, 16); }

std::optional<PictureCost> costOf(qint64 width, qint64 height, double heldBytes) {
  if (width <= 0 || height <= 0) return std::nullopt;
  return PictureCost{width, height, heldBytes};
}

// PNG: the IHDR chunk that follows the signature. libpng hands on grey, grey
// and alpha, RGB (a palette too) or RGBA at 8 bits (1, 2, 4 widened) or 16,
// and the decoder holds its alpha apart besides.
std::optional<PictureCost> pngCost(const QByteArray& head) {
  if (head.size() < 26 || head.mid(12, 4) != "IHDR") return std::nullopt;
  const qint64 width = qFromBigEndian<quint32>(head.constData() + 16);
  const qint64 height = qFromBigEndian<quint32>(head.constData() + 20);
  const int depth = quint8(head[24]), type = quint8(head[25]);
  int channels = 0;
  switch (type) {
    case 0: channels = 1; break;
    case 2: case 3: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return std::nullopt;
  }
  const int bits = depth == 16 ? 16 : 8;
  const bool alpha = type == 4 || type == 6;
  return costOf(width, height, pictureBytes(width, height, channels, bits) + (alpha ? pictureBytes(width, height, 1, bits) : 0));
}

// GIF: the logical screen, which the decoder makes as RGB.
std::optional<PictureCost> gifCost(const QByteArray& head) {
  if (head.size() < 10) return std::nullopt;
  const qint64 width = qFromLittleEndian<quint16>(head.constData() + 6);
  const qint64 height = qFromLittleEndian<quint16>(head.constData() + 8);
  return costOf(width, height, pictureBytes(width, height, 3, 8));
}

// BMP: the size in its info header (OS/2 1.x: 16-bit fields; a negative
// height is a picture stored top down).
std::optional<PictureCost> bmpCost(const QByteArray& head) {
  if (head.size() < 26) return std::nullopt;
  const quint32 headerSize = qFromLittleEndian<quint32>(head.constData() + 14);
  qint64 width = 0, height = 0;
  if (headerSize == 12) {
    width = qFromLittleEndian<quint16>(head.constData() + 18);
    height = qFromLittleEndian<quint16>(head.constData() + 20);
  } else {
    width = qFromLittleEndian<qint32>(head.constData() + 18);
    height = qFromLittleEndian<qint32>(head.constData() + 22);
    if (height < 0) height = -height;
  }
  return costOf(width, height, magickPixelCache(width, height));
}

std::optional<PictureCost> psdCost(const QByteArray& head) {
  if (head.size() < 22) return std::nullopt;
  const qint64 height = qFromBigEndian<quint32>(head.constData() + 14);
  const qint64 width = qFromBigEndian<quint32>(head.constData() + 18);
  return costOf(width, height, magickPixelCache(width, height));
}

std::optional<PictureCost> jpegCost(const QByteArray& head) {
  const std::optional<JpegHeader> header = readJpegHeader(head);
  if (!header) return std::nullopt;
  return costOf(header->width, header->height, magickPixelCache(header->width, header->height));
}

// The numbers of a TIFF's first directory, read from the file where they
// lie, each read checked against the file's end.
class TiffReader {
 public:
  TiffReader(QIODevice& file, bool bigEndian) : file_(file), bigEndian_(bigEndian) {}

  std::optional<std::uint64_t> number(std::uint64_t at, int bytes) {
    if (at > std::uint64_t(std::numeric_limits<qint64>::max()) || !file_.seek(qint64(at))) return std::nullopt;
    const QByteArray read = file_.read(bytes);
    if (read.size() != bytes) return std::nullopt;
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | quint8(read[bigEndian_ ? i : bytes - 1 - i]);
    return value;
  }

 private:
  QIODevice& file_;
  bool bigEndian_;
};

// The tags of a TIFF's first directory that say what its decode holds.
struct TiffLayout {
  std::uint64_t width = 0, height = 0;
  std::uint64_t bits = 1, samples = 1, compression = 1, photometric = ~std::uint64_t(0), planar = 1;
  std::uint64_t rowsPerStrip = ~std::uint64_t(0), tileWidth = 0, tileHeight = 0;
};

std::optional<TiffLayout> readTiffLayout(QIODevice& file, const QByteArray& head) {
  if (head.size() < 8) return std::nullopt;
  const bool bigEndian = head.startsWith("MM");
  TiffReader read(file, bigEndian);
  const std::optional<std::uint64_t> magic = read.number(2, 2);
  if (!magic || (*magic != 42 && *magic != 43)) return std::nullopt;
  const bool big = *magic == 43;  // BigTIFF: 8-byte counts and offsets, 20-byte entries
  const int offsetBytes = big ? 8 : 4;
  const std::optional<std::uint64_t> directory = read.number(big ? 8 : 4, offsetBytes);
  if (!directory) return std::nullopt;
  const std::optional<std::uint64_t> count = read.number(*directory, big ? 8 : 2);
  if (!count || *count > 4096) return std::nullopt;
  const std::uint64_t entrySize = big ? 20 : 12;
  const std::uint64_t first = *directory + (big ? 8 : 2);
  TiffLayout layout;
  for (std::uint64_t i = 0; i < *count; ++i) {
    const std::uint64_t entry = first + i * entrySize;
    const std::optional<std::uint64_t> tag = read.number(entry, 2), type = read.number(entry + 2, 2),
                                       values = read.number(entry + 4, offsetBytes);
    if (!tag || !type || !values) return std::nullopt;
    int size = 0;
    switch (*type) {
      case 3: size = 2; break;   // SHORT
      case 4: size = 4; break;   // LONG
      case 16: size = 8; break;  // LONG8
      default: continue;
    }
    if (*values == 0) continue;
    // The first value: in the entry when they all fit there, else where it
    // points.
    std::uint64_t at = entry + 4 + offsetBytes;
    if (*values * std::uint64_t(size) > std::uint64_t(offsetBytes)) {
      const std::optional<std::uint64_t> offset = read.number(at, offsetBytes);
      if (!offset) continue;
      at = *offset;
    }
    const std::optional<std::uint64_t> value = read.number(at, size);
    if (!value) continue;
    switch (*tag) {
      case 256: layout.width = *value; break;
      case 257: layout.height = *value; break;
      case 258: layout.bits = *value; break;
      case 259: layout.compression = *value; break;
      case 262: layout.photometric = *value; break;
      case 277: layout.samples = *value; break;
      case 278: layout.rowsPerStrip = *value; break;
      case 284: layout.planar = *value; break;
      case 322: layout.tileWidth = *value; break;
      case 323: layout.tileHeight = *value; break;
      default: break;
    }
  }
  return layout;
}

// A TIFF is read by libtiff or by ImageMagick, as its tags decide
// (tiffdecoder.h): the least of what either holds. libtiff hands on its
// colours and an alpha at 8 bits, or 16 for samples of more than 8 bits
// (8-bit RGB or grey where it reads through its RGBA interface: YCbCr,
// old-style JPEG), and holds one strip or tile as stored besides.
std::optional<PictureCost> tiffCost(QIODevice& file, const QByteArray& head) {
  const std::optional<TiffLayout> tags = readTiffLayout(file, head);
  if (!tags || tags->width == 0 || tags->height == 0 || tags->width > 0xFFFFFFFFu || tags->height > 0xFFFFFFFFu) {
    return std::nullopt;
  }
  const qint64 width = qint64(tags->width), height = qint64(tags->height);
  const double magick = magickPixelCache(width, height);
  const std::uint64_t samples = std::max<std::uint64_t>(1, std::min<std::uint64_t>(tags->samples, 64));
  const std::uint64_t bits = std::max<std::uint64_t>(1, std::min<std::uint64_t>(tags->bits, 64));
  const bool throughRgba = tags->photometric == 6 || tags->compression == 6;
  std::uint64_t colours = 0;
  switch (tags->photometric) {
    case 0: case 1: colours = 1; break;  // grey
    case 2: case 6: colours = 3; break;  // RGB, YCbCr (as RGB)
    case 5: colours = std::min<std::uint64_t>(samples, 4); break;  // CMYK
    default: return costOf(width, height, magick);  // palettes and the rest: ImageMagick's
  }
  const bool alpha = samples > colours;
  const int outBits = throughRgba || bits <= 8 ? 8 : 16;
  double libtiff = pictureBytes(width, height, int(colours + (alpha ? 1 : 0)), outBits);
  if (!throughRgba) {
    // One strip or tile as stored (of one plane when they lie apart).
    const double perPixel = double(tags->planar == 2 ? 1 : samples) * double(bits) / 8;
    if (tags->tileWidth > 0 && tags->tileHeight > 0) {
      libtiff += double(tags->tileWidth) * double(tags->tileHeight) * perPixel;
    } else {
      const double rows = double(std::min<std::uint64_t>(std::max<std::uint64_t>(tags->rowsPerStrip, 1), tags->height));
      libtiff += rows * std::ceil(double(width) * perPixel);
    }
  }
  return costOf(width, height, std::min(libtiff, magick));
}

}  // namespace

std::optional<PictureCost> leastDecodeCost(QIODevice& file) {
  if (!file.seek(0)) return std::nullopt;
  QByteArray head = file.read(kHeadBytes);
  const std::optional<PictureFormat> format = pictureFormatOf(head);
  if (!format) return std::nullopt;
  switch (*format) {
    case PictureFormat::Png: return pngCost(head);
    case PictureFormat::Gif: return gifCost(head);
    case PictureFormat::Bmp: return bmpCost(head);
    case PictureFormat::Psd: return psdCost(head);
    case PictureFormat::Jpeg:
      head += file.read(kJpegHeadBytes - head.size());
      return jpegCost(head);
    case PictureFormat::Tiff: return tiffCost(file, head);
  }
  return std::nullopt;
}

QString pictureHeaderRefusal(const QString& path, const DecodeLimits& limits, std::optional<PictureCost>* measured) {
  QFile file(path);
  if (!openRegularFile(file)) return QString();
  const std::optional<PictureCost> cost = leastDecodeCost(file);
  if (measured) *measured = cost;
  if (!cost || cost->heldBytes <= double(limits.heldBytes)) return QString();
  return QString::fromUtf8(tooLargeImage(cost->width, cost->height, heldBytesText(limits)).what());
}

}  // namespace plakato::imageread
