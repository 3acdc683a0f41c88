#include "imageread/tiffdecoder.h"

#include <tiffio.h>

#include <QLocale>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "common/numbers.h"
#include "common/termination.h"
#include "imageread/decodelimits.h"
#include "imageread/imagerefusal.h"
#include "imageread/tifftags.h"

namespace plakato::imageread {

namespace {

// libtiff reading from memory.
struct MemoryFile {
  const QByteArray* bytes;
  toff_t position = 0;
};

tmsize_t readMemory(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  const auto length = toff_t(file->bytes->size());
  if (size <= 0 || file->position >= length) return 0;
  const tmsize_t count = tmsize_t(std::min<toff_t>(toff_t(size), length - file->position));
  std::memcpy(buffer, file->bytes->constData() + file->position, size_t(count));
  file->position += toff_t(count);
  return count;
}

tmsize_t writeNothing(thandle_t, void*, tmsize_t) { return -1; }

toff_t seekMemory(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  const auto length = toff_t(file->bytes->size());
  toff_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  if (whence == SEEK_END) base = length;
  file->position = base + offset;  // beyond the end reads nothing
  return file->position;
}

int closeNothing(thandle_t) { return 0; }
toff_t sizeOfMemory(thandle_t handle) { return toff_t(static_cast<MemoryFile*>(handle)->bytes->size()); }
int mapNothing(thandle_t, void**, toff_t*) { return 0; }
void unmapNothing(thandle_t, void*, toff_t) {}

// What libtiff said while it read one TIFF, each as "module: message".
// Handled here, its words never reach the handlers that ImageMagick installs
// for the whole process (which expect to be called while it reads).
struct LibtiffWords {
  QStringList warnings;
  QStringList errors;

  // The words a refusal gives in brackets: the first error, the cause of
  // those after it.
  QString refusalText() const { return errors.isEmpty() ? QString() : errors.first(); }
  // The warnings as the picture's complaints.
  QStringList complaints() const {
    QStringList told;
    for (const QString& warning : warnings) told.append(QStringLiteral("libtiff: ") + warning);
    return told;
  }
};

QString libtiffText(const char* module, const char* format, va_list arguments) {
  char message[1024];
  std::vsnprintf(message, sizeof message, format, arguments);
  QString text = QString::fromUtf8(message);
  if (module && *module) text = QString::fromUtf8(module) + QStringLiteral(": ") + text;
  return decoderText(text.toStdString());
}

int onWarning(TIFF*, void* words, const char* module, const char* format, va_list arguments) {
  QStringList& warnings = static_cast<LibtiffWords*>(words)->warnings;
  const QString text = libtiffText(module, format, arguments);
  if (!warnings.contains(text)) warnings.append(text);
  return 1;
}

int onError(TIFF*, void* words, const char* module, const char* format, va_list arguments) {
  static_cast<LibtiffWords*>(words)->errors.append(libtiffText(module, format, arguments));
  return 1;
}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// An open TIFF, the memory it reads from and what libtiff said about it.
struct OpenTiff {
  std::unique_ptr<MemoryFile> memory;
  std::unique_ptr<LibtiffWords> words;
  std::unique_ptr<TIFF, TiffCloser> tiff;
  TIFF* get() const { return tiff.get(); }
};

OpenTiff openTiff(const QByteArray& bytes) {
  OpenTiff open;
  open.memory = std::make_unique<MemoryFile>(MemoryFile{&bytes});
  open.words = std::make_unique<LibtiffWords>();
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
  if (!options) return open;
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, open.words.get());
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, open.words.get());
  open.tiff.reset(TIFFClientOpenExt("TIFF", "rm", open.memory.get(), readMemory, writeNothing, seekMemory,
                                    closeNothing, sizeOfMemory, mapNothing, unmapNothing, options.get()));
  return open;
}

