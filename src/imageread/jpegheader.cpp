/*
 * Finds a JPEG's header facts by walking its marker segments from the start-of-image marker up to
 * the first start of scan or end of image, without decoding pixels. Each segment's length is
 * checked against the data before its body is read, and any malformed structure yields nothing
 * rather than partial facts.
 */
#include "imageread/jpegheader.h"

#include "imageread/tifftags.h"

namespace plakato::imageread {

namespace {

bool startsWith(const QByteArray& data, const char* prefix, int length) {
  return data.size() >= length && std::equal(prefix, prefix + length, data.constData());
}

// The caller ensures i + 1 lies inside d.
int u16(const QByteArray& d, qsizetype i) {
  return (static_cast<unsigned char>(d[i]) << 8) | static_cast<unsigned char>(d[i + 1]);
}

bool isStartOfFrame(int marker) {
  // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

std::optional<JpegHeader> readJpegHeader(const QByteArray& d) {
  if (!startsWith(d, "\xFF\xD8", 2)) return std::nullopt;
  JpegHeader header;
  bool haveFrame = false;
  bool haveExif = false;  // the first Exif block counts
  qsizetype i = 2;
  while (i < d.size()) {
    if (static_cast<unsigned char>(d[i]) != 0xFF) return std::nullopt;
    while (i < d.size() && static_cast<unsigned char>(d[i]) == 0xFF) ++i;  // fill bytes
    if (i >= d.size()) return std::nullopt;
    const int marker = static_cast<unsigned char>(d[i++]);
    // TEM and RST0 to RST7 carry no length field.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9) break;                                             // end of image
    if (i + 2 > d.size()) return std::nullopt;
    const int length = u16(d, i);
    // The length counts its own two bytes: a length of 16 at i spans bytes i to i + 15, with a
    // 14-byte body from i + 2.
    if (length < 2 || i + length > d.size()) return std::nullopt;
    const qsizetype body = i + 2;
    const int bodyLength = length - 2;
    if (isStartOfFrame(marker)) {
      // A later frame marker overwrites an earlier one's values.
      if (bodyLength < 6) return std::nullopt;
      header.bitsPerComponent = static_cast<unsigned char>(d[body]);
      header.height = u16(d, body + 1);
      header.width = u16(d, body + 3);
      header.components = static_cast<unsigned char>(d[body + 5]);
      haveFrame = true;
    } else if (marker == 0xE0 && bodyLength >= 12 && d.mid(body, 5) == QByteArray("JFIF\0", 5)) {
      const int units = static_cast<unsigned char>(d[body + 7]);
      const int x = u16(d, body + 8), y = u16(d, body + 10);
      // Units 0 give only an aspect ratio and leave the dpi at 0; units 2 are per centimetre, so
      // 118 becomes 299.72 dpi.
      if (x > 0 && y > 0 && (units == 1 || units == 2)) {
        const double perInch = units == 1 ? 1.0 : 2.54;
        header.dpiX = x * perInch;
        header.dpiY = y * perInch;
      }
    } else if (marker == 0xE1 && !haveExif && bodyLength >= 6 && d.mid(body, 6) == QByteArray("Exif\0\0", 6)) {
      haveExif = true;
      if (const std::optional<TiffTags> tags = readTiffTags(d.mid(body + 6, bodyLength - 6))) {
        header.orientation = tags->orientation;
        header.exifDpiX = dotsPerInch(tags->xResolution, tags->resolutionUnit);
        header.exifDpiY = dotsPerInch(tags->yResolution, tags->resolutionUnit);
      }
    } else if (marker == 0xEE && bodyLength >= 5 && d.mid(body, 5) == "Adobe") {
      header.adobeMarker = true;
    } else if (marker == 0xDA) {
      break;  // start of scan: the headers are done
    }
    i += length;
  }
  // No frame, or a zero width or height, counts as unreadable.
  if (!haveFrame || header.width <= 0 || header.height <= 0) return std::nullopt;
  return header;
}

}  // namespace plakato::imageread
