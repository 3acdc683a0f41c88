/*
 * Writes the AppleScript text for each operation of the page-layout application. Each compose
 * function that takes numbers first checks them with refuseNonFinite, then sets script variables
 * from the request and wraps the work in a try whose trap answers true or false; the two queries
 * have no trap and return their result. Text from outside enters only through
 * appleScriptStringLiteral, numbers only through formatNumber or countText.
 */
#include "indesign/scripttexts.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "common/numbers.h"

namespace plakato {

namespace {

constexpr QChar kCarriageReturn = QChar(13);

// A number that enters a script, with its text written once.
struct NumberValue {
  const char* variable;  // the script variable it sets
  const char* meaning;   // what it is, for the refusal
  double value;
};

// The refusal for the first number that is not finite, in argument order;
// nothing when every number is. Infinity and NaN have no plain decimal text,
// so no script may receive them. The refusal has the form of a failing
// compile, so the builders show it like any other failing reply.
std::optional<QString> refuseNonFinite(std::initializer_list<NumberValue> values) {
  // Checks in argument order, so a NaN width together with an infinite height gives the refusal
  // for w1 alone; the number's text is quoted as a string literal.
  for (const NumberValue& v : values) {
    if (std::isfinite(v.value)) continue;
    return QStringLiteral(
               "Compile error: -2741\nDetails: Expected a plain decimal number for %1 (%2) but found %3.")
        .arg(QLatin1String(v.variable), QLatin1String(v.meaning),
             appleScriptStringLiteral(formatNumber(v.value)));
  }
  return std::nullopt;
}

// A count or a page number: whole by its type, written as every number is.
QString countText(std::int64_t value) { return formatNumber(double(value)); }

// The binding as the spread document's script tests it: 0 left to right.
QString bindingNumber(BindingSide binding) {
  // The spread script compares its toji variable with 0, so Left gives 0 and any other side 1.
  return binding == BindingSide::Left ? QStringLiteral("0") : QStringLiteral("1");
}

// A refused script has an empty source and the refusal as its second field.
ComposedScript refused(const QString& refusal) { return ComposedScript{QString(), refusal}; }

ComposedScript joined(const QStringList& lines) {
  return ComposedScript{lines.join(kCarriageReturn), QString()};
}

QString tellApplication(const QString& applicationName) {
  // The name goes through appleScriptStringLiteral, so a quote or line end in it cannot end the
  // string early.
  return QStringLiteral("tell application ") + appleScriptStringLiteral(applicationName);
}

// The closing lines of every script framed by an error trap.
void appendTrapEnd(QStringList& lines, const QString& onError = QStringLiteral("on error")) {
  // The try body ends by returning "true"; any error jumps to onError, which returns "false", so a
  // script that compiles and runs answers one of these two texts.
  lines << QStringLiteral("return \"true\"") << onError << QStringLiteral("return \"false\"")
        << QStringLiteral("end try");
}

// The lines that zero the margins of the first master spread.
void appendZeroMargins(QStringList& lines) {
  // Sets the four margins of the pages of master spread 1 to 0, inside the caller's tell of the
  // document.
  lines << QStringLiteral("tell master spread 1") << QStringLiteral("tell margin preferences of pages")
        << QStringLiteral("set top to 0") << QStringLiteral("set left to 0")
        << QStringLiteral("set bottom to 0") << QStringLiteral("set right to 0")
        << QStringLiteral("end tell") << QStringLiteral("end tell");
}

void appendBleeds(QStringList& lines) {
  // Reads the script variable nu, so the caller must have set it, as a text ending in mm, before
  // these lines; all four bleed offsets get that same value.
  lines << QStringLiteral("set document bleed top offset to nu")
        << QStringLiteral("set document bleed bottom offset to nu")
        << QStringLiteral("set document bleed inside or left offset to nu")
        << QStringLiteral("set document bleed outside or right offset to nu");
}

// A script's text composed line by line: each piece is copied in place, the
// lines separated by a carriage return, without the lists and temporary
// texts of QStringList::join.
class ScriptText {
 public:
  explicit ScriptText(qsizetype expectedLength) { text_.resize(expectedLength); }
  template <typename... Parts>
  ScriptText& line(const Parts&... parts) {
    // A carriage return goes before every line but the first, so the text neither starts nor ends
    // with one.
    if (lines_ > 0) put(QStringView(&kCarriageReturn, 1));
    ++lines_;
    (put(piece(parts)), ...);
    return *this;
  }
  ComposedScript composed() {
    text_.truncate(used_);
    return ComposedScript{std::move(text_), QString()};
  }