// The tags of the first image that decide how it is read.
struct Layout {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t photometric = 0;
  uint16_t compression = COMPRESSION_NONE;
  uint16_t bits = 1;
  uint16_t samples = 1;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t format = SAMPLEFORMAT_UINT;
  uint16_t extraCount = 0;
  uint16_t firstExtra = EXTRASAMPLE_UNSPECIFIED;
  bool tiled = false;
  bool subsampled = false;    // YCbCr: chroma subsampled
  bool rgbaReadable = false;  // YCbCr: libtiff's RGBA interface reads it
};

std::optional<Layout> layoutOf(TIFF* tiff) {
  Layout l;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &l.width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &l.height) ||
      !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &l.photometric)) {
    return std::nullopt;
  }
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &l.compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &l.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &l.planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &l.format);
  uint16_t* extraKinds = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &l.extraCount, &extraKinds) && l.extraCount > 0 && extraKinds) {
    l.firstExtra = extraKinds[0];
  }
  l.tiled = TIFFIsTiled(tiff);
  if (l.photometric == PHOTOMETRIC_YCBCR) {
    uint16_t x = 1, y = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_YCBCRSUBSAMPLING, &x, &y);
    l.subsampled = x != 1 || y != 1;
  }
  return l;
}

// Whether libtiff's RGBA interface reads the image.
bool rgbaReadable(TIFF* tiff) {
  char message[1024] = "";
  TIFFRGBAImage probe{};
  if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&probe, tiff, 1, message)) return false;
  TIFFRGBAImageEnd(&probe);
  return true;
}

// The colour samples of a pixel: 1 grey, 3 RGB, 4 CMYK; 0 for the other
// photometric interpretations.
int colourSamples(const Layout& l) {
  switch (l.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE: return 1;
    case PHOTOMETRIC_RGB: return 3;
    case PHOTOMETRIC_SEPARATED: return 4;
    default: return 0;
  }
}

