#include "pdfread/pagerefusals.h"

#include <set>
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

// The bytes of the text strings of a value: a string, or an array of them
// (a list box's selections, its options as strings or [export shown] pairs).
qint64 textBytesOf(QPDFObjectHandle value) {
  if (value.isString()) return qint64(value.getStringValue().size());
  if (!value.isArray()) return 0;
  qint64 bytes = 0;
  const int count = value.getArrayNItems();
  for (int index = 0; index < count; ++index) {
    if (index % 4096 == 0) stopIfTerminationRequested();
    QPDFObjectHandle item = value.getArrayItem(index);
    if (item.isString()) {
      bytes += qint64(item.getStringValue().size());
    } else if (item.isArray() && item.getArrayNItems() > 1 && item.getArrayItem(1).isString()) {
      bytes += qint64(item.getArrayItem(1).getStringValue().size());
    }
  }
  return bytes;
}

// The points a mark drawn point by point draws (subtype: its /Subtype),
// and the numbers of its arrays they come from.
qint64 pointsDrawnFor(QPDFObjectHandle annotation, const std::string& subtype, qint64* numbers) {
  if (const qint64 perQuad = pointsPerQuad(subtype); perQuad > 0) {
    *numbers = lengthOf(annotation.getKey("/QuadPoints"));
    return pairs(*numbers) + *numbers / 8 * perQuad;
  }
  if (subtype == "/Ink") {
    QPDFObjectHandle paths = annotation.getKey("/InkList");
    const int count = paths.isArray() ? paths.getArrayNItems() : 0;
    qint64 points = 0;
    for (int index = 0; index < count; ++index) {
      const qint64 path = lengthOf(paths.getArrayItem(index));
      *numbers += path;
      // A path of one point is drawn as a dot of two.
      points += pairs(path) + 1;
    }
    return points;
  }
  const char* key = subtype == "/Polygon" || subtype == "/PolyLine" ? "/Vertices" : subtype == "/Line" ? "/L" : nullptr;
  if (!key) return 0;
  *numbers = lengthOf(annotation.getKey(key));
  return pairs(*numbers);
}

bool drawnKind(const std::string& subtype) {
  static const std::set<std::string> kDrawn{"/Square",   "/Circle",    "/Line",      "/Polygon", "/PolyLine",
                                            "/Ink",      "/Highlight", "/Underline", "/StrikeOut",
                                            "/Squiggly", "/Link",      "/FreeText",  "/Text",    "/Widget"};
  return kDrawn.count(subtype) > 0;
}

}  // namespace

PageDrawingCost annotationDrawingCost(QPDFObjectHandle annotation, bool fieldsRenewed) {
  PageDrawingCost cost;
  if (!annotation.isDictionary()) return cost;
  QPDFObjectHandle subtype = annotation.getKey("/Subtype");
  if (!subtype.isName() || !drawnKind(subtype.getName()) || !prints(annotation)) return cost;
  const std::string name = subtype.getName();
  const bool appearance = !normalAppearance(annotation).isNull();
  if (name == "/Widget") {
    // A text or choice field is drawn with its value where it has no
    // appearance, and every one where the form asks for new appearances;
    // any other field's background and border where it has none.
    QPDFObjectHandle type = inheritedFieldValue(annotation, "/FT");
    const bool valued = type.isNameAndEquals("/Tx") || type.isNameAndEquals("/Ch");
    if (appearance && !(valued && fieldsRenewed)) return cost;
    cost.annotations = 1;
    if (valued) {
      cost.textBytes = textBytesOf(inheritedFieldValue(annotation, "/V"));
      if (type.isNameAndEquals("/Ch")) cost.textBytes += textBytesOf(inheritedFieldValue(annotation, "/Opt"));
    }
    return cost;
  }
  if (appearance) return cost;
  cost.annotations = 1;
  if (name == "/FreeText") cost.textBytes = textBytesOf(annotation.getKey("/Contents"));
  cost.points = pointsDrawnFor(annotation, name, &cost.numbers);
  return cost;
}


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
    points += annotationDrawingCost(annotation, false).points;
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

QString tooMuchDrawingInTheFileReason(qint64 drawn) {
  return QStringLiteral("外観のない注釈の図形がファイル全体で大きすぎます（ここまでで描くと %1 点になり、1 つのファイルで %2 点までです）")
      .arg(groupedNumber(drawn), groupedNumber(kMostDrawnPointsInAFile));
}

QString contentTooLargeReason() {
  return QStringLiteral("ページの内容が大きすぎます（展開すると %1 MB を超えます）").arg(groupedNumber(kMostDecodedContentBytes >> 20));
}

}  // namespace plakato
