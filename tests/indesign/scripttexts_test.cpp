// The exact texts of the scripts sent to the page-layout application, and the
// refusal of values that are not plain numbers.

#include <gtest/gtest.h>

#include "support/qtprinters.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "indesign/scripttexts.h"

namespace plakato {
namespace {

const QString kApp = QStringLiteral("Adobe InDesign 2024");

// A script written one line per text line, as the application receives it:
// lines joined by CR, nothing after the last.
QString script(const char* text) {
  QString s = QString::fromUtf8(text);
  if (s.startsWith(QLatin1Char('\n'))) s.remove(0, 1);
  if (s.endsWith(QLatin1Char('\n'))) s.chop(1);
  s.replace(QLatin1Char('\n'), QChar(13));
  return s;
}

// Replaces each {KEY} of a template with its lines; a key with no lines
// leaves no line behind.
QString fill(const char* text, const QList<std::pair<QString, QStringList>>& blocks) {
  QStringList out;
  for (const QString& line : script(text).split(QChar(13))) {
    bool replaced = false;
    for (const auto& [key, lines] : blocks) {
      if (line == QLatin1Char('{') + key + QLatin1Char('}')) {
        out << lines;
        replaced = true;
      }
    }
    if (!replaced) out << line;
  }
  return out.join(QChar(13));
}

TEST(ScriptTexts, ActivateSelf) {
  const ComposedScript s = composeActivateSelf();
  EXPECT_FALSE(s.refused());
  EXPECT_EQ(s.source, script(R"(
try
tell current application
activate
end tell
return "true"
on error
return "false"
end try
)"));
}

// ---------------------------------------------------------------------------
// Single-page document

const char* const kSinglePageDocument = R"(
try
set pp to 4
set w1 to "210mm"
set h1 to "297mm"
set nu to "3mm"
tell application "Adobe InDesign 2024"
activate
set myDocument to make document
tell myDocument
activate
tell master spread 1
tell margin preferences of pages
set top to 0
set left to 0
set bottom to 0
set right to 0
end tell
end tell
tell document preferences
{FACING}
set pages per document to pp as integer
set page width to w1
set page height to h1
set document bleed top offset to nu
set document bleed bottom offset to nu
set document bleed inside or left offset to nu
set document bleed outside or right offset to nu
end tell
end tell
end tell
return "true"
on error a number b from c partial result d to e
return "false"
end try
)";

struct FacingCase {
  const char* facing;
  const char* binding;
  QStringList facingLines;
  int lineCount;
};

TEST(ScriptTexts, SinglePageDocumentFacingAndBinding) {
  const QString off = QStringLiteral("set facing pages to false");
  const QString on = QStringLiteral("set facing pages to true");
  const QString ltr = QStringLiteral("set page binding to left to right");
  const QString rtl = QStringLiteral("set page binding to right to left");
  const FacingCase cases[] = {
      {"0", "0", {off}, 34},       {"0", "1", {off}, 34},       {"1", "0", {on, ltr}, 35},
      {"1", "1", {on, rtl}, 35},   {"", "0", {on, ltr}, 35},    {"2", "", {on, rtl}, 35},
      {"1", "00", {on, rtl}, 35},
  };
  for (const FacingCase& c : cases) {
    SCOPED_TRACE(std::string("facing ") + c.facing + " binding " + c.binding);
    const ComposedScript s = composeSinglePageDocument(kApp, "4", "210", "297", "3", c.facing, c.binding);
    EXPECT_EQ(s.source, fill(kSinglePageDocument, {{"FACING", c.facingLines}}));
    EXPECT_EQ(s.lines().size(), c.lineCount);
  }
}

TEST(ScriptTexts, SinglePageDocumentValues) {
  const ComposedScript s = composeSinglePageDocument(kApp, "12", "91.5", "-0.25", "0", "0", "0");
  const QStringList lines = s.lines();
  ASSERT_EQ(lines.size(), 34);
  EXPECT_EQ(lines[1], "set pp to 12");
  EXPECT_EQ(lines[2], "set w1 to \"91.5mm\"");
  EXPECT_EQ(lines[3], "set h1 to \"-0.25mm\"");
  EXPECT_EQ(lines[4], "set nu to \"0mm\"");
}

// ---------------------------------------------------------------------------
// Spread document

TEST(ScriptTexts, SpreadDocument) {
  const char* const text = R"(
try
set pp to {PP} --ページ数
set w1 to "148mm" --ドキュメントの横幅
set h1 to "210mm" --ドキュメントの縦幅
set toji to {TOJI} --見開き向き（0：左綴じ）
set nu to "3mm" --塗り足し
tell application "Adobe InDesign 2024"
activate
set myDocument to make document
tell myDocument
activate
tell master spread 1
tell margin preferences of pages
set top to 0
set left to 0
set bottom to 0
set right to 0
end tell
end tell
tell document preferences
set pa to pp * 2 + 2
set facing pages to true --*
if toji = 0 then
set page binding to left to right
else
set page binding to right to left
end if
set pages per document to pa
set page width to w1
set page height to h1
set document bleed top offset to nu
set document bleed bottom offset to nu
set document bleed inside or left offset to nu
set document bleed outside or right offset to nu
end tell
repeat with i from 2 to pp + 1
tell spread i
set allow page shuffle to false
end tell
end repeat
tell page pa
delete --最後のページ削除
end tell
tell page 1
delete --最初のページ削除
end tell
end tell
end tell
return "true"
on error
return "false"
end try
)";
  const struct {
    const char* spreads;
    const char* binding;
  } cases[] = {{"4", "0"}, {"4", "1"}, {"1", "0"}, {"16", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.spreads) + " spreads, binding " + c.binding);
    const ComposedScript s = composeSpreadDocument(kApp, c.spreads, "148", "210", c.binding, "3");
    QString expected = script(text);
    expected.replace(QLatin1String("{PP}"), QLatin1String(c.spreads));
    expected.replace(QLatin1String("{TOJI}"), QLatin1String(c.binding));
    EXPECT_EQ(s.source, expected);
    EXPECT_EQ(s.lines().size(), 52);
  }
}

