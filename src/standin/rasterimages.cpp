#include "standin/rasterimages.h"

#include <Magick++.h>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>

#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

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
  DecodeWhole,   // the pixels, every byte sound: a warning is a failure
};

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
    // A warning still leaves a usable image, but not bytes fit to pass on.
    if (reading == Reading::DecodeWhole) throw std::runtime_error(std::string("the image is damaged: ") + e.what());
  }
  if (image.columns() == 0 || image.rows() == 0) throw std::runtime_error("the image has no pixels");
  return image;
}

// Resolution in dots per inch from what the file stores, 72 where none is.
std::pair<double, double> storedResolution(const Magick::Image& image) {
  double x = image.xResolution(), y = image.yResolution();
  const MagickCore::ResolutionType units = image.resolutionUnits();
  if (units == MagickCore::PixelsPerCentimeterResolution) {
    x *= 2.54;
    y *= 2.54;
  } else if (units != MagickCore::PixelsPerInchResolution) {
    x = y = 0;  // no unit: an aspect ratio at most
  }
  if (!(x > 0) && y > 0) x = y;
  if (!(y > 0) && x > 0) y = x;
  if (!(x > 0) || !std::isfinite(x)) x = 72;
  if (!(y > 0) || !std::isfinite(y)) y = 72;
  return {x, y};
}

QSizeF naturalSize(double widthPx, double heightPx, std::pair<double, double> dpi) {
  return QSizeF(widthPx / dpi.first * kMmPerInch, heightPx / dpi.second * kMmPerInch);
}

// An embedded ICC profile for grey and RGB images (CMYK numbers are kept as
// they are, as the layout application does by default).
QPDFObjectHandle colourSpace(QPDF& output, int components, const Magick::Image& image) {
  const char* device = components == 1 ? "/DeviceGray" : components == 3 ? "/DeviceRGB" : "/DeviceCMYK";
  if (components != 4) {
    const Magick::Blob profile = image.iccColorProfile();
    if (profile.length() > 0) {
      QPDFObjectHandle stream = output.newStream();
      stream.replaceStreamData(
          deflate(static_cast<const unsigned char*>(profile.data()), profile.length()),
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

RasterImage decodedImage(QPDF& output, const QByteArray& bytes, ContentKind kind) {
  Magick::Image image = readImage(bytes, kind, Reading::Decode);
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
    const std::vector<unsigned char> pixels = exportChannels(image, map, bits);
    QPDFObjectHandle stream = imageStream(output, deflate(pixels.data(), pixels.size()), "/FlateDecode",
                                          width, height, bits, colourSpace(output, components, image));
    if (image.matte()) {
      const std::vector<unsigned char> alpha = exportChannels(image, "A", bits);
      QPDFObjectHandle mask = imageStream(output, deflate(alpha.data(), alpha.size()), "/FlateDecode",
                                          width, height, bits, QPDFObjectHandle::newName("/DeviceGray"));
      stream.getDict().replaceKey("/SMask", mask);
    }
    return RasterImage{stream, naturalSize(width, height, storedResolution(image))};
  } catch (const Magick::Error& e) {
    throw std::runtime_error(std::string("cannot read the image's pixels: ") + e.what());
  }
}

}  // namespace

RasterImage makeRasterImage(QPDF& output, const QByteArray& bytes, ContentKind kind) {
  if (kind == ContentKind::Jpeg) {
    const std::optional<JpegHeader> header = readJpegHeader(bytes);
    if (header && header->bitsPerComponent == 8 &&
        (header->components == 1 || header->components == 3 || header->components == 4)) {
      // Its bytes go into the PDF as they are, so they must decode whole:
      // a damaged JPEG would pass on a damaged PDF.
      const Magick::Image info = readImage(bytes, kind, Reading::DecodeWhole);
      std::pair<double, double> dpi{header->dpiX, header->dpiY};
      if (!(dpi.first > 0) || !(dpi.second > 0)) dpi = storedResolution(info);
      QPDFObjectHandle stream =
          imageStream(output, bufferOf(bytes.constData(), size_t(bytes.size())), "/DCTDecode",
                      header->width, header->height, 8, colourSpace(output, header->components, info));
      if (header->components == 4 && header->adobeMarker) {
        // Adobe's CMYK JPEGs store every channel inverted.
        stream.getDict().replaceKey("/Decode", QPDFObjectHandle::parse("[1 0 1 0 1 0 1 0]"));
      }
      return RasterImage{stream, naturalSize(header->width, header->height, dpi)};
    }
    // 12-bit or unusual JPEGs cannot pass into a PDF as they are: decoded.
  }
  return decodedImage(output, bytes, kind);
}

std::optional<RasterFacts> rasterFacts(const QByteArray& bytes, ContentKind kind) {
  try {
    if (kind == ContentKind::Jpeg) {
      const std::optional<JpegHeader> header = readJpegHeader(bytes);
      if (header && header->dpiX > 0 && header->dpiY > 0) {
        return RasterFacts{QSize(header->width, header->height), header->dpiX, header->dpiY};
      }
    }
    const Magick::Image info = readImage(bytes, kind, Reading::Headers);
    const auto [dpiX, dpiY] = storedResolution(info);
    return RasterFacts{QSize(int(info.columns()), int(info.rows())), dpiX, dpiY};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<RasterScreenPicture> rasterScreenPicture(const QByteArray& bytes, ContentKind kind,
                                                       QSize fitInto) {
  try {
    Magick::Image image = readImage(bytes, kind, Reading::Decode);
    const auto [dpiX, dpiY] = storedResolution(image);
    const QSize pixels(int(image.columns()), int(image.rows()));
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
    return RasterScreenPicture{picture, RasterFacts{pixels, dpiX, dpiY}};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace plakato::standin