std::optional<LibtiffVariant> variantOf(const Layout& l) {
  if (l.compression == COMPRESSION_OJPEG) return LibtiffVariant::OldStyleJpeg;
  // YCbCr the RGBA interface does not read (16 bits, say) stays with
  // ImageMagick unless subsampled, which ImageMagick takes sample by sample.
  if (l.photometric == PHOTOMETRIC_YCBCR && (l.rgbaReadable || l.subsampled)) return LibtiffVariant::YCbCr;
  if (l.photometric == PHOTOMETRIC_MINISWHITE && l.bits > 1 && l.bits < 8) {
    return LibtiffVariant::WhiteIsZeroBelow8Bits;
  }
  if (l.photometric == PHOTOMETRIC_SEPARATED && l.compression == COMPRESSION_JPEG && l.tiled) {
    return LibtiffVariant::TiledCmykJpeg;
  }
  if (l.bits == 32 && colourSamples(l) > 0 &&
      (l.format == SAMPLEFORMAT_UINT || l.format == SAMPLEFORMAT_INT || l.format == SAMPLEFORMAT_IEEEFP)) {
    return LibtiffVariant::Samples32Bits;
  }
  // ImageMagick reads signed samples as unsigned: -1 beside 0 shows white
  // beside black.
  if (l.format == SAMPLEFORMAT_INT && (l.bits == 8 || l.bits == 16) && colourSamples(l) > 0) {
    return LibtiffVariant::SignedSamples;
  }
  if (l.photometric == PHOTOMETRIC_MINISBLACK && l.samples == 2 && l.planar == PLANARCONFIG_SEPARATE &&
      l.extraCount == 1 && (l.firstExtra == EXTRASAMPLE_ASSOCALPHA || l.firstExtra == EXTRASAMPLE_UNASSALPHA) &&
      (l.bits == 8 || l.bits == 16) && l.format == SAMPLEFORMAT_UINT) {
    return LibtiffVariant::GreyAlphaSeparatePlanes;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The reasons for a refusal: the scheme every decoder refuses through
// (imagerefusal.h), with libtiff's words in brackets.

QString photometricName(uint16_t photometric) {
  switch (photometric) {
    case PHOTOMETRIC_MINISWHITE: return QStringLiteral("グレー（0 が白）");
    case PHOTOMETRIC_MINISBLACK: return QStringLiteral("グレー");
    case PHOTOMETRIC_RGB: return QStringLiteral("RGB");
    case PHOTOMETRIC_PALETTE: return QStringLiteral("インデックスカラー");
    case PHOTOMETRIC_SEPARATED: return QStringLiteral("CMYK");
    case PHOTOMETRIC_YCBCR: return QStringLiteral("YCbCr");
    case PHOTOMETRIC_CIELAB: return QStringLiteral("CIE L*a*b*");
    default: return QStringLiteral("色の表し方 %1").arg(photometric);
  }
}

QString compressionName(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE: return QStringLiteral("非圧縮");
    case COMPRESSION_LZW: return QStringLiteral("LZW 圧縮");
    case COMPRESSION_OJPEG: return QStringLiteral("旧形式の JPEG 圧縮");
    case COMPRESSION_JPEG: return QStringLiteral("JPEG 圧縮");
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return QStringLiteral("Deflate 圧縮");
    case COMPRESSION_PACKBITS: return QStringLiteral("PackBits 圧縮");
    default: return QStringLiteral("圧縮方式 %1").arg(compression);
  }
}

QString sampleName(const Layout& l) {
  switch (l.format) {
    case SAMPLEFORMAT_INT: return QStringLiteral("%1 ビット符号付き整数").arg(l.bits);
    case SAMPLEFORMAT_IEEEFP: return QStringLiteral("%1 ビット浮動小数点").arg(l.bits);
    case SAMPLEFORMAT_UINT: return QStringLiteral("%1 ビット").arg(l.bits);
    default: return QStringLiteral("%1 ビット（標本の形式 %2）").arg(l.bits).arg(l.format);
  }
}

// The variant named: its colours, samples and compression.
ImageRefusal unsupported(const Layout& l, const QString& libtiffText = {}) {
  return unsupportedImage(QStringLiteral("TIFF（%1、%2、%3）")
                              .arg(photometricName(l.photometric), sampleName(l), compressionName(l.compression)),
                          libtiffText);
}

// Where a strip or tile lies beyond the end of the bytes, what is missing
// ("ストリップ 1 の 1024 バイトのうちファイルにあるのは 300 バイト"); nothing
// when every one lies within them.
std::optional<QString> strileBeyondEnd(TIFF* tiff, const QByteArray& bytes) {
  const bool tiled = TIFFIsTiled(tiff);
  const uint32_t count = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  const auto size = uint64_t(bytes.size());
  for (uint32_t i = 0; i < count; ++i) {
    int error = 0;
    const uint64_t offset = TIFFGetStrileOffsetWithErr(tiff, i, &error);
    const uint64_t length = error ? 0 : TIFFGetStrileByteCountWithErr(tiff, i, &error);
    if (!error && (offset > size || length > size - offset)) {
      return QStringLiteral("%1 %2 の %3 バイトのうちファイルにあるのは %4 バイト")
          .arg(tiled ? QStringLiteral("タイル") : QStringLiteral("ストリップ"))
          .arg(groupedNumber(qint64(i) + 1))
          .arg(groupedDecimal(QString::number(length)))
          .arg(groupedDecimal(QString::number(offset > size ? 0 : size - offset)));
    }
  }
  return std::nullopt;
}

// After a failed read: cut short when a strip or tile lies beyond the end of
// the bytes, else damaged; libtiff's first error in brackets, never a
// warning.
ImageRefusal readFailure(const OpenTiff& open, const QByteArray& bytes) {
  if (const std::optional<QString> missing = strileBeyondEnd(open.get(), bytes)) return truncatedImage(*missing);
  return damagedImage(open.words->refusalText());
}

// ---------------------------------------------------------------------------
// Reading.

// Unsigned samples of up to 16 bits to 8 or 16 bits (outBits); signed ones
// of 8 and 16 bits to as many bits, and 32-bit ones to 16 bits, mapped from
// their range: the full range of their type (-128 to 127 for 8-bit signed
// ones, 0 to 1 for floating point) unless the file gives its own
// (SMinSampleValue below SMaxSampleValue, both finite).
class SampleScale {
 public:
  SampleScale(TIFF* tiff, const Layout& l) : bits_(l.bits), format_(l.format) {
    outBits_ = l.bits > 8 ? 16 : 8;
    ranged_ = bits_ == 32 || format_ == SAMPLEFORMAT_INT;
    if (!ranged_) return;
    if (format_ == SAMPLEFORMAT_IEEEFP) {
      low_ = 0, high_ = 1;
    } else if (format_ == SAMPLEFORMAT_INT) {
      low_ = -std::ldexp(1.0, bits_ - 1), high_ = std::ldexp(1.0, bits_ - 1) - 1;
    } else {
      low_ = 0, high_ = std::numeric_limits<uint32_t>::max();
    }
    double low = 0, high = 0;
    if (TIFFGetField(tiff, TIFFTAG_SMINSAMPLEVALUE, &low) && TIFFGetField(tiff, TIFFTAG_SMAXSAMPLEVALUE, &high) &&
        std::isfinite(low) && std::isfinite(high) && high > low) {
      low_ = low, high_ = high;
    }
  }
  int outBits() const { return outBits_; }
  unsigned full() const { return outBits_ == 16 ? 0xFFFFu : 0xFFu; }

  // Sample `index` of a row of stored samples.
  unsigned at(const unsigned char* row, size_t index) const {
    switch (bits_) {
      case 8:
        if (ranged_) return mapped(static_cast<int8_t>(row[index]));
        return row[index];
      case 16: {
        uint16_t word;
        std::memcpy(&word, row + 2 * index, 2);
        if (ranged_) return mapped(static_cast<int16_t>(word));
        return word;
      }
      case 32: {
        if (format_ == SAMPLEFORMAT_IEEEFP) {
          float f;
          std::memcpy(&f, row + 4 * index, 4);
          return mapped(f);
        }
        if (format_ == SAMPLEFORMAT_INT) {
          int32_t i;
          std::memcpy(&i, row + 4 * index, 4);
          return mapped(i);
        }
        uint32_t u;
        std::memcpy(&u, row + 4 * index, 4);
        return mapped(u);
      }
      default: {
        // Packed, highest bit first: up to 16 bits, scaled to outBits.
        size_t bit = index * size_t(bits_);
        unsigned value = 0;
        for (int i = 0; i < bits_; ++i, ++bit) value = (value << 1) | ((row[bit >> 3] >> (7 - (bit & 7))) & 1u);
        const unsigned maximum = (1u << bits_) - 1;
        return (value * full() + maximum / 2) / maximum;
      }
    }
  }

 private:
  // A value within the range to 0 to full(); below it 0, above it full().
  unsigned mapped(double value) const {
    const double unit = (value - low_) / (high_ - low_);  // NaN stays NaN
    return unit > 0 ? unsigned(std::lround(std::min(unit, 1.0) * full())) : 0;
  }

  int bits_;
  uint16_t format_;
  int outBits_ = 8;
  bool ranged_ = false;
  double low_ = 0, high_ = 1;
};

// The decoded image as it is filled, value by value, in PDF order. Its rows
// are made as the strips and tiles that fill them are read (the memory is
// taken from the budget at once, but only the rows read are ever touched):
// a file whose data ends early never makes the whole picture.
class Filling {
 public:
  Filling(DecodedPicture& decoded, int colours, bool alpha, int bits)
      : d_(decoded), colours_(size_t(colours)), bytes_(size_t(bits / 8)), alpha_(alpha) {
    d_.components = colours;
    d_.bits = bits;
  }
  // The rows from the top up to `rows` made (zero until filled); the whole
  // picture's memory is reserved the first time, when a strip or tile has
  // been read, so that it is never copied as it grows.
  void growTo(uint32_t rows) {
    const size_t whole = size_t(d_.width) * size_t(d_.height);
    if (d_.samples.capacity() < whole * colours_ * bytes_) d_.samples.reserve(whole * colours_ * bytes_);
    if (alpha_ && d_.alpha.capacity() < whole * bytes_) d_.alpha.reserve(whole * bytes_);
    const size_t count = size_t(d_.width) * std::min<size_t>(rows, size_t(d_.height));
    if (count * colours_ * bytes_ > d_.samples.size()) d_.samples.resize(count * colours_ * bytes_, 0);
    if (alpha_ && count * bytes_ > d_.alpha.size()) d_.alpha.resize(count * bytes_, 0);
  }
  int channels() const { return int(colours_) + (alpha_ ? 1 : 0); }
  unsigned full() const { return bytes_ == 2 ? 0xFFFFu : 0xFFu; }
  // Channel `channel` of a pixel: a colour, or (after the colours) the alpha.
  void put(size_t pixel, size_t channel, unsigned value) {
    unsigned char* at = place(pixel, channel);
    if (bytes_ == 1) {
      at[0] = static_cast<unsigned char>(value);
    } else {
      at[0] = static_cast<unsigned char>(value >> 8);
      at[1] = static_cast<unsigned char>(value & 0xFF);
    }
  }
  unsigned get(size_t pixel, size_t channel) {
    const unsigned char* at = place(pixel, channel);
    return bytes_ == 1 ? at[0] : (unsigned(at[0]) << 8) | at[1];
  }

 private:
  unsigned char* place(size_t pixel, size_t channel) {
    return channel < colours_ ? d_.samples.data() + (pixel * colours_ + channel) * bytes_
                              : d_.alpha.data() + pixel * bytes_;
  }
  DecodedPicture& d_;
  size_t colours_;
  size_t bytes_;
  bool alpha_;
};

// A buffer of `size` bytes, not cleared: only what libtiff decodes into it
// is ever touched.
std::unique_ptr<unsigned char[]> rawBuffer(tmsize_t size) {
  return std::unique_ptr<unsigned char[]>(new unsigned char[size_t(size)]);
}

// Grey, RGB or CMYK samples with an optional alpha, read strip by strip or
// tile by tile into the image being filled; one strip or tile buffer, taken
// from the budget.
void readSamples(const OpenTiff& open, const QByteArray& bytes, const Layout& l, const SampleScale& scale,
                 Filling& image, DecodeBudget& budget) {
  TIFF* tiff = open.get();
  const size_t width = l.width;
  const bool separate = l.planar == PLANARCONFIG_SEPARATE && l.samples > 1;
  // Planes after the alpha are left out, not read.
  const int planes = separate ? std::min<int>(l.samples, image.channels()) : 1;
  const int perPlane = separate ? 1 : l.samples;
  const int channels = image.channels();
  const auto store = [&](const unsigned char* row, uint32_t y, uint32_t x0, uint32_t columns, int plane) {
    for (uint32_t c = 0; c < columns; ++c) {
      for (int s = 0; s < perPlane; ++s) {
        const int channel = separate ? plane : s;
        if (channel >= channels) continue;
        image.put(size_t(y) * width + x0 + c, size_t(channel), scale.at(row, size_t(c) * size_t(perPlane) + size_t(s)));
      }
    }
  };
  if (l.tiled) {
    uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    const tmsize_t tileSize = TIFFTileSize(tiff), rowSize = TIFFTileRowSize(tiff);
    if (tileWidth == 0 || tileHeight == 0 || tileSize <= 0 || rowSize <= 0) throw damagedImage(open.words->refusalText());
    budget.take(double(tileSize), l.width, l.height);
    const std::unique_ptr<unsigned char[]> tile = rawBuffer(tileSize);
    for (int plane = 0; plane < planes; ++plane) {
      for (uint32_t y = 0; y < l.height; y += tileHeight) {
        for (uint32_t x = 0; x < l.width; x += tileWidth) {
          stopIfTerminationRequested();  // a large picture takes seconds
          const uint32_t number = TIFFComputeTile(tiff, x, y, 0, uint16_t(plane));
          if (TIFFReadEncodedTile(tiff, number, tile.get(), tileSize) < 0) throw readFailure(open, bytes);
          image.growTo(y + tileHeight);
          const uint32_t rows = std::min(tileHeight, l.height - y), columns = std::min(tileWidth, l.width - x);
          for (uint32_t r = 0; r < rows; ++r) store(tile.get() + size_t(r) * size_t(rowSize), y + r, x, columns, plane);
        }
      }
    }
    return;
  }
  uint32_t rowsPerStrip = l.height;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, l.height);
  const tmsize_t stripSize = TIFFStripSize(tiff), rowSize = TIFFScanlineSize(tiff);
  if (stripSize <= 0 || rowSize <= 0) throw damagedImage(open.words->refusalText());
  budget.take(double(stripSize), l.width, l.height);
  const std::unique_ptr<unsigned char[]> strip = rawBuffer(stripSize);
  for (int plane = 0; plane < planes; ++plane) {
    for (uint32_t y = 0; y < l.height; y += rowsPerStrip) {
      stopIfTerminationRequested();
      const uint32_t rows = std::min(rowsPerStrip, l.height - y);
      const tmsize_t got = TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, y, uint16_t(plane)), strip.get(), stripSize);
      if (got < tmsize_t(rows) * rowSize) throw readFailure(open, bytes);
      image.growTo(y + rows);
      for (uint32_t r = 0; r < rows; ++r) store(strip.get() + size_t(r) * size_t(rowSize), y + r, 0, l.width, plane);
    }
  }
}

