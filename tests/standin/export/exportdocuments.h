#pragma once
// Documents of the stand-in model built directly for the export tests, and
// ways to look inside an exported PDF's objects.

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>
#include <QImage>
#include <QRectF>
#include <algorithm>
#include <functional>
#include <memory>

#include "standin/document/exporter.h"
#include "standin/document/model.h"
#include "support/fixtures.h"
#include "support/standinapplication.h"

namespace plakato::standin::exporttest {

// A document of `pageCount` pages: facing pages put page 1 alone and then
// pairs; otherwise one page per spread.
inline Document pagesDocument(int pageCount, double width, double height, double bleed,
                              bool facing = false,
                              PageBinding binding = PageBinding::LeftToRight) {
  Document document;
  document.setFacingPages(facing);
  document.setBinding(binding);
  document.setPageSize(width, height);
  document.setBleeds(bleed, bleed, bleed, bleed);
  document.editSpreads().clear();
  int id = 1;
  for (int n = 1; n <= pageCount;) {
    Spread spread;
    spread.id = int(document.spreads().size()) + 1;
    const int inSpread = facing && n > 1 ? std::min(2, pageCount - n + 1) : 1;
    for (int i = 0; i < inSpread; ++i, ++n) spread.pages.append(Page{id++});
    document.editSpreads().append(spread);
  }
  return document;
}

// A document of two-page spreads only, as the spread documents are made.
inline Document spreadsDocument(int spreadCount, double width, double height, double bleed,
                                PageBinding binding = PageBinding::LeftToRight) {
  Document document = pagesDocument(1, width, height, bleed, true, binding);
  document.editSpreads().clear();
  int id = 1;
  for (int s = 0; s < spreadCount; ++s) {
    Spread spread;
    spread.id = s + 1;
    spread.allowPageShuffle = false;
    spread.pages = {Page{id}, Page{id + 1}};
    id += 2;
    document.editSpreads().append(spread);
  }
  return document;
}

// Frame edges as the scripts give them.
inline Bounds edges(double left, double top, double right, double bottom) {
  return Bounds{top, left, bottom, right};
}

inline Frame graphicFrame(int id, const Bounds& bounds, const QString& file, int page,
                          PdfCrop crop = PdfCrop::Pdf, const QList<GraphicOp>& ops = {},
                          bool transparent = false) {
  Frame frame;
  frame.id = id;
  frame.bounds = bounds;
  PlacedGraphic graphic;
  graphic.file = file;
  graphic.page = page;
  graphic.crop = crop;
  graphic.transparentBackground = transparent;
  graphic.ops = ops;
  frame.graphic = graphic;
  return frame;
}

inline Frame captionFrame(int id, const Bounds& bounds, const QString& text, double pointSize,
                          const QString& swatch = QStringLiteral("Black")) {
  Frame frame;
  frame.id = id;
  frame.bounds = bounds;
  frame.text.contents = text;
  frame.text.pointSize = pointSize;
  frame.text.fillSwatch = swatch;
  frame.text.justification = Justification::Center;
  frame.text.verticalJustification = VerticalJustification::Center;
  return frame;
}

inline GraphicOp rotateTo(double degrees) { return {GraphicOp::Kind::RotateTo, degrees, 0}; }
inline GraphicOp scaleXTo(double percent) { return {GraphicOp::Kind::ScaleHorizontalTo, percent, 0}; }
inline GraphicOp scaleYTo(double percent) { return {GraphicOp::Kind::ScaleVerticalTo, percent, 0}; }
inline GraphicOp fitContentToFrame() { return {GraphicOp::Kind::FitContentToFrame, 0, 0}; }
inline GraphicOp fitProportionally() { return {GraphicOp::Kind::FitProportionally, 0, 0}; }
inline GraphicOp centerContent() { return {GraphicOp::Kind::CenterContent, 0, 0}; }
inline GraphicOp moveBy(double x, double y) { return {GraphicOp::Kind::MoveBy, x, y}; }

// Exports and checks the result with qpdf --check; the error text, if any,
// goes to *error, the placed pages the export left out to *leftOut.
inline bool exportDocument(const Document& document, const QString& path, const QString& preset,
                           QString* error = nullptr, QList<plakato::LeftOutPage>* leftOut = nullptr) {
  plakato::testing::StandInApplication application;
  QString why;
  QList<plakato::LeftOutPage> omitted;
  const bool ok = makePdfExporter()->exportPdf(application, document, path, preset, &why, &omitted);
  if (error) *error = why;
  if (leftOut) *leftOut = omitted;
  if (ok) {
    QString check;
    EXPECT_TRUE(plakato::testing::qpdfCheck(path, &check)) << check.toStdString();
  }
  return ok;
}

// The colour of a small square around a point of a page rendered at `dpi`,
// the point given in mm from the page's top-left corner.
inline QColor colourAtMm(const QImage& image, double xMm, double yMm, double dpi) {
  return plakato::testing::sampleColour(image, plakato::testing::mmToPixel(xMm, yMm, dpi), 3);
}

// The extent of what is painted (not white) on a page rendered at `dpi`,
// in mm from the page's top-left corner; empty when nothing is.
inline QRectF paintedExtentMm(const QImage& image, double dpi) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 200 && c.blue() > 200) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  const double mm = 25.4 / dpi;
  return QRectF(left * mm, top * mm, (right + 1 - left) * mm, (bottom + 1 - top) * mm);
}

// A stream's bytes as stored in the file, still encoded.
inline QByteArray rawStreamBytes(QPDFObjectHandle stream) {
  const std::shared_ptr<Buffer> buffer = stream.getRawStreamData();
  return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// Every object of the file for which `match` holds.
inline std::vector<QPDFObjectHandle> objectsWhere(QPDF& pdf,
                                                  const std::function<bool(QPDFObjectHandle)>& match) {
  std::vector<QPDFObjectHandle> found;
  for (QPDFObjectHandle object : pdf.getAllObjects()) {
    if (match(object)) found.push_back(object);
  }
  return found;
}

inline bool isXObject(QPDFObjectHandle object, const char* subtype) {
  return object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals(subtype);
}

inline QRectF boxOf(QPDFPageObjectHelper page, const char* name) {
  QPDFObjectHandle box = page.getObjectHandle().getKey(name);
  if (!box.isRectangle()) return {};
  const auto r = box.getArrayAsRectangle();
  return QRectF(QPointF(r.llx, r.lly), QPointF(r.urx, r.ury)).normalized();
}

inline QRectF mmRect(double left, double top, double width, double height) {
  return QRectF(left, top, width, height);
}

// A region given in mm on a rendered page, in pixels.
inline QRectF pixelRect(const QRectF& mm, double dpi) {
  const double f = dpi / 25.4;
  return QRectF(mm.left() * f, mm.top() * f, mm.width() * f, mm.height() * f);
}

}  // namespace plakato::standin::exporttest
