#pragma once
// Caption texts as real PDF text: QPdfWriter and QPainter set every caption of
// an export on a page of its own, in one PDF, so the Japanese font is
// embedded once as a subset shared by all captions. Needs a QGuiApplication.

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

#include "standin/document/model.h"

namespace plakato::standin {

struct CaptionText {
  QString contents;
  double pointSize = 12;
  QSizeF frameSize;  // mm
  Justification justification = Justification::Center;
  VerticalJustification verticalJustification = VerticalJustification::Center;
};

// The font family captions are set in: IPA Gothic when it can be loaded.
QString captionFontFamily();

// Writes one page per caption to `path`. boxes->at(i) is the frame of caption
// i in its page's user space (points, y up): the region to place. False with
// *error when there is no GUI application or the file cannot be written.
bool writeCaptionSheet(const QString& path, const std::vector<CaptionText>& captions,
                       std::vector<QRectF>* boxes, QString* error);

}  // namespace plakato::standin