// Through libtiff's RGBA interface, strip by strip or tile by tile
// (TIFFReadRGBAStrip, TIFFReadRGBATile: 8-bit ABGR words, each strip's or
// tile's rows from the bottom), into the image being filled (RGB or grey,
// with the alpha when the image has one), the colour premultiplied by the
// alpha. Its buffer of words and the strip or tile libtiff decodes into are
// taken from the budget.
void readThroughRgba(const OpenTiff& open, const QByteArray& bytes, const Layout& l, bool grey, Filling& image,
                     DecodeBudget& budget) {
  TIFF* tiff = open.get();
  const bool alpha = image.channels() > (grey ? 1 : 3);
  const auto store = [&](const uint32_t* words, uint32_t y, uint32_t x0, uint32_t columns) {
    for (uint32_t c = 0; c < columns; ++c) {
      const uint32_t p = words[c];
      const size_t pixel = size_t(y) * l.width + x0 + c;
      image.put(pixel, 0, TIFFGetR(p));  // grey: R, G and B are the same
      if (!grey) {
        image.put(pixel, 1, TIFFGetG(p));
        image.put(pixel, 2, TIFFGetB(p));
      }
      if (alpha) image.put(pixel, grey ? 1 : 3, TIFFGetA(p));
    }
  };
  if (l.tiled) {
    uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    if (tileWidth == 0 || tileHeight == 0) throw damagedImage(open.words->refusalText());
    budget.take(double(TIFFTileSize(tiff)) + pictureBytes(tileWidth, tileHeight, 4, 8), l.width, l.height);
    std::vector<uint32_t> raster(size_t(tileWidth) * tileHeight);
    for (uint32_t y = 0; y < l.height; y += tileHeight) {
      for (uint32_t x = 0; x < l.width; x += tileWidth) {
        if (!TIFFReadRGBATileExt(tiff, x, y, raster.data(), 1)) throw readFailure(open, bytes);
        image.growTo(y + tileHeight);
        const uint32_t rows = std::min(tileHeight, l.height - y), columns = std::min(tileWidth, l.width - x);
        for (uint32_t r = 0; r < rows; ++r) store(raster.data() + size_t(tileHeight - 1 - r) * tileWidth, y + r, x, columns);
      }
    }
    return;
  }
  uint32_t rowsPerStrip = l.height;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, l.height);
  budget.take(double(TIFFStripSize(tiff)) + pictureBytes(l.width, rowsPerStrip, 4, 8), l.width, l.height);
  std::vector<uint32_t> raster(size_t(l.width) * rowsPerStrip);
  for (uint32_t y = 0; y < l.height; y += rowsPerStrip) {
    const uint32_t rows = std::min(rowsPerStrip, l.height - y);
    if (!TIFFReadRGBAStripExt(tiff, y, raster.data(), 1)) throw readFailure(open, bytes);
    image.growTo(y + rows);
    for (uint32_t r = 0; r < rows; ++r) store(raster.data() + size_t(rows - 1 - r) * l.width, y + r, 0, l.width);
  }
}

