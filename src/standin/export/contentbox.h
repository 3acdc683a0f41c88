#pragma once
// The bounding box of what a PDF page paints, for the two "content" crops:
// the pages are rendered with poppler without paper, so every painted pixel
// counts (white marks too), and the extent of painted pixels is turned back
// into page coordinates. The whole MediaBox is looked at, not only the
// CropBox. Precision: one rendering pixel (at most 1/150 inch).

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QRectF>
#include <QString>
#include <map>
#include <vector>

namespace plakato::standin {

// Page index (0-based) -> painted extent in user space points. Pages that
// paint nothing are left out. `sourcePages` is the source's page list, as
// read once for the export. `printedAnnotations` holds the form of the
// printed annotations of each page that has any (annotationflattening.h),
// which counts as painted too. `allLayers` counts hidden optional content
// too; otherwise the document's default layer visibility applies.
// `workFolder` receives a temporary PDF of the pages. Throws std::exception
// on failure.
std::map<int, QRectF> measureContentBoxes(QPDF& source, const std::vector<QPDFPageObjectHelper>& sourcePages,
                                          const std::vector<int>& pageIndexes,
                                          const std::map<int, QPDFObjectHandle>& printedAnnotations,
                                          bool allLayers, const QString& workFolder);

}  // namespace plakato::standin