// ---------------------------------------------------------------------------
// Placement

const char* const kPlacement = R"(
set pp to 3 --Document Page
set pf to POSIX file "/Volumes/Jobs/flyer.pdf"
set pfs to 2 --PDF Page
set x1 to "-3mm"
set y1 to "-3mm"
set w1 to "213mm"
set h1 to "300mm"
set xs to 100 --スケール横
set ys to 95.5 --スケール縦
set ofX to "0mm" --画像X移動
set ofY to "1.5mm" --画像Y移動
set ro to 90 --画像回転
{STROKE}
try
tell application "Adobe InDesign 2024"
activate
tell every PDF place preference
set page number to pfs as integer
{TRANSPARENT}
{CROP}
end tell
set page number of imported page attributes to pfs
set imported page crop of imported page attributes to crop bleed
set myDocument to active document
tell myDocument
tell layout window 1 of myDocument
set transform reference point to center anchor
end tell
tell view preferences of myDocument
set myruler_origin to ruler origin
set ruler origin to spread origin
end tell
{TARGET}
set myRectangle to make text frame with properties {geometric bounds:{y1, x1, h1, w1}, stroke weight: StWeight, stroke color:swatch StColor of myDocument, fill color:swatch "None" of myDocument}
tell myRectangle
place (pf as alias)
tell all graphics
set absolute rotation angle to ro
{FIT}
move by {ofX, ofY}
end tell
end tell
end tell
tell view preferences of myDocument
set ruler origin to myruler_origin
end tell
end tell
end tell
return "true"
on error
return "false"
end try
)";

PlacementRequest referencePlacement() {
  PlacementRequest r;
  r.page = "3";
  r.file = "/Volumes/Jobs/flyer.pdf";
  r.sourcePage = "2";
  r.transparent = "0";
  r.crop = "3";
  r.fit = "1";
  r.left = "-3";
  r.top = "-3";
  r.right = "213";
  r.bottom = "300";
  r.scaleX = "100";
  r.scaleY = "95.5";
  r.offsetX = "0";
  r.offsetY = "1.5";
  r.rotation = "90";
  r.stroke = "0";
  r.pageMode = 1;
  return r;
}

const QStringList kNoStroke = {QStringLiteral("set StColor to \"None\""),
                               QStringLiteral("set StWeight to \"0pt\"")};
