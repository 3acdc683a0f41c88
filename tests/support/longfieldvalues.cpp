/*
 * Builds, once per test program, the table of values too long for their boxes. Each entry pairs an
 * annotation's dictionary entries with a text made from UTF-32 strings and turned into a PDF
 * string by pdfTextString, and adds what the form layout's test expects back. The static local in
 * longFieldValues builds the million-character strings only on the first call, and every later
 * call returns the same vector, so tests share one copy and pay the building cost once.
 */
#include "support/longfieldvalues.h"

#include <iterator>
#include <random>

#include "support/annotatedpages.h"

namespace plakato::testing {

namespace {

// Converts through UCS-4, so characters outside the Basic Multilingual Plane come through whole
// and are not split by a UTF-16 step.
QString qs(const std::u32string& text) { return QString::fromUcs4(text.data(), qsizetype(text.size())); }

std::string textString(const std::u32string& text) { return pdfTextString(qs(text)); }

}  // namespace

// Joins the three parts with single spaces. For example, entries "/Subtype /Widget", key "/V" and
// value "(x)" give "/Subtype /Widget /V (x)".
std::string LongFieldValue::annotation(const std::string& value) const {
  return entries + " " + textKey + " " + value;
}

const std::vector<LongFieldValue>& longFieldValues() {
  static const std::vector<LongFieldValue> values = [] {
    // One base letter carrying 100,000 copies of U+0301. That is far past the 30 marks a character
    // may keep, so tooManyMarksReason applies to it.
    const std::u32string marks = U"a" + std::u32string(100000, U'\u0301');
    std::u32string mixed, controls;
    static const char32_t kControls[] = {0x2066, 0x2067, 0x2068, 0x2069, 0x200E, 0x200F,
                                         0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x061C};
    // mixed alternates by parity: even i gives 'a' and odd i the Hebrew letter, so the text
    // switches direction at every character. controls cycles through the twelve codes in order, so
    // index 12 starts over at kControls[0].
    for (int i = 0; i < 1000000; ++i) {
      mixed += i % 2 ? U'א' : U'a';
      controls += kControls[i % std::size(kControls)];
    }
    // A fixed seed makes the two bracket sequences the same on every run, so the expected Brackets
    // entries below stay valid.
    std::mt19937 random(67);
    std::u32string brackets, japaneseBrackets;
    for (int i = 0; i < 100000; ++i) {
      brackets += U"(["[random() % 2];
      japaneseBrackets += U"「『（"[random() % 3];
    }
    const std::string field = "/Subtype /Widget /FT /Tx /T (f) /DA (/Helv 10 Tf 0 g) ";
    const QString fieldF = QStringLiteral("フィールド「f」");
    return std::vector<LongFieldValue>{
        {"a text field", field + "/Rect [20 200 280 230]", "/V", textString(marks), fieldF},
        {"a multi-line field", field + "/Ff 4096 /Rect [20 20 280 280]", "/V", textString(marks), fieldF},
        {"a comb field", field + "/Ff 16777216 /MaxLen 10 /Rect [20 200 280 230]", "/V", textString(marks), fieldF},
        {"a free text", "/Subtype /FreeText /Rect [20 20 280 280] /DA (/Helv 12 Tf 0 g)", "/Contents",
         textString(marks),
         QStringLiteral("テキストボックス注釈「") + qs(U"\u00E1" + std::u32string(11, U'\u0301')) +
             QStringLiteral("…」")},
        {"a comb of a million cells in both directions", field + "/Ff 16777216 /MaxLen 1000000 /Rect [20 200 280 230]",
         "/V", textString(mixed), {}, QStringList()},
        {"a million bidi controls", field + "/Rect [20 200 280 230]", "/V", textString(controls), {}, QStringList()},
        {"a word of 4 MB in a narrow multi-line field", field + "/Ff 4096 /Rect [20 20 60 280]", "/V",
         "(" + std::string(4 << 20, 'x') + ")", {}, QStringList(27, QStringLiteral("xxxxxxx"))},
        {"100,000 random ( and [ in a multi-line field 40,000 points wide", field + "/Ff 4096 /Rect [20 20 40020 280]",
         "/V", textString(brackets), {}, {}, Brackets{brackets.size(), {{'(', 333}, {'[', 278}}, 0, 39996}},
        {"1,000,000 ( in a multi-line field 400,000 points wide", field + "/Ff 4096 /Rect [20 20 400020 280]", "/V",
         textString(std::u32string(1000000, U'(')), {}, {}, Brackets{1000000, {{'(', 333}}, 0, 399996}},
        {"100,000 random 「『（ in a multi-line field 40,000 points wide", field + "/Ff 4096 /Rect [20 20 40020 280]",
         "/V", textString(japaneseBrackets), {}, {}, Brackets{japaneseBrackets.size(), {}, 1000, 39996}},
    };
  }();
  return values;
}

QString tooManyMarksReason() { return QStringLiteral("U+0301（1 文字に付く結合記号が 30 を超えています）"); }

}  // namespace plakato::testing
