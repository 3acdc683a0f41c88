#include "pdfread/pagerefusals.h"

#include <string>

#include "common/termination.h"
#include "pdfread/annotationappearance.h"
#include "common/numbers.h"
#include "pdfread/readingbudget.h"

namespace plakato {

namespace {

qint64 lengthOf(QPDFObjectHandle array) { return array.isArray() ? array.getArrayNItems() : 0; }

// The points a pair of numbers each makes of an array of that length.
qint64 pairs(qint64 numbers) { return (numbers + 1) / 2; }

// The points a text markup draws for each of its quadrilaterals (0: it is
// no text markup).
qint64 pointsPerQuad(const std::string& subtype) {
  if (subtype == "/Highlight") return 8;  // two curves and a line around it
  if (subtype == "/Underline" || subtype == "/StrikeOut") return 2;
  if (subtype == "/Squiggly") return kMostSquiggleStrokes + 1;
  return 0;
}

// What the export would draw for one annotation: nothing unless it prints
// without an appearance, which is looked at before any of its arrays is
// read.
qint64 pointsDrawnFor(QPDFObjectHandle annotation) {
  QPDFObjectHandle subtype = annotation.getKey("/Subtype");
  if (!subtype.isName()) return 0;
  const std::string name = subtype.getName();
  const qint64 perQuad = pointsPerQuad(name);
  const bool pointByPoint =
      perQuad > 0 || name == "/Ink" || name == "/Polygon" || name == "/PolyLine" || name == "/Line";
  if (!pointByPoint || !prints(annotation) || !normalAppearance(annotation).isNull()) return 0;
  if (perQuad > 0) {
    const qint64 numbers = lengthOf(annotation.getKey("/QuadPoints"));
    return pairs(numbers) + numbers / 8 * perQuad;
  }
  if (name == "/Ink") {
    QPDFObjectHandle paths = annotation.getKey("/InkList");
    const int count = paths.isArray() ? paths.getArrayNItems() : 0;
    qint64 points = 0;
    // A path of one point is drawn as a dot of two.
    for (int index = 0; index < count; ++index) points += pairs(lengthOf(paths.getArrayItem(index))) + 1;
    return points;
  }
  if (name == "/Polygon" || name == "/PolyLine") return pairs(lengthOf(annotation.getKey("/Vertices")));
  if (name == "/Line") return pairs(lengthOf(annotation.getKey("/L")));
  return 0;
}

}  // namespace

int listedAnnotations(QPDFObjectHandle page) {
  QPDFObjectHandle annotations = page.getKey("/Annots");
  return annotations.isArray() ? annotations.getArrayNItems() : 0;
}

qint64 drawnAnnotationPoints(QPDFObjectHandle page) {
  QPDFObjectHandle annotations = page.getKey("/Annots");
  const int count = annotations.isArray() ? annotations.getArrayNItems() : 0;
  qint64 points = 0;
  for (int index = 0; index < count; ++index) {
    stopIfTerminationRequested();
    QPDFObjectHandle annotation = annotations.getArrayItem(index);
    if (annotation.isDictionary()) points += pointsDrawnFor(annotation);
  }
  return points;
}

QString brokenPageObjectReason(QPDFObjectHandle read) {
  return QStringLiteral("ページのオブジェクトが壊れています（%1 として読めます）")
      .arg(QString::fromLatin1(read.getTypeName()));
}

QString tooManyAnnotationsReason(int listed) {
  return QStringLiteral("注釈が多すぎます（%1 個あり、1 ページに %2 個までです）").arg(groupedNumber(listed), groupedNumber(kMostAnnotationsOnAPage));
}

QString pageBeyondTheFileReason(qint64 pages) {
  return QStringLiteral("そのページがありません（このファイルは %1 ページです）").arg(groupedNumber(pages));
}

QString tooMuchDrawingReason(qint64 drawn) {
  return QStringLiteral("外観のない注釈の図形が大きすぎます（描くと %1 点になり、1 ページに %2 点までです）")
      .arg(groupedNumber(drawn), groupedNumber(kMostDrawnPointsOnAPage));
}

QString contentTooLargeReason() {
  return QStringLiteral("ページの内容が大きすぎます（展開すると %1 MB を超えます）").arg(groupedNumber(kMostDecodedContentBytes >> 20));
}

}  // namespace plakato
