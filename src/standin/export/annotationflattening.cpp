#include "standin/export/annotationflattening.h"

#include <qpdf/Constants.h>

#include <QRectF>
#include <QTransform>
#include <string>

#include "appearances/drawing.h"
#include "standin/export/pdfpageform.h"

namespace plakato::standin {

using namespace appearance;

namespace {

std::optional<QTransform> matrixOf(QPDFObjectHandle array) {
  const std::optional<std::vector<double>> values = numbersOf(array);
  if (!values || values->size() != 6) return std::nullopt;
  const std::vector<double>& m = *values;
  return QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

// A quarter, half or three quarters turn counter-clockwise.
QTransform turn(int degrees) {
  switch (degrees) {
    case 90: return QTransform(0, 1, -1, 0, 0, 0);
    case 180: return QTransform(-1, 0, 0, -1, 0, 0);
    case 270: return QTransform(0, -1, 1, 0, 0, 0);
    default: return QTransform();
  }
}

// Where an appearance is drawn on the page: the matrix that takes its form
// space, after its own /Matrix, onto the annotation's rectangle. Nothing
// when its box or the rectangle has no area.
std::optional<QTransform> placement(QPDFObjectHandle annotation, QPDFObjectHandle appearance, int rotation) {
  QPDFObjectHandle dict = appearance.getDict();
  const std::optional<QRectF> box = pdfRectangle(dict.getKey("/BBox"));
  std::optional<QRectF> rect = pdfRectangle(annotation.getKey("/Rect"));
  if (!box || !rect) return std::nullopt;
  QTransform matrix = matrixOf(dict.getKey("/Matrix")).value_or(QTransform());
  QPDFObjectHandle flags = annotation.getKey("/F");
  const bool upright = rotation != 0 && flags.isInteger() && (flags.getIntValue() & an_no_rotate);
  if (upright) {
    // Turned as the page is turned, about the rectangle's top-left corner
    // (x left, y its larger one), in the turned space's terms.
    matrix = matrix * turn(rotation);
    const double left = rect->left(), top = rect->bottom(), w = rect->width(), h = rect->height();
    switch (rotation) {
      case 90: rect = QRectF(left, top, h, w); break;
      case 180: rect = QRectF(left - w, top, w, h); break;
      case 270: rect = QRectF(left - h, top - w, h, w); break;
      default: break;
    }
  }
  const QRectF transformed = matrix.mapRect(*box);
  if (transformed.width() <= 0 || transformed.height() <= 0 || rect->width() <= 0 || rect->height() <= 0) {
    return std::nullopt;
  }
  QTransform fit = QTransform::fromTranslate(-transformed.left(), -transformed.top()) *
                   QTransform::fromScale(rect->width() / transformed.width(), rect->height() / transformed.height()) *
                   QTransform::fromTranslate(rect->left(), rect->top());
  if (upright) fit = turn(rotation) * fit;
  return fit;
}

// A widget's appearance takes what its resources lack from the field's
// /DR, else the form's, as the readers find a field's fonts.
void addFieldResources(QPDFObjectHandle widget, QPDFObjectHandle appearance, QPDFObjectHandle form) {
  QPDFObjectHandle defaults = inheritedFieldValue(widget, "/DR");
  if (!defaults.isDictionary() && form.isDictionary()) defaults = form.getKey("/DR");
  if (!defaults.isDictionary()) return;
  QPDFObjectHandle dict = appearance.getDict();
  QPDFObjectHandle resources = dict.getKey("/Resources");
  if (!resources.isDictionary() || resources.isIndirect()) {
    // Another appearance may share it: this one gets a copy.
    resources = resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Resources", resources);
  }
  resources.mergeResources(defaults);
}

}  // namespace

QPDFObjectHandle printedAnnotations(QPDF& pdf, QPDFPageObjectHelper page, const CheckPoint& checkPoint) {
  QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
  if (!annotations.isArray()) return QPDFObjectHandle::newNull();
  QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
  const int rotation = pageRotation(page);
  QPDFObjectHandle appearances = QPDFObjectHandle::newDictionary();
  std::string content;
  int drawn = 0;
  const QPDFObjectHandle formName = QPDFObjectHandle::newName("/Form");
  for (QPDFObjectHandle annotation : annotations.aitems()) {
    if (checkPoint) checkPoint();  // a page may hold tens of thousands
    if (!annotation.isDictionary() || !prints(annotation)) continue;
    QPDFObjectHandle appearance = normalAppearance(annotation);
    if (appearance.isNull()) continue;
    const std::optional<QTransform> matrix = placement(annotation, appearance, rotation);
    if (!matrix) continue;
    QPDFObjectHandle dict = appearance.getDict();
    if (!dict.getKey("/Subtype").isNameAndEquals("/Form")) dict.replaceKey("/Subtype", formName);
    if (annotation.getKey("/Subtype").isNameAndEquals("/Widget")) addFieldResources(annotation, appearance, form);
    const std::string name = "/A" + std::to_string(++drawn);
    appearances.replaceKey(name, appearance);
    content += "q ";
    // Six decimals: an appearance's box may be scaled a thousandfold.
    for (double value : {matrix->m11(), matrix->m12(), matrix->m21(), matrix->m22(), matrix->dx(), matrix->dy()}) {
      content += pdfRealText(value, 6) + ' ';
    }
    content += "cm " + name + " Do Q\n";
  }
  if (drawn == 0) return QPDFObjectHandle::newNull();
  QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
  resources.replaceKey("/XObject", appearances);
  return formXObject(pdf, content, pageMediaBox(page), resources);
}

}  // namespace plakato::standin
