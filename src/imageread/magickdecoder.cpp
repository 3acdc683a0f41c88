#include "imageread/magickdecoder.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "common/termination.h"
#include "imageread/imagerefusal.h"
#include "imageread/tifftags.h"

namespace plakato::imageread {

void initialiseMagick() {
  static std::once_flag once;
  std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}

namespace {

const char* coderName(PictureFormat format) {
  switch (format) {
    case PictureFormat::Jpeg: return "JPEG";
    case PictureFormat::Png: return "PNG";
    case PictureFormat::Gif: return "GIF";
    case PictureFormat::Bmp: return "BMP";
    case PictureFormat::Tiff: return "TIFF";
    case PictureFormat::Psd: return "PSD";
  }
  return "";
}

// A text of ImageMagick's as the operator may read it: without the
// program's name before it, the empty name of the blob it read ("`'"), the
// source location and the system's error text after it (decoderText()).
QString magickText(const Magick::Exception& e) {
  QString text = decoderText(e.what());
  const QString program = QString::fromUtf8(MagickCore::GetClientName()) + QStringLiteral(": ");
  if (text.startsWith(program)) text.remove(0, program.size());
  text.remove(QStringLiteral("`'"));
  text.replace(QStringLiteral(" ()"), QString());
  return text.trimmed();
}

// The decoder's complaint about the picture itself, among a warning and the
// warnings that came with it: the JPEG decoder reports every fault it finds
// in the compressed data (a premature end, corrupt or extraneous data) as a
// corrupt-image warning. The others concern metadata (an XMP packet that does
// not parse, say), which leaves the picture whole.
const Magick::Exception* pictureDamage(const Magick::Exception& warning) {
  for (const Magick::Exception* e = &warning; e; e = e->nested()) {
    if (dynamic_cast<const Magick::WarningCorruptImage*>(e)) return e;
  }
  return nullptr;
}

// The complaints that say the picture's data ends before the picture does.
bool saysDataEndsEarly(const QString& text) {
  for (const char* words : {"end-of-file", "end of file", "insufficient image data", "premature end of jpeg file",
                            "unexpected end"}) {
    if (text.contains(QLatin1String(words), Qt::CaseInsensitive)) return true;
  }
  return false;
}

// Whether every error among a complaint and those that came with it is one
// known to leave the picture whole: a BMP's header giving too small a file
// size, after which ImageMagick still reads every pixel. Other errors with
// a picture back are not trusted: ImageMagick returns what it read of a
// TIFF whose strips end early, say, with an error.
bool errorsLeavePictureWhole(const Magick::Exception& first) {
  for (const Magick::Exception* e = &first; e; e = e->nested()) {
    if (dynamic_cast<const Magick::Error*>(e) &&
        !magickText(*e).contains(QLatin1String("length and filesize do not match"))) {
      return false;
    }
  }
  return true;
}

// Every text of an exception and those that came with it.
QStringList magickTexts(const Magick::Exception& first) {
  QStringList texts;
  for (const Magick::Exception* e = &first; e; e = e->nested()) {
    const QString text = magickText(*e);
    if (!text.isEmpty() && !texts.contains(text)) texts.append(text);
  }
  return texts;
}

// Whether ImageMagick says it stopped recording a reader's complaints: it
// records 64 of them, then "TooManyExceptions (exception processing is
// suspended)", which it files among its resource limits. text: the
// complaint's magickText().
bool saysTooManyComplaints(const QString& text) {
  return text.contains(QLatin1String("TooManyExceptions"), Qt::CaseInsensitive) ||
         text.contains(QLatin1String("too many exceptions"), Qt::CaseInsensitive);
}

// Whether ImageMagick's words say a limit was passed: its resource limits
// (ResourceLimitError), and the width, height or area limits it reports as
// an image error ("width or height exceeds limit"). Too many complaints are
// no limit of the picture's size: such a picture is damaged. text: e's
// magickText().
bool saysTooLarge(const Magick::Exception& e, const QString& text) {
  if (saysTooManyComplaints(text)) return false;
  if (dynamic_cast<const Magick::ErrorResourceLimit*>(&e) || dynamic_cast<const Magick::WarningResourceLimit*>(&e)) {
    return true;
  }
  for (const char* words : {"exceeds limit", "too many pixels", "memory allocation failed", "cache resources exhausted",
                            "pixel cache allocation failed"}) {
    if (text.contains(QLatin1String(words), Qt::CaseInsensitive)) return true;
  }
  return false;
}

// ImageMagick's limits as a refusal names them (Debian's policy,
// /etc/ImageMagick-6/policy.xml).
QString magickLimits() {
  return QStringLiteral("ImageMagick の設定で幅・高さとも %1 ピクセル、面積 %2 メガピクセル、メモリ %3 MB、ディスク %4 MB")
      .arg(groupedNumber(qint64(Magick::ResourceLimits::width())),
           groupedNumber(qint64(Magick::ResourceLimits::area() / 1000000)),
           groupedNumber(qint64(Magick::ResourceLimits::memory() >> 20)),
           groupedNumber(qint64(Magick::ResourceLimits::disk() >> 20)));
}

// The refusal for an error after which ImageMagick delivered no picture:
// the error itself is the reason, not a warning that came before it; where
// only warnings came, the one that says the data ends early, else the
// first about the picture data (after too many, ImageMagick records no
// more, the error that ended the reading neither), else none.
ImageRefusal refusalOf(const Magick::Exception& thrown, PictureFormat format, qint64 width, qint64 height) {
  const Magick::Exception* error = nullptr;
  for (const Magick::Exception* e = &thrown; e; e = e->nested()) {
    const QString text = magickText(*e);
    if (saysTooLarge(*e, text)) return tooLargeImage(width, height, magickLimits() + QStringLiteral("：") + text);
    if (!error && dynamic_cast<const Magick::Error*>(e)) error = e;
  }
  if (!error) {
    for (const Magick::Exception* e = &thrown; e; e = e->nested()) {
      const QString text = magickText(*e);
      if (saysDataEndsEarly(text)) return truncatedImage(text);
    }
    if (const Magick::Exception* damage = pictureDamage(thrown)) return damagedImage(magickText(*damage));
    return damagedImage();
  }
  const QString text = magickText(*error);
  if (dynamic_cast<const Magick::ErrorMissingDelegate*>(error) || text.contains(QLatin1String("not supported")) ||
      text.contains(QLatin1String("unsupported"), Qt::CaseInsensitive)) {
    return unsupportedImage(formatName(format), text);
  }
  if (saysDataEndsEarly(text)) return truncatedImage(text);
  return damagedImage(text);
}

// A TIFF's orientation tag set to 1, so that no decoder turns any part of
// it (libtiff flips some TIFFs while it reads them, others not); the
// orientation is applied afterwards, in one place. *orientation gets the
// tag's value.
QByteArray withPlainOrientation(const QByteArray& bytes, int* orientation) {
  *orientation = 1;
  const std::optional<TiffTags> tags = readTiffTags(bytes);
  if (!tags || tags->orientationOffset < 0) return bytes;
  *orientation = tags->orientation;
  QByteArray plain = bytes;
  const bool bigEndian = bytes.startsWith("MM");
  plain[tags->orientationOffset] = char(bigEndian ? 0 : 1);
  plain[tags->orientationOffset + 1] = char(bigEndian ? 1 : 0);
  return plain;
}

// An indexed PSD as ImageMagick 6 reads it: it refuses the indexed mode's
// single channel ("improper image header"), but reads a grey PSD's colour
// mode data as its colour table and looks every pixel up in it. So the
// mode is given as grey (1) in place of indexed (2), and the picture that
// comes back holds the palette's colours, labelled grey: it is relabelled
// RGB without changing a sample. Other bytes are returned
// unchanged.
QByteArray indexedPsdAsGrey(const QByteArray& bytes, bool* indexed) {
  constexpr qsizetype kModeOffset = 24;  // signature, version, reserved, channels, rows, columns, depth
  *indexed = bytes.size() > kModeOffset + 1 && bytes.startsWith("8BPS") && bytes[kModeOffset] == 0 &&
             bytes[kModeOffset + 1] == 2;
  if (!*indexed) return bytes;
  QByteArray grey = bytes;
  grey[kModeOffset + 1] = 1;
  return grey;
}

// A BMP whose header gives a larger file size than the file has, with the
// file's length in its place: ImageMagick 6 refuses such a BMP outright
// ("improper image header") before it looks at the pixels, which may all be
// there; with the length put right it reads them, or says they end early.
// The header's figure is told as a complaint. (A smaller figure ImageMagick
// reads past, with a complaint of its own.) Other bytes are returned
// unchanged.
QByteArray bmpWithItsLength(const QByteArray& bytes, QStringList* complaints) {
  constexpr qsizetype kSizeOffset = 2;  // after "BM": the file size, 32 bits, least significant byte first
  if (bytes.size() < kSizeOffset + 4 || !bytes.startsWith("BM")) return bytes;
  const quint32 stored = qFromLittleEndian<quint32>(bytes.constData() + kSizeOffset);
  const quint64 length = quint64(bytes.size());
  if (stored <= length) return bytes;
  if (complaints) {
    complaints->append(QStringLiteral("the BMP header gives a file size of %1 bytes; the file has %2").arg(stored).arg(length));
  }
  QByteArray fixed = bytes;
  qToLittleEndian<quint32>(quint32(length), fixed.data() + kSizeOffset);
  return fixed;
}

// An OS/2 2.x BMP (a 64-byte header) of up to 8 bits a pixel with the
// Windows header it extends in its place: the first 40 bytes of the two
// mean the same, and ImageMagick 6 reads the palette of a 64-byte header
// three bytes an entry where the format stores four (blue, green, red and
// a byte unused), so its colours come out wrong. The extra 24 bytes are cut
// out and the offsets after them moved up. Compressions whose numbers mean
// other things in the two (3 and 4) are left as they are.
QByteArray os2HeaderAsWindows(const QByteArray& bytes) {
  constexpr qsizetype kInfo = 14, kOs2Size = 64, kWindowsSize = 40, kCut = kOs2Size - kWindowsSize;
  if (bytes.size() < kInfo + kOs2Size || !bytes.startsWith("BM")) return bytes;
  const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
  const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
  const quint32 offset = u32(10), compression = u32(kInfo + 16);
  if (u32(kInfo) != kOs2Size || u16(kInfo + 14) > 8 || compression > 2 || offset < kInfo + kOs2Size) return bytes;
  QByteArray windows = bytes.left(kInfo + kWindowsSize) + bytes.mid(kInfo + kOs2Size);
  qToLittleEndian<quint32>(kWindowsSize, windows.data() + kInfo);
  qToLittleEndian<quint32>(offset - kCut, windows.data() + 10);
  const quint32 fileSize = u32(2);
  if (fileSize >= quint32(kInfo + kOs2Size)) qToLittleEndian<quint32>(fileSize - kCut, windows.data() + 2);
  return windows;
}

// The widths of a bit-field BMP's channels (BI_BITFIELDS: the masks after
// a 40-byte header, or in a longer one), in bits; 0 for a channel it does
// not have or whose mask is not one run of bits. Nothing for other BMPs.
struct BitfieldWidths {
  int red = 0, green = 0, blue = 0, alpha = 0;
};
std::optional<BitfieldWidths> bmpBitfieldWidths(const QByteArray& bytes) {
  constexpr qsizetype kInfo = 14;
  constexpr quint32 kBitfields = 3;
  if (bytes.size() < kInfo + 40 + 12 || !bytes.startsWith("BM")) return std::nullopt;
  const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
  const quint32 headerSize = u32(kInfo);
  if (headerSize < 40 || u32(kInfo + 16) != kBitfields) return std::nullopt;
  const auto width = [](quint32 mask) {
    if (mask == 0) return 0;
    const quint32 run = mask >> std::countr_zero(mask);
    return (run & (run + 1)) == 0 ? std::popcount(run) : 0;  // one run of ones only
  };
  BitfieldWidths widths;
  widths.red = width(u32(kInfo + 40));
  widths.green = width(u32(kInfo + 44));
  widths.blue = width(u32(kInfo + 48));
  if (headerSize >= 56 && bytes.size() >= kInfo + 56) widths.alpha = width(u32(kInfo + 52));
  return widths;
}

// A bit-field BMP's channels of fewer or more than 8 bits (and fewer than
// 16) scaled to the full range. ImageMagick 6 puts an n-bit value in the
// top n bits of its 16-bit sample and fills the bits below only for some
// widths: a 1-bit alpha of 1 comes out as 128 of 255, a 4-bit one of 15 as
// 240, so an opaque pixel is placed half or 6 % transparent and a 4-bit
// white is grey. The top n bits are the stored value in every case, and
// are scaled from there.
void widenBitfields(Magick::Image& image, const BitfieldWidths& widths) {
  using MagickCore::Quantum;  // which QuantumRange names
  const auto table = [](int bits) {
    std::vector<MagickCore::Quantum> scaled;
    if (bits <= 0 || bits == 8 || bits >= 16) return scaled;  // exact already, or none
    const double largest = double((1u << bits) - 1);
    scaled.resize(size_t(1) << bits);
    for (size_t value = 0; value < scaled.size(); ++value) {
      scaled[value] = MagickCore::Quantum(std::lround(double(value) * double(QuantumRange) / largest));
    }
    return scaled;
  };
  const std::vector<MagickCore::Quantum> red = table(widths.red), green = table(widths.green),
                                         blue = table(widths.blue);
  const std::vector<MagickCore::Quantum> alpha = image.matte() ? table(widths.alpha) : std::vector<MagickCore::Quantum>();
  if (red.empty() && green.empty() && blue.empty() && alpha.empty()) return;
  // The stored value: the top bits of the sample read as 16 bits.
  const auto stored = [](double sample, int bits) {
    const auto sixteen = unsigned(std::lround(sample * 65535.0 / double(QuantumRange)));
    return size_t(std::min(sixteen, 65535u) >> (16 - bits));
  };
  const auto widen = [&](MagickCore::Quantum& sample, const std::vector<MagickCore::Quantum>& scaled, int bits) {
    if (!scaled.empty()) sample = scaled[stored(double(sample), bits)];
  };
  image.modifyImage();
  Magick::Pixels view(image);
  const size_t columns = image.columns(), rows = image.rows();
  for (size_t y = 0; y < rows; ++y) {
    stopIfTerminationRequested();
    MagickCore::PixelPacket* row = view.get(0, ssize_t(y), columns, 1);  // throws where it cannot
    if (!row) throw damagedImage();
    for (size_t x = 0; x < columns; ++x) {
      widen(row[x].red, red, widths.red);
      widen(row[x].green, green, widths.green);
      widen(row[x].blue, blue, widths.blue);
      if (!alpha.empty()) {
        // ImageMagick 6 keeps opacity, the alpha's complement.
        MagickCore::Quantum value = MagickCore::Quantum(QuantumRange - row[x].opacity);
        widen(value, alpha, widths.alpha);
        row[x].opacity = MagickCore::Quantum(QuantumRange - value);
      }
    }
    view.sync();
  }
}

// Channel values in PDF order: 8-bit bytes, or 16-bit big-endian words.
std::vector<unsigned char> exportChannels(Magick::Image& image, const char* map, int bits) {
  const size_t w = image.columns(), h = image.rows();
  const size_t count = w * h * std::strlen(map);
  std::vector<unsigned char> bytes(count * (bits / 8));
  if (bits == 8) {
    image.write(0, 0, w, h, map, MagickCore::CharPixel, bytes.data());
  } else {
    std::vector<unsigned short> words(count);
    image.write(0, 0, w, h, map, MagickCore::ShortPixel, words.data());
    for (size_t i = 0; i < count; ++i) {
      bytes[2 * i] = static_cast<unsigned char>(words[i] >> 8);
      bytes[2 * i + 1] = static_cast<unsigned char>(words[i] & 0xFF);
    }
  }
  return bytes;
}

}  // namespace

// Resolution in dots per inch as the decoder reads it from the file; 0 where
// none is stored.
std::pair<double, double> magickResolution(const Magick::Image& image) {
  double x = image.xResolution(), y = image.yResolution();
  const MagickCore::ResolutionType units = image.resolutionUnits();
  if (units == MagickCore::PixelsPerCentimeterResolution) {
    x *= 2.54;
    y *= 2.54;
  } else if (units != MagickCore::PixelsPerInchResolution) {
    x = y = 0;  // no unit: an aspect ratio at most
  }
  return {x, y};
}

QByteArray magickProfile(const Magick::Image& image) {
  const Magick::Blob profile = image.iccColorProfile();
  return QByteArray(static_cast<const char*>(profile.data()), qsizetype(profile.length()));
}

MagickDecoder::MagickDecoder(const QByteArray& bytes, PictureFormat format, const DecodeLimits& limits)
    : PictureDecoder(limits), format_(format) {
  switch (format) {
    case PictureFormat::Psd: given_ = indexedPsdAsGrey(bytes, &indexedPsd_); break;
    case PictureFormat::Bmp: given_ = os2HeaderAsWindows(bmpWithItsLength(bytes, &givenComplaints_)); break;
    case PictureFormat::Tiff: given_ = withPlainOrientation(bytes, &orientation_); break;
    default: given_ = bytes; break;
  }
}

Magick::Image MagickDecoder::read(bool pixels, DecodeBudget& budget, QStringList* complaints) {
  initialiseMagick();
  Magick::Blob blob(given_.constData(), size_t(given_.size()));
  Magick::Image image;
  image.quiet(false);  // warnings are thrown too, to be told
  image.magick(coderName(format_));
  image.subImage(0);  // the first image: for PSD the merged composite
  image.subRange(1);
  const auto hasPixels = [&] { return image.columns() > 0 && image.rows() > 0; };
  qint64 width = 0, height = 0;
  try {
    // The header first: the pixels are read only within the budget and
    // ImageMagick's own limits.
    image.ping(blob);
  } catch (const Magick::Exception& e) {
    if (!hasPixels() || dynamic_cast<const Magick::Error*>(&e)) {
      if (!hasPixels() || damageRefuses_ || !errorsLeavePictureWhole(e)) {
        throw refusalOf(e, format_, qint64(image.columns()), qint64(image.rows()));
      }
    }
  }
  width = qint64(image.columns());
  height = qint64(image.rows());
  if (width <= 0 || height <= 0) throw damagedImage();
  if (size_t(width) > Magick::ResourceLimits::width() || size_t(height) > Magick::ResourceLimits::height() ||
      double(width) * double(height) > double(Magick::ResourceLimits::area())) {
    throw tooLargeImage(width, height, magickLimits());
  }
  if (!pixels) return image;
  // ImageMagick's pixel cache: 16 bits for each of red, green, blue and
  // alpha, and an index (black for CMYK) of 16 bits more.
  budget.take(pictureBytes(width, height, 5, 16), width, height);
  image = Magick::Image();
  image.quiet(false);
  image.magick(coderName(format_));
  image.subImage(0);
  image.subRange(1);
  if (format_ == PictureFormat::Jpeg && !scaleHint_.isEmpty()) {
    image.defineValue("jpeg", "size",
                      QStringLiteral("%1x%2").arg(scaleHint_.width()).arg(scaleHint_.height()).toStdString());
  }
  // The decoder reports its progress as it reads (a large picture takes
  // seconds); once the program is asked to end, the answer stops it, and
  // what it read is given up below.
  MagickCore::SetImageInfoProgressMonitor(
      image.imageInfo(),
      [](const char*, MagickCore::MagickOffsetType, MagickCore::MagickSizeType, void*) {
        return terminationRequested() ? MagickCore::MagickFalse : MagickCore::MagickTrue;
      },
      nullptr);
  try {
    image.read(blob);
    stopIfTerminationRequested();
  } catch (const Magick::Exception& e) {
    stopIfTerminationRequested();
    const bool error = dynamic_cast<const Magick::Error*>(&e) != nullptr;
    // A complaint about the picture data refuses it where it must be whole.
    if (!hasPixels() || (error && (damageRefuses_ || !errorsLeavePictureWhole(e)))) {
      throw refusalOf(e, format_, width, height);
    }
    const QStringList texts = magickTexts(e);
    for (const QString& text : texts) {
      if (saysDataEndsEarly(text)) throw truncatedImage(text);
    }
    if (damageRefuses_) {
      if (const Magick::Exception* damage = pictureDamage(e)) throw damagedImage(magickText(*damage));
    }
    if (complaints) complaints->append(texts);
  }
  if (!hasPixels()) throw damagedImage();
  if (indexedPsd_) image.colorspaceType(MagickCore::sRGBColorspace);  // the palette's colours, as they are
  if (format_ == PictureFormat::Bmp) {
    if (const std::optional<BitfieldWidths> widths = bmpBitfieldWidths(given_)) {
      try {
        widenBitfields(image, *widths);
      } catch (const Magick::Exception& e) {
        throw damagedImage(magickText(e));
      }
    }
  }
  return image;
}

PictureHeader MagickDecoder::header() {
  DecodeBudget budget(limits());
  const Magick::Image image = read(false, budget, nullptr);
  PictureHeader header;
  header.pixels = QSize(int(image.columns()), int(image.rows()));
  std::tie(header.dpiX, header.dpiY) = magickResolution(image);
  header.orientation = orientation_;
  return header;
}

DecodedPicture MagickDecoder::decode() {
  DecodeBudget budget(limits());
  DecodedPicture picture;
  picture.complaints = givenComplaints_;
  Magick::Image image = read(true, budget, &picture.complaints);
  std::tie(picture.dpiX, picture.dpiY) = magickResolution(image);
  picture.orientation = orientation_;
  const char* map = "RGB";
  if (image.colorSpace() == MagickCore::CMYKColorspace) {
    picture.components = 4;
    map = "CMYK";
  } else if (image.colorSpace() == MagickCore::GRAYColorspace) {
    picture.components = 1;
    map = "R";
  } else if (image.colorSpace() != MagickCore::sRGBColorspace &&
             image.colorSpace() != MagickCore::RGBColorspace) {
    image.colorSpace(MagickCore::sRGBColorspace);  // Lab, YCbCr ...: as RGB
  }
  picture.bits = image.depth() > 8 ? 16 : 8;
  picture.width = int(image.columns());
  picture.height = int(image.rows());
  if (picture.components != 4) picture.iccProfile = magickProfile(image);
  budget.take(pictureBytes(picture.width, picture.height, picture.components + (image.matte() ? 1 : 0), picture.bits),
              picture.width, picture.height);
  try {
    picture.samples = exportChannels(image, map, picture.bits);
    if (image.matte()) picture.alpha = exportChannels(image, "A", picture.bits);
  } catch (const Magick::Error& e) {
    throw damagedImage(magickText(e));
  }
  return picture;
}

QImage MagickDecoder::screenPicture(QSize fitInto) {
  DecodeBudget budget(limits());
  Magick::Image image = read(true, budget, nullptr);
  if (image.colorSpace() != MagickCore::sRGBColorspace && image.colorSpace() != MagickCore::RGBColorspace) {
    image.colorSpace(MagickCore::sRGBColorspace);  // CMYK, grey, Lab …: shown as RGB
  }
  const QSize pixels(int(image.columns()), int(image.rows()));
  const QSize fitted = fittedSize(pixels, fitInto);
  if (fitted != pixels) {
    Magick::Geometry size(size_t(fitted.width()), size_t(fitted.height()));
    size.aspect(true);  // exactly that size: the proportions are already kept
    image.resize(size);
  }
  const bool alpha = image.matte();
  budget.take(pictureBytes(fitted.width(), fitted.height(), alpha ? 4 : 3, 8), fitted.width(), fitted.height());
  QImage picture(int(image.columns()), int(image.rows()), alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  if (picture.isNull()) throw tooLargeImage(picture.width(), picture.height(), heldBytesText(limits()));
  // Row by row: a QImage pads its rows to four bytes.
  for (int y = 0; y < picture.height(); ++y) {
    image.write(0, ssize_t(y), size_t(picture.width()), 1, alpha ? "RGBA" : "RGB", MagickCore::CharPixel,
                picture.scanLine(y));
  }
  return picture;
}

std::unique_ptr<PictureDecoder> magickDecoder(const QByteArray& bytes, PictureFormat format,
                                              const DecodeLimits& limits) {
  return std::make_unique<MagickDecoder>(bytes, format, limits);
}

}  // namespace plakato::imageread
