// The exact texts of the scripts sent to the page-layout application (the
// golden texts stand in scripttexts/*.applescript beside this test), and the
// refusal of values that are not plain numbers.

#include <gtest/gtest.h>

#include "support/qtprinters.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "indesign/scripttexts.h"

namespace plakato {
namespace {

// Every builder takes the application name first, and all tests pass this same one.
const QString kApp = QStringLiteral("Adobe InDesign 2024");

// The golden text of a script, one line per text line, as it stands in
// scripttexts/<name>.applescript beside this test.
QString golden(const char* name) {
  // PLAKATO_SOURCE_DIR is joined to the literal at compile time, so the golden files are read from
  // the source tree whatever the working folder is.
  QFile file(QStringLiteral(PLAKATO_SOURCE_DIR "/tests/indesign/scripttexts/%1.applescript").arg(QLatin1String(name)));
  if (!file.open(QIODevice::ReadOnly)) {
    // The failure is non-fatal and the empty text that follows makes the comparison fail too, so
    // one missing golden file does not stop the other tests.
    ADD_FAILURE() << "no golden text " << name;
    return QString();
  }
  return QString::fromUtf8(file.readAll());
}

// A script written one line per text line, as the application receives it:
// lines joined by CR, nothing after the last.
QString script(const QString& text) {
  // Drops at most one leading and one trailing newline, so a golden file may start and end with a
  // line break. Every remaining \n then becomes CR, the line end the application receives.
  // Example: "\nset a\nset b\n" becomes "set a" CR "set b".
  QString s = text;
  if (s.startsWith(QLatin1Char('\n'))) s.remove(0, 1);
  if (s.endsWith(QLatin1Char('\n'))) s.chop(1);
  s.replace(QLatin1Char('\n'), QChar(13));
  return s;
}

// Replaces each {KEY} of a template with its lines; a key with no lines
// leaves no line behind.
QString fill(const QString& text, const QList<std::pair<QString, QStringList>>& blocks) {
  // A placeholder must fill the whole line, as in "{CROP}". It is replaced by all of its lines, or
  // by none when the list is empty. The replaced flag is still needed because an empty list must
  // drop the placeholder line. Example: the lines "x", "{CROP}", "y" with CROP empty give "x" CR
  // "y".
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

// The activate-self script takes no application name and no numbers, and it is composed without
// refusal.
TEST(ScriptTexts, ActivateSelf) {
  const ComposedScript s = composeActivateSelf();
  EXPECT_FALSE(s.refused());
  EXPECT_EQ(s.source, script(golden("activate-self")));
}

// ---------------------------------------------------------------------------
// Single-page document (single-page-document.applescript: the facing lines
// stand in for {FACING})

struct FacingCase {
  // Whether the request asks for facing pages.
  bool facing;
  // Page binding; it has effect only when facing is on.
  BindingSide binding;
  // The lines expected in place of {FACING}.
  QStringList facingLines;
  // The expected count of CR-separated lines in the whole script.
  int lineCount;
};

// With facing off the binding line is left out, so Left and Right give the same 34-line script.
// With facing on, the facing line and the binding line give 35.
TEST(ScriptTexts, SinglePageDocumentFacingAndBinding) {
  const QString off = QStringLiteral("set facing pages to false");
  const QString on = QStringLiteral("set facing pages to true");
  const QString ltr = QStringLiteral("set page binding to left to right");
  const QString rtl = QStringLiteral("set page binding to right to left");
  const FacingCase cases[] = {
      {false, BindingSide::Left, {off}, 34},
      {false, BindingSide::Right, {off}, 34},  // the binding is written only with facing pages
      {true, BindingSide::Left, {on, ltr}, 35},
      {true, BindingSide::Right, {on, rtl}, 35},
  };
  for (const FacingCase& c : cases) {
    SCOPED_TRACE(std::string("facing ") + (c.facing ? "on" : "off") + " binding " +
                 (c.binding == BindingSide::Left ? "left" : "right"));
    const ComposedScript s =
        composeSinglePageDocument(kApp, SinglePageDocumentRequest{4, 210, 297, 3, c.facing, c.binding});
    EXPECT_EQ(s.source, fill(golden("single-page-document"), {{"FACING", c.facingLines}}));
    EXPECT_EQ(s.lines().size(), c.lineCount);
  }
}

TEST(ScriptTexts, SinglePageDocumentValues) {
  // Only four fields are given, so facing and binding take their defaults; the 34 lines match the
  // facing-off count. Values pass unchanged: a negative height is written "-0.25mm", and a zero
  // bleed is written "0mm".
  const ComposedScript s = composeSinglePageDocument(kApp, SinglePageDocumentRequest{12, 91.5, -0.25, 0});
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
  // Unlike fill, {PP} and {TOJI} are replaced wherever they appear in the text. The spread count
  // and the binding do not change the number of lines, which stays 52.
  const QString text = golden("spread-document");
  const struct {
    int spreads;
    BindingSide binding;
    const char* spreadsText;
    const char* bindingText;  // the number the script tests: 0 left to right
  } cases[] = {{4, BindingSide::Left, "4", "0"},
               {4, BindingSide::Right, "4", "1"},
               {1, BindingSide::Left, "1", "0"},
               {16, BindingSide::Right, "16", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.spreadsText) + " spreads, binding " + c.bindingText);
    const ComposedScript s =
        composeSpreadDocument(kApp, SpreadDocumentRequest{c.spreads, 148, 210, c.binding, 3});
    QString expected = script(text);
    expected.replace(QLatin1String("{PP}"), QLatin1String(c.spreadsText));
    expected.replace(QLatin1String("{TOJI}"), QLatin1String(c.bindingText));
    EXPECT_EQ(s.source, expected);
    EXPECT_EQ(s.lines().size(), 52);
  }
}

// ---------------------------------------------------------------------------
// Placement (placement.applescript: the variable lines stand in for their
// {KEY})

PlacementRequest referencePlacement() {
  // The baseline for every placement test: no stroke, opaque, crop 3, a page target and
  // ScaleAndCentre. Each test changes one or a few fields, so any difference in the script comes
  // from those fields alone.
  PlacementRequest r;
  r.target = 3;
  r.placeOn = PlaceOn::Page;
  r.file = "/Volumes/Jobs/flyer.pdf";
  r.sourcePage = 2;
  r.transparent = false;
  r.crop = 3;
  r.fit = FitMode::ScaleAndCentre;
  r.frame = FrameEdges{-3, -3, 213, 300};
  r.scaleX = 100;
  r.scaleY = 95.5;
  r.offsetX = 0;
  r.offsetY = 1.5;
  r.rotation = 90;
  r.stroke = false;
  return r;
}

// The blocks that stand in for each placement key. A stroke on gives Black at 0.3pt; a stroke off
// gives None at 0pt.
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

// Fills the placement golden text with one block per key. An empty list drops that key's line.
QString expectedPlacement(const QStringList& stroke, const QStringList& transparent,
                          const QStringList& crop, const QStringList& target,
                          const QStringList& fit) {
  return fill(golden("placement"), {{"STROKE", stroke},
                           {"TRANSPARENT", transparent},
                           {"CROP", crop},
                           {"TARGET", target},
                           {"FIT", fit}});
}

TEST(ScriptTexts, PlacementReference) {
  const ComposedScript s = composePlacement(kApp, referencePlacement());
  EXPECT_EQ(s.source, expectedPlacement(kNoStroke, kOpaque, kCropPdf, kOnPage, kScaleAndCentre));
  // The reference request gives a 55-line script.
  EXPECT_EQ(s.lines().size(), 55);
}

// Codes 0 to 6 each give one crop line. Codes outside that range, such as -1, 7 and 100, give no
// crop line at all, and the script is still composed rather than refused.
TEST(ScriptTexts, PlacementCropCodes) {
  const struct {
    int crop;
    const char* line;  // nullptr: no crop line
  } cases[] = {
      {0, "set PDF crop to crop content visible layers"},
      {1, "set PDF crop to crop content all layers"},
      {2, "set PDF crop to crop art"},
      {3, "set PDF crop to crop PDF"},
      {4, "set PDF crop to crop trim"},
      {5, "set PDF crop to crop bleed"},
      {6, "set PDF crop to crop media"},
      {-1, nullptr}, {7, nullptr}, {100, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("crop " + std::to_string(c.crop));
    PlacementRequest r = referencePlacement();
    r.crop = c.crop;
    const QStringList crop = c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList{};
    EXPECT_EQ(composePlacement(kApp, r).source,
              expectedPlacement(kNoStroke, kOpaque, crop, kOnPage, kScaleAndCentre));
  }
}

// An out-of-range FitMode, 4 or -1, leaves out both the scale lines and the fit lines.
TEST(ScriptTexts, PlacementFitCodes) {
  const QString scaleX = QStringLiteral("set absolute horizontal scale to xs as real");
  const QString scaleY = QStringLiteral("set absolute vertical scale to ys as real");
  const QString centre = QStringLiteral("fit given center content");
  const struct {
    FitMode fit;
    QStringList lines;
  } cases[] = {
      {FitMode::Scale, {scaleX, scaleY}},
      {FitMode::ScaleAndCentre, {scaleX, scaleY, centre}},
      {FitMode::FillFrame, {QStringLiteral("fit given content to frame")}},
      {FitMode::Proportional, {QStringLiteral("fit given proportionally"), centre}},
      {FitMode(4), {}}, {FitMode(-1), {}},  // no mode: neither scaled nor fitted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("fit " + std::to_string(int(c.fit)));
    PlacementRequest r = referencePlacement();
    r.fit = c.fit;
    EXPECT_EQ(composePlacement(kApp, r).source,
              expectedPlacement(kNoStroke, kOpaque, kCropPdf, kOnPage, c.lines));
  }
}

// Transparency, stroke and target are each toggled independently. Every case must change only the
// blocks of its own fields.
TEST(ScriptTexts, PlacementChoices) {
  const struct {
    bool transparent;
    bool stroke;
    PlaceOn placeOn;
    QStringList transparentLines, strokeLines, targetLines;
  } cases[] = {
      {true, false, PlaceOn::Page, kTransparent, kNoStroke, kOnPage},
      {false, true, PlaceOn::Page, kOpaque, kBlackStroke, kOnPage},
      {false, false, PlaceOn::Spread, kOpaque, kNoStroke, kOnSpread},
      {true, true, PlaceOn::Spread, kTransparent, kBlackStroke, kOnSpread},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("transparent ") + (c.transparent ? "on" : "off") + " stroke " +
                 (c.stroke ? "on" : "off") + (c.placeOn == PlaceOn::Spread ? " on a spread" : " on a page"));
    PlacementRequest r = referencePlacement();
    r.transparent = c.transparent;
    r.stroke = c.stroke;
    r.placeOn = c.placeOn;
    EXPECT_EQ(composePlacement(kApp, r).source,
              expectedPlacement(c.strokeLines, c.transparentLines, kCropPdf, c.targetLines,
                                kScaleAndCentre));
  }
}

// ---------------------------------------------------------------------------
// Caption

TEST(ScriptTexts, Caption) {
  // These exact values are the ones in the caption golden text, so any change here needs the
  // golden file changed too.
  CaptionRequest r;
  r.page = 1;
  r.frame.left = 10;
  r.frame.top = 20;
  r.frame.right = 60;   // fills w1
  r.frame.bottom = 25;  // fills h1
  r.text = QStringLiteral("表紙.pdf 1");
  r.colour = "Black";
  r.pointSize = 10;
  const ComposedScript s = composeCaption(kApp, r);
  EXPECT_EQ(s.source, script(golden("caption")));
}

// ---------------------------------------------------------------------------
// Export, save, queries

TEST(ScriptTexts, PdfExport) {
  // The path and the preset name are the ones written in the golden text.
  EXPECT_EQ(composePdfExport(kApp, "/Users/op/Desktop/job.pdf", "[プレス品質]").source, script(golden("pdf-export")));
}

TEST(ScriptTexts, DocumentSave) {
  EXPECT_EQ(composeDocumentSave(kApp, "/Users/op/Desktop/job.indd").source, script(golden("document-save")));
}

TEST(ScriptTexts, PresetList) {
  EXPECT_EQ(composePresetList(kApp).source, script(golden("preset-list")));
}

// The page count closes the document only when the script opened it itself.
TEST(ScriptTexts, PageCount) {
  // The golden text holds both branches: the document is closed only when the script opened it
  // itself.
  EXPECT_EQ(composePageCount(kApp, "/Users/op/Jobs/book.indd").source, script(golden("page-count")));
}

// ---------------------------------------------------------------------------
// Escaping

TEST(ScriptTexts, StringLiteralEscaping) {
  // The cases show the rules. The text is wrapped in quotes. A backslash or a quote gets a
  // backslash before it. CR and LF become \r and \n, while a tab and non-ASCII characters stay as
  // they are. A backslash followed by a quote becomes \\\", each character escaped once. The empty
  // text becomes "".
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
// Numbers

// Every number slot of every builder that takes a length, a scale, an offset,
// an angle or a size: its variable, its meaning as a refusal names it, the
// line that sets it (%1 for the number) and a function that composes with
// value v in that slot.
struct NumberSlot {
  // The script variable; the same name, such as w1, means page width in one builder and right edge
  // in another.
  const char* variable;
  // The wording that the refusal puts in parentheses after the variable.
  const char* meaning;
  // The whole script line with %1 for the number, including any trailing comment the script
  // carries.
  const char* line;
  // Composes with v placed in this one slot.
  std::function<ComposedScript(double)> compose;
};

// Twenty slots: three single-page, three spread, four frame edges and five values for placement,
// and five for the caption. Each lambda starts from a fixed valid request and overwrites one field
// through a pointer to member, so a refusal or a written number can only come from that field.
std::vector<NumberSlot> numberSlots() {
  std::vector<NumberSlot> cases;
  auto single = [](double SinglePageDocumentRequest::*field) {
    return [field](double v) {
      // Facing is on here, so the script takes the 35-line form.
      SinglePageDocumentRequest r{4, 210, 297, 3, true, BindingSide::Left};
      r.*field = v;
      return composeSinglePageDocument(kApp, r);
    };
  };
  cases.push_back({"w1", "page width", "set w1 to \"%1mm\"", single(&SinglePageDocumentRequest::widthMm)});
  cases.push_back({"h1", "page height", "set h1 to \"%1mm\"", single(&SinglePageDocumentRequest::heightMm)});
  cases.push_back({"nu", "bleed", "set nu to \"%1mm\"", single(&SinglePageDocumentRequest::bleedMm)});
  auto spread = [](double SpreadDocumentRequest::*field) {
    return [field](double v) {
      SpreadDocumentRequest r{4, 148, 210, BindingSide::Left, 3};
      r.*field = v;
      return composeSpreadDocument(kApp, r);
    };
  };
  cases.push_back({"w1", "page width", "set w1 to \"%1mm\" --ドキュメントの横幅",
                   spread(&SpreadDocumentRequest::widthMm)});
  cases.push_back({"h1", "page height", "set h1 to \"%1mm\" --ドキュメントの縦幅",
                   spread(&SpreadDocumentRequest::heightMm)});
  cases.push_back({"nu", "bleed", "set nu to \"%1mm\" --塗り足し", spread(&SpreadDocumentRequest::bleedMm)});
  auto place = [](double PlacementRequest::*field) {
    return [field](double v) {
      PlacementRequest r = referencePlacement();
      r.*field = v;
      return composePlacement(kApp, r);
    };
  };
  auto placeEdge = [](double FrameEdges::*edge) {
    return [edge](double v) {
      PlacementRequest r = referencePlacement();
      r.frame.*edge = v;
      return composePlacement(kApp, r);
    };
  };
  cases.push_back({"x1", "left edge", "set x1 to \"%1mm\"", placeEdge(&FrameEdges::left)});
  cases.push_back({"y1", "top edge", "set y1 to \"%1mm\"", placeEdge(&FrameEdges::top)});
  cases.push_back({"w1", "right edge", "set w1 to \"%1mm\"", placeEdge(&FrameEdges::right)});
  cases.push_back({"h1", "bottom edge", "set h1 to \"%1mm\"", placeEdge(&FrameEdges::bottom)});
  cases.push_back({"xs", "horizontal scale", "set xs to %1 --スケール横", place(&PlacementRequest::scaleX)});
  cases.push_back({"ys", "vertical scale", "set ys to %1 --スケール縦", place(&PlacementRequest::scaleY)});
  cases.push_back({"ofX", "horizontal offset", "set ofX to \"%1mm\" --画像X移動", place(&PlacementRequest::offsetX)});
  cases.push_back({"ofY", "vertical offset", "set ofY to \"%1mm\" --画像Y移動", place(&PlacementRequest::offsetY)});
  cases.push_back({"ro", "rotation", "set ro to %1 --画像回転", place(&PlacementRequest::rotation)});
  auto captionEdge = [](double FrameEdges::*edge) {
    return [edge](double v) {
      CaptionRequest r{1, FrameEdges{10, 20, 60, 25}, "caption", "Black", 10};
      r.frame.*edge = v;
      return composeCaption(kApp, r);
    };
  };
  cases.push_back({"x1", "left edge", "set x1 to \"%1mm\" -- 横開始点", captionEdge(&FrameEdges::left)});
  cases.push_back({"y1", "top edge", "set y1 to \"%1mm\" -- 縦開始点", captionEdge(&FrameEdges::top)});
  cases.push_back({"w1", "right edge", "set w1 to \"%1mm\" -- 幅", captionEdge(&FrameEdges::right)});
  cases.push_back({"h1", "bottom edge", "set h1 to \"%1mm\" -- 高さ", captionEdge(&FrameEdges::bottom)});
  // The point size is a plain CaptionRequest field, not a FrameEdges edge, so it gets its own
  // lambda. Its line puts a blank before "pt".
  cases.push_back({"fSize", "point size", "set fSize to \"%1 pt\" -- フォントサイズ", [](double v) {
                     return composeCaption(kApp, CaptionRequest{1, FrameEdges{10, 20, 60, 25}, "caption", "Black", v});
                   }});
  return cases;
}

// Each of the twenty slots is tried with +inf, -inf and NaN. A refusal leaves the source empty and
// names the variable, its meaning and the value's text, such as "INF".
TEST(ScriptTexts, ANumberThatIsNotFiniteIsRefusedBeforeComposing) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{qInf(), "INF"}, {-qInf(), "-INF"}, {qQNaN(), "NAN"}};
  for (const NumberSlot& slot : numberSlots()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(slot.line) + " = " + c.text);
      const ComposedScript s = slot.compose(c.value);
      EXPECT_TRUE(s.refused());
      EXPECT_TRUE(s.source.isEmpty());
      EXPECT_EQ(s.refusal, QStringLiteral("Compile error: -2741\nDetails: Expected a plain decimal number for "
                                          "%1 (%2) but found \"%3\".")
                               .arg(QLatin1String(slot.variable), QLatin1String(slot.meaning),
                                    QLatin1String(c.text)));
    }
  }
}

