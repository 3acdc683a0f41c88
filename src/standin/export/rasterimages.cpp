#include "standin/export/rasterimages.h"

#include <Magick++.h>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "standin/export/tifftags.h"
#include "standin/export/tiffdecoder.h"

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

std::shared_ptr<Buffer> deflate(const unsigned char* data, size_t size) {
  Pl_Buffer collected("deflated");
  Pl_Flate flate("deflate", &collected, Pl_Flate::a_deflate);
  flate.write(data, size);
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

// Reads an image from memory with the coder chosen by its first bytes: no
// file name ever reaches the decoder, so nothing in a name can pick a coder.
Magick::Image readImage(const QByteArray& bytes, ContentKind kind, Reading reading) {
  initialiseMagick();
  const char* coder = coderName(kind);
  if (!coder) throw std::runtime_error("not a raster image");
  Magick::Blob blob(bytes.constData(), size_t(bytes.size()));
  Magick::Image image;
  // Warnings (corrupt data, a premature end) are thrown only when asked for.
  image.quiet(reading != Reading::DecodeWhole);
  image.magick(coder);
  image.subImage(0);  // the first image: for PSD the merged composite
  image.subRange(1);
  try {
    if (reading == Reading::Headers) {
      image.ping(blob);
    } else {
      image.read(blob);
    }
  } catch (const Magick::Error& e) {
    throw std::runtime_error(std::string("cannot decode the image: ") + e.what());
  } catch (const Magick::Warning& e) {
    // A warning still leaves a usable image; but bytes whose picture is
    // damaged are not fit to pass on.
    if (reading == Reading::DecodeWhole) {
      if (const Magick::Exception* damage = pictureDamage(e)) {
        throw std::runtime_error(std::string("the image is damaged: ") + damage->what());
      }
    }
  }
  if (image.columns() == 0 || image.rows() == 0) throw std::runtime_error("the image has no pixels");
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

// A JPEG's resolution as layout programs take it: the JFIF density, else the
// Exif resolution; 0 where neither stores one.
std::pair<double, double> storedResolution(const JpegHeader& header) {
  if (header.dpiX > 0 && header.dpiY > 0) return {header.dpiX, header.dpiY};
  return {header.exifDpiX, header.exifDpiY};
}

// The size in mm as shown: the stored size, its sides swapped when the
// orientation turns it a quarter.
QSizeF shownSize(double widthPx, double heightPx, const PlacingResolution& dpi, int orientation) {
  const QSizeF stored(widthPx / dpi.dpiX * kMmPerInch, heightPx / dpi.dpiY * kMmPerInch);
  return orientationSwapsSides(orientation) ? stored.transposed() : stored;
}

// The bytes for the decoder (bytesForDecoding) and the orientation a TIFF
// held; 1 for the other kinds.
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

// An embedded ICC profile for grey and RGB images (CMYK numbers are kept as
// they are, as the layout application does by default).
QPDFObjectHandle colourSpace(QPDF& output, int components, const void* profile, size_t profileLength) {
  const char* device = components == 1 ? "/DeviceGray" : components == 3 ? "/DeviceRGB" : "/DeviceCMYK";
  if (components != 4) {
    if (profileLength > 0) {
      QPDFObjectHandle stream = output.newStream();
      stream.replaceStreamData(deflate(static_cast<const unsigned char*>(profile), profileLength),
                               QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
      stream.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(components));
      stream.getDict().replaceKey("/Alternate", QPDFObjectHandle::newName(device));
      auto array = QPDFObjectHandle::newArray();
      array.appendItem(QPDFObjectHandle::newName("/ICCBased"));
      array.appendItem(stream);
      return array;
    }
  }
  return QPDFObjectHandle::newName(device);
}

QPDFObjectHandle colourSpace(QPDF& output, int components, const Magick::Image& image) {
  const Magick::Blob profile = image.iccColorProfile();
  return colourSpace(output, components, profile.data(), profile.length());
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

// Decoded samples as a Flate image XObject, the alpha as its soft mask.
RasterImage losslessImage(QPDF& output, const std::vector<unsigned char>& pixels,
                          const std::vector<unsigned char>& alpha, int width, int height, int bits,
                          QPDFObjectHandle space, std::pair<double, double> stored, int orientation) {
  QPDFObjectHandle stream =
      imageStream(output, deflate(pixels.data(), pixels.size()), "/FlateDecode", width, height, bits, space);
  if (!alpha.empty()) {
    QPDFObjectHandle mask = imageStream(output, deflate(alpha.data(), alpha.size()), "/FlateDecode", width,
                                        height, bits, QPDFObjectHandle::newName("/DeviceGray"));
    stream.getDict().replaceKey("/SMask", mask);
  }
  const PlacingResolution dpi = placingResolution(stored.first, stored.second);
  return RasterImage{stream, shownSize(width, height, dpi, orientation), orientation, dpi};
}

RasterImage decodedImage(QPDF& output, const QByteArray& bytes, ContentKind kind) {
  int orientation = 1;
  const QByteArray decoderBytes = decodable(bytes, kind, &orientation);
  if (kind == ContentKind::Tiff && libtiffVariant(decoderBytes)) {
    const DecodedTiff tiff = decodeTiff(decoderBytes);
    return losslessImage(output, tiff.samples, tiff.alpha, tiff.width, tiff.height, tiff.bits,
                         colourSpace(output, tiff.components, tiff.iccProfile.constData(), size_t(tiff.iccProfile.size())),
                         {tiff.storedDpiX, tiff.storedDpiY}, orientation);
  }
  Magick::Image image = readImage(decoderBytes, kind, Reading::Decode);
  std::pair<double, double> stored = storedResolution(image);
  if (kind == ContentKind::Jpeg) {
    if (const std::optional<JpegHeader> header = readJpegHeader(bytes)) {
      stored = storedResolution(*header);
      orientation = header->orientation;
    }
  }
  int components = 3;
  const char* map = "RGB";
  if (image.colorSpace() == MagickCore::CMYKColorspace) {
    components = 4;
    map = "CMYK";
  } else if (image.colorSpace() == MagickCore::GRAYColorspace) {
    components = 1;
    map = "R";
  } else if (image.colorSpace() != MagickCore::sRGBColorspace &&
             image.colorSpace() != MagickCore::RGBColorspace) {
    image.colorSpace(MagickCore::sRGBColorspace);  // Lab, YCbCr ...: as RGB
  }
  const int bits = image.depth() > 8 ? 16 : 8;
  const int width = int(image.columns()), height = int(image.rows());
  try {
    std::vector<unsigned char> pixels = exportChannels(image, map, bits), alpha;
    if (image.matte()) alpha = exportChannels(image, "A", bits);
    return losslessImage(output, pixels, alpha, width, height, bits, colourSpace(output, components, image),
                         stored, orientation);
  } catch (const Magick::Error& e) {
    throw std::runtime_error(std::string("cannot read the image's pixels: ") + e.what());
  }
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

QByteArray bytesForDecoding(const QByteArray& bytes, ContentKind kind) {
  int orientation = 1;
  return decodable(bytes, kind, &orientation);
}

RasterImage makeRasterImage(QPDF& output, const QByteArray& bytes, ContentKind kind) {
  if (kind == ContentKind::Jpeg) {
    const std::optional<JpegHeader> header = readJpegHeader(bytes);
    if (header && header->bitsPerComponent == 12) {
      throw std::runtime_error(
          "12-bit JPEG: PDF carries only 8-bit JPEG data, and the JPEG decoder here (Debian's libjpeg-turbo) "
          "reads only 8-bit JPEGs; save the picture with 8 bits per channel");
    }
    if (header && header->bitsPerComponent == 8 &&
        (header->components == 1 || header->components == 3 || header->components == 4)) {
      // Its bytes go into the PDF as they are, so they must decode whole:
      // a damaged JPEG would pass on a damaged PDF.
      const Magick::Image info = readImage(bytes, kind, Reading::DecodeWhole);
      const auto [storedX, storedY] = storedResolution(*header);
      const PlacingResolution dpi = placingResolution(storedX, storedY);
      QPDFObjectHandle stream =
          imageStream(output, bufferOf(bytes.constData(), size_t(bytes.size())), "/DCTDecode",
                      header->width, header->height, 8, colourSpace(output, header->components, info));
      if (header->components == 4 && header->adobeMarker) {
        // Adobe's CMYK JPEGs store every channel inverted.
        stream.getDict().replaceKey("/Decode", QPDFObjectHandle::parse("[1 0 1 0 1 0 1 0]"));
      }
      // The bytes stay as stored; the placement turns them.
      return RasterImage{stream, shownSize(header->width, header->height, dpi, header->orientation),
                         header->orientation, dpi};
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
    const QByteArray decoderBytes = decodable(bytes, kind, &orientation);
    if (kind == ContentKind::Tiff && libtiffVariant(decoderBytes)) {
      const std::optional<TiffFacts> facts = readTiffFacts(decoderBytes);
      if (!facts) return std::nullopt;
      const PlacingResolution dpi = placingResolution(facts->storedDpiX, facts->storedDpiY);
      return RasterFacts{facts->pixels, dpi.dpiX, dpi.dpiY, orientation};
    }
    const Magick::Image info = readImage(decoderBytes, kind, Reading::Headers);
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
    const QByteArray decoderBytes = decodable(bytes, kind, &orientation);
    // A TIFF as libtiff shows it, where it can, reduced by Qt.
    if (kind == ContentKind::Tiff) {
      if (std::optional<TiffScreenPicture> tiff = tiffScreenPicture(decoderBytes)) {
        const QSize pixels = tiff->picture.size();
        const QSize shownFit = orientationSwapsSides(orientation) ? fitInto.transposed() : fitInto;
        if (!shownFit.isEmpty() && (pixels.width() > shownFit.width() || pixels.height() > shownFit.height())) {
          tiff->picture = tiff->picture.scaled(pixels.scaled(shownFit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)),
                                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        const PlacingResolution dpi = placingResolution(tiff->storedDpiX, tiff->storedDpiY);
        return RasterScreenPicture{orientedPicture(tiff->picture, orientation),
                                   RasterFacts{pixels, dpi.dpiX, dpi.dpiY, orientation}};
      }
    }
    Magick::Image image = readImage(decoderBytes, kind, Reading::Decode);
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