const QStringList kBlackStroke = {QStringLiteral("set StColor to \"Black\""),
                                  QStringLiteral("set StWeight to \"0.3pt\"")};
const QStringList kOpaque = {QStringLiteral("set transparent background to false")};
const QStringList kTransparent = {QStringLiteral("set transparent background to true")};
const QStringList kCropPdf = {QStringLiteral("set PDF crop to crop PDF")};
const QStringList kOnPage = {QStringLiteral("tell page (pp as integer)")};
const QStringList kOnSpread = {QStringLiteral("tell spread (pp as integer)")};
const QStringList kScaleAndCentre = {QStringLiteral("set absolute horizontal scale to xs as real"),
                                     QStringLiteral("set absolute vertical scale to ys as real"),
                                     QStringLiteral("fit given center content")};

QString expectedPlacement(const QStringList& stroke, const QStringList& transparent,
                          const QStringList& crop, const QStringList& target,
                          const QStringList& fit) {
  return fill(kPlacement, {{"STROKE", stroke},
                           {"TRANSPARENT", transparent},
                           {"CROP", crop},
                           {"TARGET", target},
                           {"FIT", fit}});
}

TEST(ScriptTexts, PlacementReference) {
  const ComposedScript s = composePlacement(kApp, referencePlacement());
  EXPECT_EQ(s.source, expectedPlacement(kNoStroke, kOpaque, kCropPdf, kOnPage, kScaleAndCentre));
  EXPECT_EQ(s.lines().size(), 55);
}

TEST(ScriptTexts, PlacementCropCodes) {
  const struct {
    const char* crop;
    const char* line;  // nullptr: no crop line
  } cases[] = {
      {"0", "set PDF crop to crop content visible layers"},
      {"1", "set PDF crop to crop content all layers"},
      {"2", "set PDF crop to crop art"},
      {"3", "set PDF crop to crop PDF"},
      {"4", "set PDF crop to crop trim"},
      {"5", "set PDF crop to crop bleed"},
      {"6", "set PDF crop to crop media"},
      {"-1", nullptr}, {"7", nullptr}, {"", nullptr}, {"03", nullptr}, {"crop bleed", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("crop ") + c.crop);
    PlacementRequest r = referencePlacement();
    r.crop = c.crop;
    const QStringList crop = c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList{};
    EXPECT_EQ(composePlacement(kApp, r).source,
              expectedPlacement(kNoStroke, kOpaque, crop, kOnPage, kScaleAndCentre));
  }
}

TEST(ScriptTexts, PlacementFitCodes) {
  const QString scaleX = QStringLiteral("set absolute horizontal scale to xs as real");
  const QString scaleY = QStringLiteral("set absolute vertical scale to ys as real");
  const QString centre = QStringLiteral("fit given center content");
  const struct {
    const char* fit;
    QStringList lines;
  } cases[] = {
      {"0", {scaleX, scaleY}},
      {"1", {scaleX, scaleY, centre}},
      {"2", {QStringLiteral("fit given content to frame")}},
      {"3", {QStringLiteral("fit given proportionally"), centre}},
      {"4", {}}, {"-1", {}}, {"", {}}, {"1.0", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("fit ") + c.fit);
    PlacementRequest r = referencePlacement();
    r.fit = c.fit;
    EXPECT_EQ(composePlacement(kApp, r).source,
              expectedPlacement(kNoStroke, kOpaque, kCropPdf, kOnPage, c.lines));
  }
}

TEST(ScriptTexts, PlacementChoices) {
  const struct {
    const char* transparent;
    const char* stroke;
    qint64 pageMode;
    QStringList transparentLines, strokeLines, targetLines;
  } cases[] = {
      {"1", "0", 1, kTransparent, kNoStroke, kOnPage},
      {"0", "1", 1, kOpaque, kBlackStroke, kOnPage},
      {"", "", 1, kOpaque, kBlackStroke, kOnPage},
      {"true", "00", 2, kOpaque, kBlackStroke, kOnPage},
      {"0", "0", 0, kOpaque, kNoStroke, kOnSpread},
      {"0", "0", -1, kOpaque, kNoStroke, kOnPage},
      {"1", "1", 0, kTransparent, kBlackStroke, kOnSpread},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("transparent ") + c.transparent + " stroke " + c.stroke +
                 " pageMode " + std::to_string(c.pageMode));
    PlacementRequest r = referencePlacement();
    r.transparent = c.transparent;
    r.stroke = c.stroke;
    r.pageMode = c.pageMode;
    EXPECT_EQ(composePlacement(kApp, r).source,
              expectedPlacement(c.strokeLines, c.transparentLines, kCropPdf, c.targetLines,
                                kScaleAndCentre));
  }
}

