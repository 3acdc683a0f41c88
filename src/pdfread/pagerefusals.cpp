#include "pdfread/pagerefusals.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <set>
#include <string>

#include "common/termination.h"
#include "pdfread/annotationappearance.h"
#include "pdfread/fieldreach.h"
#include "common/numbers.h"
#include "pdfread/readingbudget.h"

namespace plakato {

namespace {

qint64 lengthOf(QPDFObjectHandle array) { return array.isArray() ? array.getArrayNItems() : 0; }

// The points a pair of numbers each makes of an array of that length.
qint64 pairs(qint64 numbers) { return (numbers + 1) / 2; }

// The bytes of the first `characters` characters of a text string (UTF-16BE
// or UTF-8 with its byte order mark, else PDFDocEncoding, a byte each):
// each character a code point, a mark too.
qint64 leadingTextBytes(const std::string& text, qint64 characters) {
  const auto size = qint64(text.size());
  const auto byte = [&text](qint64 at) { return static_cast<unsigned char>(text[size_t(at)]); };
  if (size >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
    qint64 at = 2;
    for (qint64 counted = 0; counted < characters && at < size; ++counted) {
      // A high surrogate and its low one are one character.
      at += at + 3 < size && (byte(at) & 0xFC) == 0xD8 ? 4 : 2;
    }
    return std::min(at, size);
  }
  if (size >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
    qint64 at = 3;
    for (qint64 counted = 0; counted < characters && at < size; ++counted) {
      ++at;
      while (at < size && (byte(at) & 0xC0) == 0x80) ++at;  // the bytes that continue it
    }
    return at;
  }
  return std::min(size, characters);
}

// Whether the first `bytes` bytes of a text string hold a character that
// WinAnsiEncoding, the standard fonts' encoding, lacks: the export sets it
// in a font of the system (appearances/text.h). A byte PDFDocEncoding
// leaves undefined, or UTF-8 that does not decode, counts as one.
bool beyondTheStandardFonts(const std::string& text, qint64 bytes) {
  const std::string shown = text.substr(0, size_t(std::clamp<qint64>(bytes, 0, qint64(text.size()))));
  std::string utf8;
  if (QUtil::is_utf16(shown)) {
    utf8 = QUtil::utf16_to_utf8(shown);
  } else if (QUtil::is_explicit_utf8(shown)) {
    utf8 = shown.substr(3);
  } else {
    utf8 = QUtil::pdf_doc_to_utf8(shown);
  }
  std::string encoded;
  return !QUtil::utf8_to_win_ansi(utf8, encoded);
}

// Counts into *cost the first `characters` characters of a text string the
// layout sets.
void countText(const std::string& text, qint64 characters, PageDrawingCost* cost) {
  const qint64 bytes = leadingTextBytes(text, characters);
  cost->textBytes += bytes;
  cost->systemFonts = cost->systemFonts || beyondTheStandardFonts(text, bytes);
}

// Counts into *cost the text a field's layout sets, in letters no narrower
// than kNarrowLetter (fieldreach.h): of its value, no more characters than
// its box shows (valueReach); of a list box, the options of the rows its box
// shows from its top index, each no longer than a row shows; of a combo box
// its value as one line.
void countShownText(QPDFObjectHandle widget, bool choice, PageDrawingCost* cost) {
  QPDF* owner = widget.getOwningQPDF();
  QPDFObjectHandle form = owner ? owner->getRoot().getKey("/AcroForm") : QPDFObjectHandle::newNull();
  const ValueReach reach = valueReach(widget, form, kNarrowLetter);
  QPDFObjectHandle value = inheritedFieldValue(widget, "/V");
  if (!choice) {
    if (value.isString()) countText(value.getStringValue(), reach.characters(), cost);
    return;
  }
  if (inheritedFieldInteger(widget, "/Ff").value_or(0) & kComboFlag) {
    if (value.isArray() && value.getArrayNItems() > 0) value = value.getArrayItem(0);
    if (value.isString()) countText(value.getStringValue(), reach.across, cost);
    return;
  }
  QPDFObjectHandle options = inheritedFieldValue(widget, "/Opt");
  if (!options.isArray()) return;
  const qint64 count = options.getArrayNItems();
  const qint64 first =
      std::clamp<qint64>(inheritedFieldInteger(widget, "/TI").value_or(0), 0, std::max<qint64>(count - 1, 0));
  const qint64 last = first + std::min(reach.lines, count - first);
  for (qint64 index = first; index < last; ++index) {
    if (index % 4096 == 0) stopIfTerminationRequested();
    QPDFObjectHandle option = options.getArrayItem(int(index));
    // [export shown] pairs show their second.
    if (option.isArray() && option.getArrayNItems() > 1) option = option.getArrayItem(1);
    if (option.isString()) countText(option.getStringValue(), reach.across, cost);
  }
}

// The points a text markup draws for each of its quadrilaterals (0: it is
// no text markup).
qint64 pointsPerQuad(const std::string& subtype) {
  if (subtype == "/Highlight") return 8;  // two curves and a line around it
  if (subtype == "/Underline" || subtype == "/StrikeOut") return 2;
  if (subtype == "/Squiggly") return kMostSquiggleStrokes + 1;
  return 0;
}

// The lengths of a mark's arrays as the export reads them (annotation: its
// dictionary).
MarkArrayLengths markArrayLengths(QPDFObjectHandle annotation) {
  MarkArrayLengths lengths;
  lengths.quadPoints = lengthOf(annotation.getKey("/QuadPoints"));
  QPDFObjectHandle paths = annotation.getKey("/InkList");
  const int count = paths.isArray() ? paths.getArrayNItems() : 0;
  for (int index = 0; index < count; ++index) lengths.addInkPath(lengthOf(paths.getArrayItem(index)));
  lengths.vertices = lengthOf(annotation.getKey("/Vertices"));
  lengths.line = lengthOf(annotation.getKey("/L"));
  return lengths;
}

bool drawnKind(const std::string& subtype) {
  static const std::set<std::string> kDrawn{"/Square",   "/Circle",    "/Line",      "/Polygon", "/PolyLine",
                                            "/Ink",      "/Highlight", "/Underline", "/StrikeOut",
                                            "/Squiggly", "/Link",      "/FreeText",  "/Text",    "/Widget"};
  return kDrawn.count(subtype) > 0;
}

}  // namespace

void MarkArrayLengths::addInkPath(qint64 items) {
  ++inkPaths;
  inkItems += items;
  inkPairs += pairs(items);
}

qint64 markPoints(const std::string& subtype, const MarkArrayLengths& lengths, qint64* numbers) {
  const bool any = subtype.empty();
  qint64 points = 0;
  *numbers = 0;
  // A squiggle draws the most of a text markup's quadrilaterals.
  if (const qint64 perQuad = any ? pointsPerQuad("/Squiggly") : pointsPerQuad(subtype); perQuad > 0) {
    *numbers += lengths.quadPoints;
    points += pairs(lengths.quadPoints) + lengths.quadPoints / 8 * perQuad;
  }
  if (any || subtype == "/Ink") {
    // A path of one point is drawn as a dot of two.
    *numbers += lengths.inkItems;
    points += lengths.inkPairs + lengths.inkPaths;
  }
  if (any || subtype == "/Polygon" || subtype == "/PolyLine") {
    *numbers += lengths.vertices;
    points += pairs(lengths.vertices);
  }
  if (any || subtype == "/Line") {
    *numbers += lengths.line;
    points += pairs(lengths.line);
  }
  return points;
}

PageDrawingCost annotationDrawingCost(QPDFObjectHandle annotation, bool fieldsRenewed) {
  PageDrawingCost cost;
  if (!annotation.isDictionary()) return cost;
  QPDFObjectHandle subtype = annotation.getKey("/Subtype");
  if (!subtype.isName() || !prints(annotation)) return cost;
  const std::string name = subtype.getName();
  const bool appearance = !normalAppearance(annotation).isNull();
  const bool drawn = drawnKind(name);
  if (!appearance && !drawn) return cost;  // dropped
  // It prints, with its appearance or drawn: the export flattens it.
  cost.printed = 1;
  if (name == "/Widget") {
    // A text or choice field is drawn with its value where it has no
    // appearance, and every one where the form asks for new appearances;
    // any other field's background and border where it has none.
    QPDFObjectHandle type = inheritedFieldValue(annotation, "/FT");
    const bool valued = type.isNameAndEquals("/Tx") || type.isNameAndEquals("/Ch");
    if (appearance && !(valued && fieldsRenewed)) return cost;
    cost.annotations = 1;
    if (valued) countShownText(annotation, type.isNameAndEquals("/Ch"), &cost);
    return cost;
  }
  // A mark's arrays are read whole, drawn or not.
  qint64 numbers = 0;
  const qint64 points = drawn ? markPoints(name, markArrayLengths(annotation), &numbers) : 0;
  cost.numbers = numbers;
  if (appearance) return cost;
  cost.annotations = 1;
  if (name == "/FreeText") {
    QPDFObjectHandle contents = annotation.getKey("/Contents");
    if (contents.isString()) countText(contents.getStringValue(), qint64(contents.getStringValue().size()), &cost);
  }
  cost.points = points;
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
