#include "standin/export/rasterimages.h"

#include <Magick++.h>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "common/termination.h"
#include "standin/export/decodedpicture.h"
#include "standin/export/exportcheckpoints.h"
#include "standin/export/gifdecoder.h"
#include "standin/export/imagerefusal.h"
#include "standin/export/pngdecoder.h"
#include "standin/export/tiffdecoder.h"
#include "standin/export/tifftags.h"

namespace plakato::standin {

namespace {

constexpr double kMmPerInch = 25.4;

void initialiseMagick() {
  static std::once_flag once;
  std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}

std::shared_ptr<Buffer> bufferOf(const void* data, size_t size) {
  auto buffer = std::make_shared<Buffer>(size);
  if (size) std::memcpy(buffer->getBuffer(), data, size);
  return buffer;
}

// Compressed a piece at a time, looking at a request to end the program
// between pieces: a picture of a few GB takes many seconds.
std::shared_ptr<Buffer> deflate(const unsigned char* data, size_t size) {
  constexpr size_t kPiece = 4 << 20;
  Pl_Buffer collected("deflated");
  Pl_Flate flate("deflate", &collected, Pl_Flate::a_deflate);
  for (size_t done = 0; done < size; done += kPiece) {
    exportCheckPoint(ExportStep::Compressing);
    flate.write(data + done, std::min(kPiece, size - done));
  }
  flate.finish();
  return collected.getBufferSharedPointer();
}

const char* coderName(ContentKind kind) {
  switch (kind) {
    case ContentKind::Jpeg: return "JPEG";
    case ContentKind::Png: return "PNG";
    case ContentKind::Gif: return "GIF";
    case ContentKind::Bmp: return "BMP";
    case ContentKind::Tiff: return "TIFF";
    case ContentKind::Psd: return "PSD";
    default: return nullptr;
  }
}

enum class Reading {
  Headers,       // the size and resolution alone, no pixels
  Decode,        // the pixels, tolerating what the decoder can mend
  DecodeWhole,   // the pixels, the picture sound: a warning about it is a failure
};

// A text of ImageMagick's as the operator may read it: without the
// program's name before it, the empty name of the blob it read ("`'") and
// the source location after it.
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
  for (const char* words : {"end-of-file", "end of file", "insufficient image data", "premature end"}) {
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

// The refusal for an error after which ImageMagick delivered no picture:
// the error itself is the reason, not a warning that came before it.
ImageRefusal refusalOf(const Magick::Exception& thrown, ContentKind kind) {
  const Magick::Exception* error = &thrown;
  for (const Magick::Exception* e = &thrown; e; e = e->nested()) {
    if (dynamic_cast<const Magick::Error*>(e)) {
      error = e;
      break;
    }
  }
  const QString text = magickText(*error);
  if (dynamic_cast<const Magick::ErrorResourceLimit*>(error)) {
    // ImageMagick's limits are those of its policy (/etc/ImageMagick-6/policy.xml).
    const QString limit =
        text.contains(QLatin1String("width or height"), Qt::CaseInsensitive)
            ? QStringLiteral("幅・高さとも %1 ピクセル（ImageMagick の設定）").arg(Magick::ResourceLimits::width())
            : QStringLiteral("ImageMagick の設定でメモリ %1 MB、ディスク %2 MB")
                  .arg(Magick::ResourceLimits::memory() >> 20)
                  .arg(Magick::ResourceLimits::disk() >> 20);
    return tooLargeImage(0, 0, limit + QStringLiteral("：") + text);
  }
  if (dynamic_cast<const Magick::ErrorMissingDelegate*>(error) || text.contains(QLatin1String("not supported")) ||
      text.contains(QLatin1String("unsupported"), Qt::CaseInsensitive)) {
    return unsupportedImage(QString::fromLatin1(coderName(kind)), text);
  }
  if (saysDataEndsEarly(text)) return truncatedImage(text);
  return damagedImage(text);
}

// Reads an image from memory with the coder chosen by its first bytes: no
// file name ever reaches the decoder, so nothing in a name can pick a coder.
// A complaint after which the decoder still delivered the whole picture (a
// warning, or an error known to leave it whole) goes into *complaints; an
// image is refused when no whole picture came back: none at all, one with
// any other error, or one whose data a warning says ended early.
Magick::Image readImage(const QByteArray& bytes, ContentKind kind, Reading reading, QStringList* complaints) {
  initialiseMagick();
  const char* coder = coderName(kind);
  if (!coder) throw std::runtime_error("not a raster image");
  Magick::Blob blob(bytes.constData(), size_t(bytes.size()));
  Magick::Image image;
  // The decoder reports its progress as it reads (a large picture takes
  // seconds); once the program is asked to end, the answer stops it, and
  // what it read is given up below.
  MagickCore::SetImageInfoProgressMonitor(
      image.imageInfo(),
      [](const char*, MagickCore::MagickOffsetType, MagickCore::MagickSizeType, void*) {
        return terminationRequested() ? MagickCore::MagickFalse : MagickCore::MagickTrue;
      },
      nullptr);
  image.quiet(false);  // warnings are thrown too, to be told
  image.magick(coder);
  image.subImage(0);  // the first image: for PSD the merged composite
  image.subRange(1);
  const auto hasPixels = [&] { return image.columns() > 0 && image.rows() > 0; };
  try {
    if (reading == Reading::Headers) {
      image.ping(blob);
    } else {
      image.read(blob);
    }
    stopIfTerminationRequested();
  } catch (const Magick::Exception& e) {
    stopIfTerminationRequested();
    const bool error = dynamic_cast<const Magick::Error*>(&e) != nullptr;
    // Bytes that pass into the PDF unchanged must hold a sound picture.
    if (!hasPixels() || (error && (reading == Reading::DecodeWhole || !errorsLeavePictureWhole(e)))) {
      throw refusalOf(e, kind);
    }
    if (reading == Reading::DecodeWhole) {
      if (const Magick::Exception* damage = pictureDamage(e)) {
        const QString text = magickText(*damage);
        throw saysDataEndsEarly(text) ? truncatedImage(text) : damagedImage(text);
      }
    }
    const QStringList texts = magickTexts(e);
    for (const QString& text : texts) {
      if (saysDataEndsEarly(text)) throw truncatedImage(text);
    }
    if (complaints) complaints->append(texts);
  }
  if (!hasPixels()) throw damagedImage();
  return image;
}

// Resolution in dots per inch as the decoder reads it from the file; 0 where
// none is stored.
std::pair<double, double> storedResolution(const Magick::Image& image) {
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

// A JPEG's resolution: the Exif resolution, else the JFIF density; 0 where
// neither stores one. Cameras write a JFIF density of 72 beside the Exif
// resolution they mean, and the image decoder reads the Exif one too.
std::pair<double, double> storedResolution(const JpegHeader& header) {
  if (header.exifDpiX > 0 || header.exifDpiY > 0) return {header.exifDpiX, header.exifDpiY};
  return {header.dpiX, header.dpiY};
}

// The size in mm as shown: the stored size, its sides swapped when the
// orientation turns it a quarter.
QSizeF shownSize(double widthPx, double heightPx, const PlacingResolution& dpi, int orientation) {
  const QSizeF stored(widthPx / dpi.dpiX * kMmPerInch, heightPx / dpi.dpiY * kMmPerInch);
  return orientationSwapsSides(orientation) ? stored.transposed() : stored;
}

// The bytes a decoder is given, and the orientation a TIFF held (1 for the
// other kinds): a TIFF's orientation tag set to 1, so that no decoder turns
// any part of it (libtiff flips some TIFFs while it reads them, others not);
// the orientation is applied afterwards, in one place. The other kinds'
// bytes are returned unchanged.
QByteArray decodable(const QByteArray& bytes, ContentKind kind, int* orientation) {
  *orientation = 1;
  if (kind != ContentKind::Tiff) return bytes;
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
// RGB without changing a sample (magickImage). Other bytes are returned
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

// An embedded ICC profile for grey and RGB images (CMYK numbers are kept as
// they are, as the layout application does by default).
QPDFObjectHandle colourSpace(QPDF& output, int components, const QByteArray& profile) {
  const char* device = components == 1 ? "/DeviceGray" : components == 3 ? "/DeviceRGB" : "/DeviceCMYK";
  if (components != 4 && !profile.isEmpty()) {
    QPDFObjectHandle stream = output.newStream();
    stream.replaceStreamData(deflate(reinterpret_cast<const unsigned char*>(profile.constData()), size_t(profile.size())),
                             QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
    stream.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(components));
    stream.getDict().replaceKey("/Alternate", QPDFObjectHandle::newName(device));
    auto array = QPDFObjectHandle::newArray();
    array.appendItem(QPDFObjectHandle::newName("/ICCBased"));
    array.appendItem(stream);
    return array;
  }
  return QPDFObjectHandle::newName(device);
}

QByteArray iccProfileOf(const Magick::Image& image) {
  const Magick::Blob profile = image.iccColorProfile();
  return QByteArray(static_cast<const char*>(profile.data()), qsizetype(profile.length()));
}

QPDFObjectHandle imageStream(QPDF& output, std::shared_ptr<Buffer> data, const char* filter, int width,
                             int height, int bits, QPDFObjectHandle space) {
  QPDFObjectHandle stream = output.newStream();
  stream.replaceStreamData(data, QPDFObjectHandle::newName(filter), QPDFObjectHandle::newNull());
  QPDFObjectHandle dict = stream.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
  dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
  dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
  dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(bits));
  dict.replaceKey("/ColorSpace", space);
  return stream;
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

// An image read with Magick++ from the bytes as its decoder takes them (a
// TIFF's orientation tag set to 1, an indexed PSD given as grey, a BMP's
// file size put right); *orientation gets a TIFF's.
Magick::Image magickImage(const QByteArray& bytes, ContentKind kind, Reading reading, int* orientation,
                          QStringList* complaints) {
  bool indexedPsd = false;
  const QByteArray given = kind == ContentKind::Psd   ? indexedPsdAsGrey(bytes, &indexedPsd)
                           : kind == ContentKind::Bmp ? bmpWithItsLength(bytes, complaints)
                                                      : decodable(bytes, kind, orientation);
  Magick::Image image = readImage(given, kind, reading, complaints);
  if (indexedPsd) image.colorspaceType(MagickCore::sRGBColorspace);  // the palette's colours, as they are
  return image;
}

// BMP, PSD and TIFF (and JPEGs that cannot pass as they are), decoded with
// Magick++; *orientation gets a TIFF's.
DecodedPicture magickPicture(const QByteArray& bytes, ContentKind kind, int* orientation) {
  DecodedPicture picture;
  Magick::Image image = magickImage(bytes, kind, Reading::Decode, orientation, &picture.complaints);
  std::tie(picture.dpiX, picture.dpiY) = storedResolution(image);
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
  if (picture.components != 4) picture.iccProfile = iccProfileOf(image);
  try {
    picture.samples = exportChannels(image, map, picture.bits);
    if (image.matte()) picture.alpha = exportChannels(image, "A", picture.bits);
  } catch (const Magick::Error& e) {
    throw damagedImage(magickText(e));
  }
  return picture;
}

enum class Decoder { Libpng, Giflib, Libtiff, Magick };

// The decoder that reads an image: the format's own library for PNG, GIF
// and the TIFF variants that ImageMagick misreads (libtiffVariant()),
// Magick++ for the rest.
Decoder decoderOf(const QByteArray& bytes, ContentKind kind) {
  switch (kind) {
    case ContentKind::Png: return Decoder::Libpng;
    case ContentKind::Gif: return Decoder::Giflib;
    case ContentKind::Tiff: return libtiffVariant(bytes) ? Decoder::Libtiff : Decoder::Magick;
    default: return Decoder::Magick;
  }
}

// The picture of a PNG, GIF, BMP, PSD or TIFF, read by its decoder
// (decoderOf()); *orientation gets a TIFF's, 1 for the others.
DecodedPicture decodePicture(const QByteArray& bytes, ContentKind kind, Decoder decoder, int* orientation) {
  *orientation = 1;
  switch (decoder) {
    case Decoder::Libpng: return decodePng(bytes);
    case Decoder::Giflib: return decodeGif(bytes);
    case Decoder::Libtiff: return decodeTiff(decodable(bytes, kind, orientation));
    case Decoder::Magick: break;
  }
  return magickPicture(bytes, kind, orientation);
}

// The picture as an image XObject of `output`, stored with Flate; alpha as
// its soft mask.
QPDFObjectHandle imageXObject(QPDF& output, const DecodedPicture& picture) {
  QPDFObjectHandle stream =
      imageStream(output, deflate(picture.samples.data(), picture.samples.size()), "/FlateDecode", picture.width,
                  picture.height, picture.bits, colourSpace(output, picture.components, picture.iccProfile));
  if (!picture.alpha.empty()) {
    QPDFObjectHandle mask = imageStream(output, deflate(picture.alpha.data(), picture.alpha.size()), "/FlateDecode",
                                        picture.width, picture.height, picture.bits,
                                        QPDFObjectHandle::newName("/DeviceGray"));
    stream.getDict().replaceKey("/SMask", mask);
  }
  return stream;
}

RasterImage decodedImage(QPDF& output, const QByteArray& bytes, ContentKind kind) {
  int orientation = 1;
  const DecodedPicture picture = decodePicture(bytes, kind, decoderOf(bytes, kind), &orientation);
  std::pair<double, double> stored(picture.dpiX, picture.dpiY);
  if (kind == ContentKind::Jpeg) {
    if (const std::optional<JpegHeader> header = readJpegHeader(bytes)) {
      stored = storedResolution(*header);
      orientation = header->orientation;
    }
  }
  const PlacingResolution dpi = placingResolution(stored.first, stored.second);
  return RasterImage{imageXObject(output, picture), shownSize(picture.width, picture.height, dpi, orientation),
                     orientation, dpi, picture.complaints};
}

}  // namespace

PlacingResolution placingResolution(double storedX, double storedY) {
  constexpr double kLowest = 10, kHighest = 10000, kLargestRatio = 10;
  PlacingResolution result;
  result.storedX = storedX > 0 && std::isfinite(storedX) ? storedX : 0;
  result.storedY = storedY > 0 && std::isfinite(storedY) ? storedY : 0;
  double x = result.storedX > 0 ? result.storedX : result.storedY;
  double y = result.storedY > 0 ? result.storedY : result.storedX;
  if (!(x > 0)) return result;  // nothing stored
  const bool sensible = x >= kLowest && x <= kHighest && y >= kLowest && y <= kHighest &&
                        std::max(x, y) <= kLargestRatio * std::min(x, y);
  if (!sensible) {
    result.storedMadeNoSense = true;
    return result;
  }
  result.dpiX = x;
  result.dpiY = y;
  return result;
}

bool orientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

QTransform orientationOfUnitSquare(int orientation) {
  // QTransform(m11, m12, m21, m22, dx, dy): x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
  switch (orientation) {
    case 2: return QTransform(-1, 0, 0, 1, 1, 0);    // (1 - x, y)
    case 3: return QTransform(-1, 0, 0, -1, 1, 1);   // (1 - x, 1 - y)
    case 4: return QTransform(1, 0, 0, -1, 0, 1);    // (x, 1 - y)
    case 5: return QTransform(0, 1, 1, 0, 0, 0);     // (y, x)
    case 6: return QTransform(0, 1, -1, 0, 1, 0);    // (1 - y, x)
    case 7: return QTransform(0, -1, -1, 0, 1, 1);   // (1 - y, 1 - x)
    case 8: return QTransform(0, -1, 1, 0, 0, 1);    // (y, 1 - x)
    default: return QTransform();
  }
}

QImage orientedPicture(const QImage& stored, int orientation) {
  // Qt turns clockwise for positive angles (y grows downwards).
  const auto quarter = [&](double degrees) { return stored.transformed(QTransform().rotate(degrees)); };
  switch (orientation) {
    case 2: return stored.mirrored(true, false);
    case 3: return stored.mirrored(true, true);
    case 4: return stored.mirrored(false, true);
    case 5: return quarter(90).mirrored(true, false);
    case 6: return quarter(90);
    case 7: return quarter(90).mirrored(false, true);
    case 8: return quarter(270);
    default: return stored;
  }
}

QTransform imageSpaceToLocal(int orientation, const QSizeF& shownSize) {
  // Image space has its first row at the top of the unit square (y = 1).
  const QTransform rowsDownwards(1, 0, 0, -1, 0, 1);
  return rowsDownwards * orientationOfUnitSquare(orientation) *
         QTransform::fromScale(shownSize.width(), shownSize.height());
}

RasterImage makeRasterImage(QPDF& output, const QByteArray& bytes, ContentKind kind) {
  if (kind == ContentKind::Jpeg) {
    const std::optional<JpegHeader> header = readJpegHeader(bytes);
    if (header && header->bitsPerComponent == 12) {
      throw unsupportedImage(QStringLiteral(
          "チャンネルあたり 12 ビットの JPEG。PDF に入る JPEG は 8 ビットだけで、ここの JPEG デコーダ"
          "（Debian の libjpeg-turbo）も 8 ビットの JPEG しか読めません。8 ビットで保存し直してください"));
    }
    if (header && header->bitsPerComponent == 8 &&
        (header->components == 1 || header->components == 3 || header->components == 4)) {
      // Its bytes go into the PDF as they are, so they must decode whole:
      // a damaged JPEG would pass on a damaged PDF.
      QStringList complaints;
      const Magick::Image info = readImage(bytes, kind, Reading::DecodeWhole, &complaints);
      const auto [storedX, storedY] = storedResolution(*header);
      const PlacingResolution dpi = placingResolution(storedX, storedY);
      QPDFObjectHandle stream =
          imageStream(output, bufferOf(bytes.constData(), size_t(bytes.size())), "/DCTDecode",
                      header->width, header->height, 8, colourSpace(output, header->components, iccProfileOf(info)));
      if (header->components == 4 && header->adobeMarker) {
        // Adobe's CMYK JPEGs store every channel inverted.
        stream.getDict().replaceKey("/Decode", QPDFObjectHandle::parse("[1 0 1 0 1 0 1 0]"));
      }
      // The bytes stay as stored; the placement turns them.
      return RasterImage{stream, shownSize(header->width, header->height, dpi, header->orientation),
                         header->orientation, dpi, complaints};
    }
    // Unusual JPEGs (two channels, say) cannot pass into a PDF as they are: decoded.
  }
  return decodedImage(output, bytes, kind);
}

std::optional<RasterFacts> rasterFacts(const QByteArray& bytes, ContentKind kind) {
  try {
    if (kind == ContentKind::Jpeg) {
      if (const std::optional<JpegHeader> header = readJpegHeader(bytes)) {
        const auto [storedX, storedY] = storedResolution(*header);
        const PlacingResolution dpi = placingResolution(storedX, storedY);
        return RasterFacts{QSize(header->width, header->height), dpi.dpiX, dpi.dpiY, header->orientation};
      }
    }
    int orientation = 1;
    const Decoder decoder = decoderOf(bytes, kind);
    if (decoder != Decoder::Magick) {
      const PictureHeader header = decoder == Decoder::Libpng   ? readPngHeader(bytes)
                                   : decoder == Decoder::Giflib ? readGifHeader(bytes)
                                                                : readTiffHeader(decodable(bytes, kind, &orientation));
      const PlacingResolution dpi = placingResolution(header.dpiX, header.dpiY);
      return RasterFacts{header.pixels, dpi.dpiX, dpi.dpiY, orientation};
    }
    const Magick::Image info = magickImage(bytes, kind, Reading::Headers, &orientation, nullptr);
    const auto [storedX, storedY] = storedResolution(info);
    const PlacingResolution dpi = placingResolution(storedX, storedY);
    return RasterFacts{QSize(int(info.columns()), int(info.rows())), dpi.dpiX, dpi.dpiY, orientation};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<RasterScreenPicture> rasterScreenPicture(const QByteArray& bytes, ContentKind kind,
                                                       QSize fitInto) {
  try {
    int orientation = 1;
    const Decoder decoder = decoderOf(bytes, kind);
    if (decoder != Decoder::Magick) {
      const DecodedPicture decoded = decodePicture(bytes, kind, decoder, &orientation);
      const PlacingResolution dpi = placingResolution(decoded.dpiX, decoded.dpiY);
      const QSize pixels(decoded.width, decoded.height);
      QImage picture = screenImage(decoded);
      if (picture.isNull()) return std::nullopt;
      // Reduced to fit as shown: a quarter turn swaps the sides.
      const QSize shownFit = orientationSwapsSides(orientation) ? fitInto.transposed() : fitInto;
      if (!shownFit.isEmpty() && (pixels.width() > shownFit.width() || pixels.height() > shownFit.height())) {
        picture = picture.scaled(pixels.scaled(shownFit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      }
      return RasterScreenPicture{orientedPicture(picture, orientation),
                                 RasterFacts{pixels, dpi.dpiX, dpi.dpiY, orientation}};
    }
    Magick::Image image = magickImage(bytes, kind, Reading::Decode, &orientation, nullptr);
    const auto [storedX, storedY] = storedResolution(image);
    const PlacingResolution dpi = placingResolution(storedX, storedY);
    const QSize pixels(int(image.columns()), int(image.rows()));
    // Reduced to fit as shown: a quarter turn swaps the sides.
    if (orientationSwapsSides(orientation)) fitInto.transpose();
    if (image.colorSpace() != MagickCore::sRGBColorspace && image.colorSpace() != MagickCore::RGBColorspace) {
      image.colorSpace(MagickCore::sRGBColorspace);  // CMYK, grey, Lab …: shown as RGB
    }
    if (!fitInto.isEmpty() && (pixels.width() > fitInto.width() || pixels.height() > fitInto.height())) {
      const QSize fitted = pixels.scaled(fitInto, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
      Magick::Geometry size(size_t(fitted.width()), size_t(fitted.height()));
      size.aspect(true);  // exactly that size: the proportions are already kept
      image.resize(size);
    }
    const bool alpha = image.matte();
    QImage picture(int(image.columns()), int(image.rows()),
                   alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (picture.isNull()) return std::nullopt;
    // Row by row: a QImage pads its rows to four bytes.
    for (int y = 0; y < picture.height(); ++y) {
      image.write(0, ssize_t(y), size_t(picture.width()), 1, alpha ? "RGBA" : "RGB", MagickCore::CharPixel,
                  picture.scanLine(y));
    }
    return RasterScreenPicture{orientedPicture(picture, orientation),
                               RasterFacts{pixels, dpi.dpiX, dpi.dpiY, orientation}};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace plakato::standin