double storedDpi(TIFF* tiff, ttag_t tag) {
  float value = 0;
  uint16_t unit = RESUNIT_INCH;
  if (!TIFFGetField(tiff, tag, &value)) return 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  return dotsPerInch(value, unit);
}

}  // namespace

// A TIFF opened with libtiff once: the table's choice and the decoder both
// read its tags from here.
struct LibtiffSource {
  QByteArray bytes;  // shared, not copied
  OpenTiff open;
  std::optional<Layout> layout;
  int orientation = 1;
};

std::shared_ptr<LibtiffSource> openLibtiffSource(const QByteArray& bytes) {
  auto source = std::make_shared<LibtiffSource>();
  source->bytes = bytes;
  source->open = openTiff(source->bytes);
  TIFF* tiff = source->open.get();
  if (!tiff) return source;
  source->layout = layoutOf(tiff);
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  source->orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
  // The rows and columns as stored: libtiff's RGBA interface would turn
  // some orientations itself; the orientation is applied in one place,
  // afterwards.
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  if (source->layout && source->layout->photometric == PHOTOMETRIC_YCBCR) {
    source->layout->rgbaReadable = rgbaReadable(tiff);
  }
  return source;
}

std::optional<LibtiffVariant> libtiffVariantOf(const LibtiffSource& source) {
  if (!source.layout) return std::nullopt;
  return variantOf(*source.layout);
}

