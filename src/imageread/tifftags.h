#pragma once
// The few tags of a TIFF structure's first directory that placing an image
// needs: its orientation and its resolution. A TIFF file is such a structure
// (classic TIFF or BigTIFF), and so is the Exif block of a JPEG file.

#include <QByteArray>
#include <optional>

namespace plakato::imageread {

struct TiffTags {
  // How the stored rows and columns are to be shown, 1 to 8 as Exif and TIFF
  // number it; 1 (as stored) when the tag is missing or out of range.
  int orientation = 1;
  // Where the orientation's value lies in the bytes read; -1 when the tag
  // is missing or not a single SHORT stored in its entry.
  qsizetype orientationOffset = -1;
  double xResolution = 0;  // 0 when not stored
  double yResolution = 0;
  int resolutionUnit = 2;  // 1 no unit, 2 inch (the default), 3 centimetre
};

// Reads the first directory of the TIFF structure in `data`. Nothing when the
// bytes are not one or the directory runs past their end.
std::optional<TiffTags> readTiffTags(const QByteArray& data);

// A resolution in dots per inch from a stored value and unit; 0 when no
// value is stored or the unit is none (the values then say the pixels'
// proportions only).
double dotsPerInch(double value, int unit);

}  // namespace plakato::imageread
