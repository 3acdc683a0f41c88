#pragma once
// Raster images as image XObjects of the output, placed at their own
// resolution (72 dpi where the file stores none) and turned or mirrored as
// their orientation (Exif, TIFF) says. JPEG bytes pass into the PDF
// unchanged where a PDF can hold them; the other pictures are decoded by the
// decoder the table of imageread/picturedecoder.h chooses and stored
// losslessly (Flate) at their own bit depth, alpha as a soft mask.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>
#include <QSizeF>
#include <QStringList>
#include <QTransform>

#include "imageread/rasterfacts.h"

namespace plakato::standin {

using imageread::PlacingResolution;

struct RasterImage {
  QPDFObjectHandle image;  // the image XObject in the output, its rows as stored
  QSizeF naturalSize;      // mm as shown (turned), from the pixel size and resolution
  int orientation = 1;
  PlacingResolution resolution;
  // What the decoder complained of while it still read the whole picture:
  // for standard error.
  QStringList complaints;
};

// Maps an image XObject's unit square (its first row at the top) onto the
// graphic's local mm (top-left origin, y down) for an image shown at
// `shownSize` mm with the given orientation.
QTransform imageSpaceToLocal(int orientation, const QSizeF& shownSize);

// The image in `bytes` as an image XObject of `output`. Throws ImageRefusal
// (imageread/imagerefusal.h) when no whole picture can be decoded.
RasterImage makeRasterImage(QPDF& output, const QByteArray& bytes);

}  // namespace plakato::standin