// Every number is written by the one formatter: the shortest text that reads
// back as the same double, no exponent, never "-0".
TEST(ScriptTexts, NumbersAreWrittenAsPlainDecimals) {
  // Examples: -0.0 is written "0". 0.1 + 0.2 needs 17 significant digits to read back as the same
  // double. 1e21 is written out in full with no exponent. 1/3 needs 16 digits.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},       {7, "7"},         {-3, "-3"},  {12.75, "12.75"}, {-0.5, "-0.5"},
      {-0.0, "0"},    {0.1 + 0.2, "0.30000000000000004"}, {1e21, "1000000000000000000000"},
      {1.0 / 3, "0.3333333333333333"},
  };
  for (const NumberSlot& slot : numberSlots()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(slot.line) + " = " + c.text);
      const ComposedScript s = slot.compose(c.value);
      ASSERT_FALSE(s.refused());
      // lines() splits on CR, and contains compares whole lines, so the check needs an exact line,
      // not a substring.
      EXPECT_TRUE(s.lines().contains(QString::fromUtf8(slot.line).arg(QLatin1String(c.text))))
          << s.source.toStdString();
    }
  }
}

// Counts and page numbers are whole by their type and written the same way.
TEST(ScriptTexts, CountsAndPageNumbersAreWrittenAsWholeNumbers) {
  // Counts are std::int64_t, so no count can be non-finite. Zero and negative values are not
  // refused, and -1 is written "-1".
  const struct {
    const char* name;
    const char* line;  // the line, with %1 for the number
    std::function<ComposedScript(std::int64_t)> compose;
  } countSlots[] = {
      {"pages", "set pp to %1",
       [](std::int64_t v) { return composeSinglePageDocument(kApp, SinglePageDocumentRequest{v, 210, 297, 3}); }},
      {"spreads", "set pp to %1 --ページ数",
       [](std::int64_t v) {
         return composeSpreadDocument(kApp, SpreadDocumentRequest{v, 148, 210, BindingSide::Left, 3});
       }},
      {"placement target", "set pp to %1 --Document Page",
       [](std::int64_t v) {
         PlacementRequest r = referencePlacement();
         r.target = v;
         return composePlacement(kApp, r);
       }},
      {"placement source page", "set pfs to %1 --PDF Page",
       [](std::int64_t v) {
         PlacementRequest r = referencePlacement();
         r.sourcePage = v;
         return composePlacement(kApp, r);
       }},
      {"caption page", "set pp to %1 -- ページ",
       [](std::int64_t v) {
         return composeCaption(kApp, CaptionRequest{v, FrameEdges{10, 20, 60, 25}, "caption", "Black", 10});
       }},
  };
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {{0, "0"}, {1, "1"}, {-1, "-1"}, {123456789, "123456789"}};
  for (const auto& slot : countSlots) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(slot.name) + " = " + c.text);
      const ComposedScript s = slot.compose(c.value);
      ASSERT_FALSE(s.refused());
      EXPECT_TRUE(s.lines().contains(QString::fromUtf8(slot.line).arg(QLatin1String(c.text))));
    }
  }
}

// The first number in argument order is named when several cannot be written.
TEST(ScriptTexts, RefusalNamesTheFirstNumberThatIsNotFinite) {
  // The page width (NaN) comes before the page height (inf) in argument order, so the refusal
  // names w1 and not h1.
  const ComposedScript s =
      composeSinglePageDocument(kApp, SinglePageDocumentRequest{4, qQNaN(), qInf(), 3});
  EXPECT_EQ(s.refusal,
            "Compile error: -2741\nDetails: Expected a plain decimal number for w1 (page width) "
            "but found \"NAN\".");
}

}  // namespace
}  // namespace plakato