std::optional<LibtiffVariant> libtiffVariant(const QByteArray& bytes) {
  return libtiffVariantOf(*openLibtiffSource(bytes));
}

namespace {

// Nothing is made for data the file does not hold: a strip or tile beyond
// its end refuses it as cut short before a buffer is made.
void refuseMissingData(TIFF* tiff, const QByteArray& bytes) {
  if (const std::optional<QString> missing = strileBeyondEnd(tiff, bytes)) throw truncatedImage(*missing);
}

class LibtiffDecoder : public PictureDecoder {
 public:
  LibtiffDecoder(std::shared_ptr<LibtiffSource> source, const DecodeLimits& limits)
      : PictureDecoder(limits), source_(std::move(source)) {}
  PictureFormat format() const override { return PictureFormat::Tiff; }
  DecoderLibrary library() const override { return DecoderLibrary::Libtiff; }

  PictureHeader header() override {
    const Layout& l = layout();
    TIFF* tiff = source_->open.get();
    return PictureHeader{QSize(int(l.width), int(l.height)), storedDpi(tiff, TIFFTAG_XRESOLUTION),
                         storedDpi(tiff, TIFFTAG_YRESOLUTION), source_->orientation};
  }

  DecodedPicture decode() override {
    const Layout& l = layout();
    const OpenTiff& open = source_->open;
    const QByteArray& bytes = source_->bytes;
    TIFF* tiff = open.get();
    if (!TIFFIsCODECConfigured(l.compression)) throw unsupported(l);

    DecodeBudget budget(limits());
    DecodedPicture decoded;
    decoded.width = int(l.width);
    decoded.height = int(l.height);
    decoded.orientation = source_->orientation;
    const size_t count = size_t(l.width) * l.height;
    bool associated = false, whiteIsZero = false;
    std::optional<Filling> image;
    if (l.compression == COMPRESSION_OJPEG || l.photometric == PHOTOMETRIC_YCBCR) {
      char message[1024] = "";
      TIFFRGBAImage probe{};
      if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&probe, tiff, 1, message)) {
        throw unsupported(l, decoderText(message));
      }
      const bool alpha = probe.alpha != 0;
      TIFFRGBAImageEnd(&probe);
      const bool grey = l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE;
      budget.take(pictureBytes(l.width, l.height, (grey ? 1 : 3) + (alpha ? 1 : 0), 8), l.width, l.height);
      image.emplace(decoded, grey ? 1 : 3, alpha, 8);
      associated = alpha;  // the interface premultiplies
      refuseMissingData(tiff, bytes);
      readThroughRgba(open, bytes, l, grey, *image, budget);
    } else {
      const int colours = colourSamples(l);
      const bool bitsRead = (l.bits >= 1 && l.bits <= 16 && l.format == SAMPLEFORMAT_UINT) ||
                            ((l.bits == 8 || l.bits == 16) && l.format == SAMPLEFORMAT_INT) ||
                            (l.bits == 32 && (l.format == SAMPLEFORMAT_UINT || l.format == SAMPLEFORMAT_INT ||
                                              l.format == SAMPLEFORMAT_IEEEFP));
      if (colours == 0 || l.samples < colours || !bitsRead) throw unsupported(l);
      // An extra sample after the colours is alpha (one marked "unspecified"
      // too, as ImageMagick takes it); further ones are left out.
      const bool alpha = l.samples > colours;
      associated = alpha && l.firstExtra == EXTRASAMPLE_ASSOCALPHA;
      whiteIsZero = l.photometric == PHOTOMETRIC_MINISWHITE;
      const SampleScale scale(tiff, l);
      budget.take(pictureBytes(l.width, l.height, colours + (alpha ? 1 : 0), scale.outBits()), l.width, l.height);
      image.emplace(decoded, colours, alpha, scale.outBits());
      refuseMissingData(tiff, bytes);
      readSamples(open, bytes, l, scale, *image, budget);
    }
    // Associated colour divided by its alpha; white-is-zero turned around.
    if (associated || whiteIsZero) {
      const unsigned full = image->full();
      const size_t colours = size_t(decoded.components);
      for (size_t i = 0; i < count; ++i) {
        const unsigned a = associated ? image->get(i, colours) : full;
        for (size_t c = 0; c < colours; ++c) {
          unsigned v = image->get(i, c);
          if (associated) v = a == 0 ? 0 : unsigned(std::min<uint64_t>(full, (uint64_t(v) * full + a / 2) / a));
          if (whiteIsZero) v = full - v;
          image->put(i, c, v);
        }
      }
    }
    uint32_t profileLength = 0;
    void* profile = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileLength, &profile) && profile && profileLength > 0) {
      decoded.iccProfile = QByteArray(static_cast<const char*>(profile), qsizetype(profileLength));
    }
    decoded.dpiX = storedDpi(tiff, TIFFTAG_XRESOLUTION);
    decoded.dpiY = storedDpi(tiff, TIFFTAG_YRESOLUTION);
    decoded.complaints = open.words->complaints();
    return decoded;
  }

 private:
  // The first image's layout; refuses a TIFF whose tags do not read or give
  // no pixels, and one larger than a picture can be.
  const Layout& layout() const {
    if (!source_->open.get() || !source_->layout || source_->layout->width == 0 || source_->layout->height == 0) {
      throw damagedImage(source_->open.words ? source_->open.words->refusalText() : QString());
    }
    const Layout& l = *source_->layout;
    if (l.width > uint32_t(std::numeric_limits<int>::max()) || l.height > uint32_t(std::numeric_limits<int>::max())) {
      throw tooLargeImage(l.width, l.height, heldBytesText(limits()));
    }
    return l;
  }

  std::shared_ptr<LibtiffSource> source_;
};

}  // namespace

std::unique_ptr<PictureDecoder> libtiffDecoder(std::shared_ptr<LibtiffSource> source, const DecodeLimits& limits) {
  return std::make_unique<LibtiffDecoder>(std::move(source), limits);
}

}  // namespace plakato::imageread