 private:
  // Literal pieces with their length known when compiling.
  template <size_t N>
  static QStringView piece(const char16_t (&literal)[N]) { return QStringView(literal, qsizetype(N - 1)); }
  static QStringView piece(QStringView text) { return text; }
  static QStringView piece(const QString& text) { return text; }
  static QLatin1String piece(QLatin1String text) { return text; }

  // Hands out length characters at used_, growing to at least twice the size when full; e.g. size
  // 100, used_ 90 and length 20 grow the text to 200.
  QChar* room(qsizetype length) {
    if (used_ + length > text_.size()) text_.resize(std::max(2 * text_.size(), used_ + length));
    QChar* at = text_.data() + used_;
    used_ += length;
    return at;
  }
  void put(QStringView text) { std::copy(text.begin(), text.end(), room(text.size())); }
  void put(QLatin1String text) {
    QChar* at = room(text.size());
    for (char c : text) *at++ = QLatin1Char(c);
  }

  QString text_;
  qsizetype used_ = 0;
  int lines_ = 0;
};

// The crop line for a crop popup row 0 … 6; nothing for any other row.
QLatin1String cropConstant(int crop) {
  // The indexes follow the crop popup rows 0 to 6; the range check keeps -1 and any other row from
  // reading outside the table.
  static const char* const kCrops[] = {
      "crop content visible layers", "crop content all layers", "crop art", "crop PDF",
      "crop trim", "crop bleed", "crop media",
  };
  if (crop < 0 || crop > 6) return QLatin1String();
  return QLatin1String(kCrops[crop]);
}

// Writes the sizing lines inside the caller's tell of all graphics; xs and ys are the script
// variables set from scaleX and scaleY. A value outside the four cases adds no line.
void addFitLines(ScriptText& script, FitMode fit) {
  const QLatin1String scaleX("set absolute horizontal scale to xs as real");
  const QLatin1String scaleY("set absolute vertical scale to ys as real");
  const QLatin1String centre("fit given center content");
  switch (fit) {
    case FitMode::Scale:
      script.line(scaleX).line(scaleY);
      break;
    case FitMode::ScaleAndCentre:
      script.line(scaleX).line(scaleY).line(centre);
      break;
    case FitMode::FillFrame:
      script.line(QLatin1String("fit given content to frame"));
      break;
    case FitMode::Proportional:
      script.line(QLatin1String("fit given proportionally")).line(centre);
      break;
  }
}

}  // namespace

QStringList ComposedScript::lines() const {
  // An empty source gives an empty list, where split would give one empty line.
  return source.isEmpty() ? QStringList() : source.split(kCarriageReturn);
}

QString escapeAppleScriptString(const QString& text) {
  // Backslash and double quote would end or break a string literal, and CR and LF become the
  // escapes \r and \n, so the literal holds no raw line end and cannot split the script's lines;
  // e.g. a"b becomes a\"b.
  const auto special = [](QChar c) { return c == u'\\' || c == u'"' || c == QChar(13) || c == QChar(10); };
  // Text with none of these characters is returned as it is.
  if (std::none_of(text.begin(), text.end(), special)) return text;
  QString out;
  out.reserve(text.size() + 8);
  for (QChar c : text) {
    switch (c.unicode()) {
      case u'\\': out += QLatin1String("\\\\"); break;
      case u'"': out += QLatin1String("\\\""); break;
      case 13: out += QLatin1String("\\r"); break;
      case 10: out += QLatin1String("\\n"); break;
      default: out += c; break;
    }
  }
  return out;
}

QString appleScriptStringLiteral(const QString& text) {
  return QLatin1Char('"') + escapeAppleScriptString(text) + QLatin1Char('"');
}

ComposedScript composeActivateSelf() {
  // Addresses current application, the process that runs the script, not the page-layout
  // application, so it needs no name.
  QStringList lines;
  lines << QStringLiteral("try") << QStringLiteral("tell current application")
        << QStringLiteral("activate") << QStringLiteral("end tell");
  appendTrapEnd(lines);
  return joined(lines);
}

ComposedScript composeSinglePageDocument(const QString& applicationName,
                                         const SinglePageDocumentRequest& r) {
  // Only the three lengths are checked: the page count is whole by its type.
  if (auto refusal = refuseNonFinite({{"w1", "page width", r.widthMm},
                                      {"h1", "page height", r.heightMm},
                                      {"nu", "bleed", r.bleedMm}})) {
    return refused(*refusal);
  }
  QStringList lines;
  // pp, w1, h1 and nu are set before the tell; the lengths are texts ending in mm, not plain
  // numbers.
  lines << QStringLiteral("try") << QStringLiteral("set pp to ") + countText(r.pages)
        << QStringLiteral("set w1 to \"%1mm\"").arg(formatNumber(r.widthMm))
        << QStringLiteral("set h1 to \"%1mm\"").arg(formatNumber(r.heightMm))
        << QStringLiteral("set nu to \"%1mm\"").arg(formatNumber(r.bleedMm))
        << tellApplication(applicationName)
        << QStringLiteral("activate") << QStringLiteral("set myDocument to make document")
        << QStringLiteral("tell myDocument") << QStringLiteral("activate");
  appendZeroMargins(lines);
  lines << QStringLiteral("tell document preferences");
  if (!r.facingPages) {
    lines << QStringLiteral("set facing pages to false");
  } else {
    lines << QStringLiteral("set facing pages to true");
    lines << (r.binding == BindingSide::Left ? QStringLiteral("set page binding to left to right")
                                             : QStringLiteral("set page binding to right to left"));
  }
  lines << QStringLiteral("set pages per document to pp as integer")
        << QStringLiteral("set page width to w1") << QStringLiteral("set page height to h1");
  appendBleeds(lines);
  lines << QStringLiteral("end tell") << QStringLiteral("end tell") << QStringLiteral("end tell");
  // This handler names the error's parameters but reads none of them, so the reply is "false" as
  // with the plain trap.
  appendTrapEnd(lines, QStringLiteral("on error a number b from c partial result d to e"));
  return joined(lines);
}

ComposedScript composeSpreadDocument(const QString& applicationName, const SpreadDocumentRequest& r) {
  // Checks the same three lengths as the single-page document.
  if (auto refusal = refuseNonFinite({{"w1", "page width", r.widthMm},
                                      {"h1", "page height", r.heightMm},
                                      {"nu", "bleed", r.bleedMm}})) {
    return refused(*refusal);
  }
  QStringList lines;
  lines << QStringLiteral("try") << QStringLiteral("set pp to %1 --ページ数").arg(countText(r.spreads))
        << QStringLiteral("set w1 to \"%1mm\" --ドキュメントの横幅").arg(formatNumber(r.widthMm))
        << QStringLiteral("set h1 to \"%1mm\" --ドキュメントの縦幅").arg(formatNumber(r.heightMm))
        << QStringLiteral("set toji to %1 --見開き向き（0：左綴じ）").arg(bindingNumber(r.binding))
        << QStringLiteral("set nu to \"%1mm\" --塗り足し").arg(formatNumber(r.bleedMm))
        << tellApplication(applicationName) << QStringLiteral("activate")
        << QStringLiteral("set myDocument to make document") << QStringLiteral("tell myDocument")
        << QStringLiteral("activate");
  appendZeroMargins(lines);
  // The document is made with pp * 2 + 2 pages and facing pages; e.g. 3 spreads give pa = 8.
  lines << QStringLiteral("tell document preferences") << QStringLiteral("set pa to pp * 2 + 2")
        << QStringLiteral("set facing pages to true --*") << QStringLiteral("if toji = 0 then")
        << QStringLiteral("set page binding to left to right") << QStringLiteral("else")
        << QStringLiteral("set page binding to right to left") << QStringLiteral("end if")
        << QStringLiteral("set pages per document to pa") << QStringLiteral("set page width to w1")
        << QStringLiteral("set page height to h1");
  appendBleeds(lines);
  // Page shuffling is turned off on spreads 2 to pp + 1, then the last page and after it page 1
  // are deleted; deleting page pa first keeps that number valid, since after page 1 went only pa -
  // 1 pages would remain. With pp = 3 the loop covers spreads 2 to 4 and 6 pages are left.
  lines << QStringLiteral("end tell") << QStringLiteral("repeat with i from 2 to pp + 1")
        << QStringLiteral("tell spread i") << QStringLiteral("set allow page shuffle to false")
        << QStringLiteral("end tell") << QStringLiteral("end repeat")
        << QStringLiteral("tell page pa") << QStringLiteral("delete --最後のページ削除")
        << QStringLiteral("end tell") << QStringLiteral("tell page 1")
        << QStringLiteral("delete --最初のページ削除") << QStringLiteral("end tell")
        << QStringLiteral("end tell") << QStringLiteral("end tell");
  appendTrapEnd(lines);
  return joined(lines);
}

ComposedScript composePlacement(const QString& applicationName, const PlacementRequest& r) {
  // All nine numbers are checked before anything is written; the first one that is not finite, in
  // this order, is refused.
  if (auto refusal = refuseNonFinite({{"x1", "left edge", r.frame.left},
                                      {"y1", "top edge", r.frame.top},
                                      {"w1", "right edge", r.frame.right},
                                      {"h1", "bottom edge", r.frame.bottom},
                                      {"xs", "horizontal scale", r.scaleX},
                                      {"ys", "vertical scale", r.scaleY},
                                      {"ofX", "horizontal offset", r.offsetX},
                                      {"ofY", "vertical offset", r.offsetY},
                                      {"ro", "rotation", r.rotation}})) {
    return refused(*refusal);
  }
  const bool noStroke = !r.stroke;
  const QString file = appleScriptStringLiteral(r.file);
  const QString application = appleScriptStringLiteral(applicationName);
  // 1600 characters cover the fixed lines, the two quoted texts are added because they can be
  // long, and ScriptText grows past the estimate in any case.
  ScriptText script(1600 + file.size() + application.size());
  // The variables are set ahead of the try; the frame's edges and the offsets are texts ending in
  // mm, the scales and the rotation plain numbers, and pp names the page or the spread.
  script.line(u"set pp to ", countText(r.target), u" --Document Page")
      .line(u"set pf to POSIX file ", file)
      .line(u"set pfs to ", countText(r.sourcePage), u" --PDF Page")
      .line(u"set x1 to \"", formatNumber(r.frame.left), u"mm\"")
      .line(u"set y1 to \"", formatNumber(r.frame.top), u"mm\"")
      .line(u"set w1 to \"", formatNumber(r.frame.right), u"mm\"")
      .line(u"set h1 to \"", formatNumber(r.frame.bottom), u"mm\"")
      .line(u"set xs to ", formatNumber(r.scaleX), u" --スケール横")
      .line(u"set ys to ", formatNumber(r.scaleY), u" --スケール縦")
      .line(u"set ofX to \"", formatNumber(r.offsetX), u"mm\" --画像X移動")
      .line(u"set ofY to \"", formatNumber(r.offsetY), u"mm\" --画像Y移動")
      .line(u"set ro to ", formatNumber(r.rotation), u" --画像回転")
      .line(noStroke ? u"set StColor to \"None\"" : u"set StColor to \"Black\"")
      .line(noStroke ? u"set StWeight to \"0pt\"" : u"set StWeight to \"0.3pt\"")
      .line(u"try")
      .line(u"tell application ", application)
      .line(u"activate")
      .line(u"tell every PDF place preference")
      .line(u"set page number to pfs as integer")
      .line(r.transparent ? u"set transparent background to true"
                          : u"set transparent background to false");
  // A row outside 0 to 6 writes no crop line, so the application's PDF crop stays as it was.
  const QLatin1String crop = cropConstant(r.crop);
  if (!crop.isEmpty()) script.line(u"set PDF crop to ", crop);
  // The ruler origin is saved, set to the spread origin so the frame's edges count from the
  // spread's top-left corner, and restored before the try ends; geometric bounds take top, left,
  // bottom, right, hence y1, x1, h1, w1 in that order. Making pf an alias fails for a missing
  // file, and the trap then answers false.
  script.line(u"end tell")
      .line(u"set page number of imported page attributes to pfs")
      .line(u"set imported page crop of imported page attributes to crop bleed")
      .line(u"set myDocument to active document")
      .line(u"tell myDocument")
      .line(u"tell layout window 1 of myDocument")
      .line(u"set transform reference point to center anchor")
      .line(u"end tell")
      .line(u"tell view preferences of myDocument")
      .line(u"set myruler_origin to ruler origin")
      .line(u"set ruler origin to spread origin")
      .line(u"end tell")
      .line(r.placeOn == PlaceOn::Spread ? u"tell spread (pp as integer)" : u"tell page (pp as integer)")
      .line(u"set myRectangle to make text frame with properties {geometric bounds:{y1, x1, h1, "
            u"w1}, stroke weight: StWeight, stroke color:swatch StColor of myDocument, fill "
            u"color:swatch \"None\" of myDocument}")
      .line(u"tell myRectangle")
      .line(u"place (pf as alias)")
      .line(u"tell all graphics")
      .line(u"set absolute rotation angle to ro");
  // The graphic is rotated first, then scaled or fitted, then moved by the offsets, all about the
  // centre anchor set as the transform reference point above.
  addFitLines(script, r.fit);
  // The offsets ofX and ofY are texts ending in mm; after the move, the tells of all graphics, the
  // frame and the page or spread close.
  script.line(u"move by {ofX, ofY}")
      .line(u"end tell")
      .line(u"end tell")
      .line(u"end tell")
      .line(u"tell view preferences of myDocument")
      .line(u"set ruler origin to myruler_origin")
      .line(u"end tell")
      .line(u"end tell")
      .line(u"end tell")
      .line(u"return \"true\"")
      .line(u"on error")
      .line(u"return \"false\"")
      .line(u"end try");
  return script.composed();
}

ComposedScript composeCaption(const QString& applicationName, const CaptionRequest& r) {
  // The four edges and the point size are checked; the caption's text and colour are quoted, never
  // checked.
  if (auto refusal = refuseNonFinite({{"x1", "left edge", r.frame.left},
                                      {"y1", "top edge", r.frame.top},
                                      {"w1", "right edge", r.frame.right},
                                      {"h1", "bottom edge", r.frame.bottom},
                                      {"fSize", "point size", r.pointSize}})) {
    return refused(*refusal);
  }
  QStringList lines;
  // The variables come first; comm and fColor are escaped string literals, fSize a text ending in
  // pt. The frame is made on page pp of the active document and then given the bounds {y1, x1, h1,
  // w1}, top, left, bottom, right, before its story takes the text, size, colour and centring.
  lines << QStringLiteral("set pp to %1 -- ページ").arg(countText(r.page))
        << QStringLiteral("set x1 to \"%1mm\" -- 横開始点").arg(formatNumber(r.frame.left))
        << QStringLiteral("set y1 to \"%1mm\" -- 縦開始点").arg(formatNumber(r.frame.top))
        << QStringLiteral("set h1 to \"%1mm\" -- 高さ").arg(formatNumber(r.frame.bottom))
        << QStringLiteral("set w1 to \"%1mm\" -- 幅").arg(formatNumber(r.frame.right))
        << QStringLiteral("set comm to ") + appleScriptStringLiteral(r.text) +
               QStringLiteral(" -- テキストコメント")
        << QStringLiteral("set fColor to ") + appleScriptStringLiteral(r.colour) +
               QStringLiteral(" -- Black OR Registration")
        << QStringLiteral("set fSize to \"%1 pt\" -- フォントサイズ").arg(formatNumber(r.pointSize))
        << QStringLiteral("try") << tellApplication(applicationName) << QStringLiteral("activate")
        << QStringLiteral("set myDocument to active document") << QStringLiteral("tell myDocument")
        << QStringLiteral("activate") << QStringLiteral("tell page pp")
        << QStringLiteral(
               "set myTextFrame to make text frame with properties {stroke color:swatch \"None\" "
               "of myDocument, fill color:swatch \"None\" of myDocument}")
        << QStringLiteral("tell myTextFrame") << QStringLiteral("set geometric bounds to {y1, x1, h1, w1}")
        << QStringLiteral("set locked to false") << QStringLiteral("end tell")
        << QStringLiteral("tell text frame preference 1 of myTextFrame")
        << QStringLiteral("set vertical justification to center align")
        << QStringLiteral("set ignore wrap to true") << QStringLiteral("end tell")
        << QStringLiteral("set myStory to parent story of myTextFrame")
        << QStringLiteral("tell myStory") << QStringLiteral("set contents of myTextFrame to comm")
        << QStringLiteral("set point size to fSize --サイズ")
        << QStringLiteral("set fill color to fColor --塗色")
        << QStringLiteral("set justification to center align --センター")
        << QStringLiteral("end tell") << QStringLiteral("end tell") << QStringLiteral("end tell")
        << QStringLiteral("end tell");
  appendTrapEnd(lines);
  return joined(lines);
}

ComposedScript composePdfExport(const QString& applicationName, const QString& path,
                                const QString& presetName) {
  // The path and the preset name enter only as quoted literals; with no numbers, nothing is
  // refused.
  QStringList lines;
  lines << QStringLiteral("try") << QStringLiteral("set myPDF to ") + appleScriptStringLiteral(path)
        << tellApplication(applicationName) << QStringLiteral("tell active document")
        << QStringLiteral("export format PDF type to myPDF using ") +
               appleScriptStringLiteral(presetName)
        << QStringLiteral("end tell") << QStringLiteral("end tell");
  appendTrapEnd(lines);
  return joined(lines);
}

ComposedScript composeDocumentSave(const QString& applicationName, const QString& path) {
  QStringList lines;
  // Saving comes before closing, since the close leaves no active document to save to myIndd.
  lines << QStringLiteral("try") << QStringLiteral("set myIndd to ") + appleScriptStringLiteral(path)
        << tellApplication(applicationName) << QStringLiteral("tell active document")
        << QStringLiteral("save to myIndd") << QStringLiteral("close") << QStringLiteral("end tell")
        << QStringLiteral("end tell");
  appendTrapEnd(lines);
  return joined(lines);
}

ComposedScript composePresetList(const QString& applicationName) {
  // The presets are read from the menu, found by its Japanese menu titles.
  const QString submenu =
      QStringLiteral("submenu \"PDF 書き出しプリセット\" of submenu \"ファイル\" of menu \"Main\"");
  QStringList lines;
  // With no try, a failure comes back as the runner's error reply rather than "false"; each name
  // that is not a separator is followed by return, a carriage return, so the reply lists one
  // preset per line.
  lines << QStringLiteral("set myString to \"\"") << tellApplication(applicationName)
        << QStringLiteral("repeat with myCounter from 1 to (count every menu element of %1)")
               .arg(submenu)
        << QStringLiteral("set myMenuElement to menu element myCounter of %1").arg(submenu)
        << QStringLiteral("set myClass to class of myMenuElement")
        << QStringLiteral("if myClass is not equal to menu separator then")
        << QStringLiteral("set myMenuElementName to name of myMenuElement")
        << QStringLiteral("set myString to myString & myMenuElementName & return")
        << QStringLiteral("end if") << QStringLiteral("end repeat") << QStringLiteral("end tell")
        << QStringLiteral("return myString");
  return joined(lines);
}

ComposedScript composePageCount(const QString& applicationName, const QString& path) {
  QStringList lines;
  // The documents are counted before the open: a file that was already open adds no document and
  // stays open, while one this script opened is closed again without saving; the count comes from
  // a JavaScript run on the active document.
  lines << QStringLiteral("set pf to ") + appleScriptStringLiteral(path)
        << tellApplication(applicationName) << QStringLiteral("activate")
        << QStringLiteral("set docCount to count documents") << QStringLiteral("open pf")
        << QStringLiteral(
               "set myPages to do script \"app.activeDocument.pages.length;\" language javascript")
        << QStringLiteral("if (count documents) > docCount then")
        << QStringLiteral("close active Document saving no") << QStringLiteral("end if")
        << QStringLiteral("end tell") << QStringLiteral("return myPages");
  return joined(lines);
}

}  // namespace plakato