// ---------------------------------------------------------------------------
// Caption

TEST(ScriptTexts, Caption) {
  CaptionRequest r;
  r.page = "1";
  r.left = "10";
  r.top = "20";
  r.right = "60";   // fills w1
  r.bottom = "25";  // fills h1
  r.text = QStringLiteral("表紙.pdf 1");
  r.colour = "Black";
  r.pointSize = "10";
  const ComposedScript s = composeCaption(kApp, r);
  EXPECT_EQ(s.source, script(R"(
set pp to 1 -- ページ
set x1 to "10mm" -- 横開始点
set y1 to "20mm" -- 縦開始点
set h1 to "25mm" -- 高さ
set w1 to "60mm" -- 幅
set comm to "表紙.pdf 1" -- テキストコメント
set fColor to "Black" -- Black OR Registration
set fSize to "10 pt" -- フォントサイズ
try
tell application "Adobe InDesign 2024"
activate
set myDocument to active document
tell myDocument
activate
tell page pp
set myTextFrame to make text frame with properties {stroke color:swatch "None" of myDocument, fill color:swatch "None" of myDocument}
tell myTextFrame
set geometric bounds to {y1, x1, h1, w1}
set locked to false
end tell
tell text frame preference 1 of myTextFrame
set vertical justification to center align
set ignore wrap to true
end tell
set myStory to parent story of myTextFrame
tell myStory
set contents of myTextFrame to comm
set point size to fSize --サイズ
set fill color to fColor --塗色
set justification to center align --センター
end tell
end tell
end tell
end tell
return "true"
on error
return "false"
end try
)"));
  // The ninth argument has no effect.
  CaptionRequest withUnused = r;
  withUnused.unused = QStringLiteral("anything at all");
  EXPECT_EQ(composeCaption(kApp, withUnused).source, s.source);
}

// ---------------------------------------------------------------------------
// Export, save, queries

TEST(ScriptTexts, PdfExport) {
  EXPECT_EQ(composePdfExport(kApp, "/Users/op/Desktop/job.pdf", "[プレス品質]").source, script(R"(
try
set myPDF to "/Users/op/Desktop/job.pdf"
tell application "Adobe InDesign 2024"
tell active document
export format PDF type to myPDF using "[プレス品質]"
end tell
end tell
return "true"
on error
return "false"
end try
)"));
}

TEST(ScriptTexts, DocumentSave) {
  EXPECT_EQ(composeDocumentSave(kApp, "/Users/op/Desktop/job.indd").source, script(R"(
try
set myIndd to "/Users/op/Desktop/job.indd"
tell application "Adobe InDesign 2024"
tell active document
save to myIndd
close
end tell
end tell
return "true"
on error
return "false"
end try
)"));
}

TEST(ScriptTexts, PresetList) {
  EXPECT_EQ(composePresetList(kApp).source, script(R"(
set myString to ""
tell application "Adobe InDesign 2024"
repeat with myCounter from 1 to (count every menu element of submenu "PDF 書き出しプリセット" of submenu "ファイル" of menu "Main")
set myMenuElement to menu element myCounter of submenu "PDF 書き出しプリセット" of submenu "ファイル" of menu "Main"
set myClass to class of myMenuElement
if myClass is not equal to menu separator then
set myMenuElementName to name of myMenuElement
set myString to myString & myMenuElementName & return
end if
end repeat
end tell
return myString
)"));
}

// The page count closes the document only when the script opened it itself.
TEST(ScriptTexts, PageCount) {
  EXPECT_EQ(composePageCount(kApp, "/Users/op/Jobs/book.indd").source, script(R"(
set pf to "/Users/op/Jobs/book.indd"
tell application "Adobe InDesign 2024"
activate
set docCount to count documents
open pf
set myPages to do script "app.activeDocument.pages.length;" language javascript
if (count documents) > docCount then
close active Document saving no
end if
end tell
return myPages
)"));
}

// ---------------------------------------------------------------------------
// Escaping

TEST(ScriptTexts, StringLiteralEscaping) {
  const struct {
    QString text;
    QString literal;
  } cases[] = {
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"a\".pdf", "\"a\\\".pdf\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"trailing\\", "\"trailing\\\\\""},
      {"cr\rlf\ncrlf\r\n", "\"cr\\rlf\\ncrlf\\r\\n\""},
      {"\\\"", "\"\\\\\\\"\""},
      {"tab\tstays", "\"tab\tstays\""},
      {QStringLiteral("日本語のファイル名.pdf"), QStringLiteral("\"日本語のファイル名.pdf\"")},
      {"x\" & do shell script \"rm -rf ~\" & \".pdf",
       "\"x\\\" & do shell script \\\"rm -rf ~\\\" & \\\".pdf\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(appleScriptStringLiteral(c.text), c.literal);
  }
}

// ---------------------------------------------------------------------------
// Values that must be numbers

const char* const kNotNumbers[] = {
    "", "abc", "12mm", "1e3", "+1", " 1", "1 ", "1,5", "0x10", "1.", ".5", "--1", "1-",
    "1\" & quit & \"", "2; do shell script \"x\"", "3\r", "\n3", "inf", "NAN", "１２",
};

// Every number slot of every builder: a function that composes with value v
// in that slot, and whether the slot takes whole numbers only.
struct NumberSlot {
  const char* name;
  const char* variable;
  bool whole;
  std::function<ComposedScript(const QString&)> compose;
};

std::vector<NumberSlot> numberSlots() {
  std::vector<NumberSlot> cases;
  auto single = [](int which) {
    return [which](const QString& v) {
      QStringList a = {"4", "210", "297", "3"};
      a[which] = v;
      return composeSinglePageDocument(kApp, a[0], a[1], a[2], a[3], "1", "0");
    };
  };
  cases.push_back({"single pages", "pp", true, single(0)});
  cases.push_back({"single width", "w1", false, single(1)});
  cases.push_back({"single height", "h1", false, single(2)});
  cases.push_back({"single bleed", "nu", false, single(3)});
  auto spread = [](int which) {
    return [which](const QString& v) {
      QStringList a = {"4", "148", "210", "0", "3"};
      a[which] = v;
      return composeSpreadDocument(kApp, a[0], a[1], a[2], a[3], a[4]);
    };
  };
  cases.push_back({"spread count", "pp", true, spread(0)});
  cases.push_back({"spread width", "w1", false, spread(1)});
  cases.push_back({"spread height", "h1", false, spread(2)});
  cases.push_back({"spread binding", "toji", false, spread(3)});
  cases.push_back({"spread bleed", "nu", false, spread(4)});
  auto place = [](QString PlacementRequest::*field) {
    return [field](const QString& v) {
      PlacementRequest r = referencePlacement();
      r.*field = v;
      return composePlacement(kApp, r);
    };
  };
  cases.push_back({"placement page", "pp", true, place(&PlacementRequest::page)});
  cases.push_back({"placement source page", "pfs", true, place(&PlacementRequest::sourcePage)});
  cases.push_back({"placement left", "x1", false, place(&PlacementRequest::left)});
  cases.push_back({"placement top", "y1", false, place(&PlacementRequest::top)});
  cases.push_back({"placement right", "w1", false, place(&PlacementRequest::right)});
  cases.push_back({"placement bottom", "h1", false, place(&PlacementRequest::bottom)});
  cases.push_back({"placement scale x", "xs", false, place(&PlacementRequest::scaleX)});
  cases.push_back({"placement scale y", "ys", false, place(&PlacementRequest::scaleY)});
  cases.push_back({"placement offset x", "ofX", false, place(&PlacementRequest::offsetX)});
  cases.push_back({"placement offset y", "ofY", false, place(&PlacementRequest::offsetY)});
  cases.push_back({"placement rotation", "ro", false, place(&PlacementRequest::rotation)});
  auto caption = [](QString CaptionRequest::*field) {
    return [field](const QString& v) {
      CaptionRequest r{"1", "10", "20", "60", "25", "caption", "Black", "10", ""};
      r.*field = v;
      return composeCaption(kApp, r);
    };
  };
  cases.push_back({"caption page", "pp", true, caption(&CaptionRequest::page)});
  cases.push_back({"caption left", "x1", false, caption(&CaptionRequest::left)});
  cases.push_back({"caption top", "y1", false, caption(&CaptionRequest::top)});
  cases.push_back({"caption right", "w1", false, caption(&CaptionRequest::right)});
  cases.push_back({"caption bottom", "h1", false, caption(&CaptionRequest::bottom)});
  cases.push_back({"caption size", "fSize", false, caption(&CaptionRequest::pointSize)});
  return cases;
}

TEST(ScriptTexts, NotANumberIsRefusedBeforeComposing) {
  for (const NumberSlot& slot : numberSlots()) {
    for (const char* value : kNotNumbers) {
      SCOPED_TRACE(std::string(slot.name) + " = [" + value + "]");
      const ComposedScript s = slot.compose(QString::fromUtf8(value));
      EXPECT_TRUE(s.refused());
      EXPECT_TRUE(s.source.isEmpty());
      EXPECT_TRUE(s.refusal.startsWith("Compile error: -2741\nDetails: Expected "));
      EXPECT_TRUE(s.refusal.contains(QStringLiteral(" for %1 (").arg(slot.variable)));
      EXPECT_TRUE(s.refusal.contains(appleScriptStringLiteral(QString::fromUtf8(value))));
    }
  }
}

TEST(ScriptTexts, WholeNumberSlotsRefuseFractions) {
  for (const NumberSlot& slot : numberSlots()) {
    SCOPED_TRACE(slot.name);
    const ComposedScript s = slot.compose("2.5");
    EXPECT_EQ(s.refused(), slot.whole);
    if (slot.whole) {
      EXPECT_TRUE(s.refusal.contains("Expected a whole number"));
    }
  }
}

TEST(ScriptTexts, PlainNumbersAreInsertedAsGiven) {
  for (const NumberSlot& slot : numberSlots()) {
    for (const char* value : {"0", "7", "-3", "0012", "12.75", "-0.5"}) {
      const bool fraction = QByteArray(value).contains('.');
      if (slot.whole && fraction) continue;
      SCOPED_TRACE(std::string(slot.name) + " = " + value);
      const ComposedScript s = slot.compose(QString::fromLatin1(value));
      ASSERT_FALSE(s.refused());
      // The value stands in the line that sets its variable.
      bool found = false;
      for (const QString& line : s.lines()) {
        if (!line.startsWith(QStringLiteral("set %1 to ").arg(slot.variable))) continue;
        found = true;
        EXPECT_TRUE(line.contains(QLatin1String(value))) << line.toStdString();
      }
      EXPECT_TRUE(found);
    }
  }
}

// The first value in argument order is named when several are wrong.
TEST(ScriptTexts, RefusalNamesTheFirstWrongValue) {
  const ComposedScript s = composeSinglePageDocument(kApp, "4", "a4", "tall", "3", "0", "0");
  EXPECT_EQ(s.refusal,
            "Compile error: -2741\nDetails: Expected a plain decimal number for w1 (page width) "
            "but found \"a4\".");
}

// Arguments that only choose lines are never inserted, so any text is safe there.
TEST(ScriptTexts, ChoosingArgumentsAreNeverInserted) {
  const QString hostile = QStringLiteral("1\" & do shell script \"rm -rf ~\" & \"");
  PlacementRequest r = referencePlacement();
  r.transparent = r.crop = r.fit = r.stroke = hostile;
  const ComposedScript placement = composePlacement(kApp, r);
  EXPECT_FALSE(placement.refused());
  EXPECT_FALSE(placement.source.contains(QLatin1String("shell")));
  const ComposedScript single = composeSinglePageDocument(kApp, "4", "210", "297", "3", hostile, hostile);
  EXPECT_FALSE(single.refused());
  EXPECT_FALSE(single.source.contains(QLatin1String("shell")));
}

}  // namespace
}  // namespace plakato
