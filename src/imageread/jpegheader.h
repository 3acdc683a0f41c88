#pragma once
// The header facts of a JPEG file, read by our own reader: its size,
// components and resolution, and what its bytes need to pass into a PDF
// unchanged.

#include <QByteArray>
#include <QString>
#include <optional>

namespace plakato::imageread {

struct JpegHeader {
  int width = 0;
  int height = 0;
  int components = 0;        // 1 grey, 3 YCbCr/RGB, 4 CMYK/YCCK
  int bitsPerComponent = 0;
  bool adobeMarker = false;  // an Adobe APP14 segment: CMYK data is stored inverted
  double dpiX = 0, dpiY = 0; // from the JFIF segment; 0 when not stored there
  // From the Exif block (its first directory): the orientation, 1 to 8 (1
  // when none is stored), and the resolution, 0 when not stored there.
  int orientation = 1;
  double exifDpiX = 0, exifDpiY = 0;
};

// Walks the JPEG's segments up to the start of the scan. Nothing when the
// bytes are not a JPEG or a segment runs past the end. An Exif block that
// cannot be read counts as none.
std::optional<JpegHeader> readJpegHeader(const QByteArray& data);

}  // namespace plakato::imageread
