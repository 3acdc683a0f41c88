#include "appearances/textorder.h"

#include <unicode/uchar.h>
#include <unicode/ubidi.h>
#include <unicode/uscript.h>

#include <memory>

namespace plakato::appearance {

namespace {

// Whether a character takes part in right-to-left ordering: a strong
// right-to-left letter, an Arabic number, or a control that opens a
// right-to-left embedding, override or isolate.
bool reordering(char32_t c) {
  switch (u_charDirection(UChar32(c))) {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    case U_ARABIC_NUMBER:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_RIGHT_TO_LEFT_ISOLATE:
    case U_FIRST_STRONG_ISOLATE:
      return true;
    default:
      return false;
  }
}

struct BidiCloser {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

// The language whose fonts are made for a script; empty where fontconfig
// is best left to find one by the characters alone.
const char* languageOf(UScriptCode script) {
  switch (script) {
    case USCRIPT_LATIN: return "en";
    case USCRIPT_GREEK: return "el";
    case USCRIPT_CYRILLIC: return "ru";
    case USCRIPT_ARMENIAN: return "hy";
    case USCRIPT_GEORGIAN: return "ka";
    case USCRIPT_HEBREW: return "he";
    case USCRIPT_ARABIC: return "ar";
    case USCRIPT_SYRIAC: return "syr";
    case USCRIPT_THAANA: return "dv";
    case USCRIPT_DEVANAGARI: return "hi";
    case USCRIPT_BENGALI: return "bn";
    case USCRIPT_GURMUKHI: return "pa";
    case USCRIPT_GUJARATI: return "gu";
    case USCRIPT_ORIYA: return "or";
    case USCRIPT_TAMIL: return "ta";
    case USCRIPT_TELUGU: return "te";
    case USCRIPT_KANNADA: return "kn";
    case USCRIPT_MALAYALAM: return "ml";
    case USCRIPT_SINHALA: return "si";
    case USCRIPT_THAI: return "th";
    case USCRIPT_LAO: return "lo";
    case USCRIPT_TIBETAN: return "bo";
    case USCRIPT_MYANMAR: return "my";
    case USCRIPT_KHMER: return "km";
    case USCRIPT_ETHIOPIC: return "am";
    case USCRIPT_MONGOLIAN: return "mn";
    case USCRIPT_HANGUL: return "ko";
    case USCRIPT_BOPOMOFO: return "zh-tw";
    // Ideographs and kana: Japanese, which is what this program's users write.
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
      return "ja";
    default: return "";
  }
}

// Below the combining diacritical marks every character stands alone (a
// starter, of no mark's category; the soft hyphen, default-ignorable, is a
// character of its own after which a line may end): the common case, told
// without ICU.
constexpr char32_t kFirstCombining = 0x0300;

bool weakScript(UScriptCode script) {
  return script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_UNKNOWN ||
         script == USCRIPT_INVALID_CODE;
}

}  // namespace

bool rightToLeftParagraph(std::u32string_view text) {
  for (char32_t c : text) {
    switch (u_charDirection(UChar32(c))) {
      case U_LEFT_TO_RIGHT: return false;
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC: return true;
      default: break;
    }
  }
  return false;
}

std::vector<DirectionRun> drawingOrder(const std::u32string& line, bool rightToLeftParagraph) {
  if (line.empty()) return {};
  bool any = rightToLeftParagraph;
  for (size_t i = 0; i < line.size() && !any; ++i) any = reordering(line[i]);
  if (!any) return {DirectionRun{0, line.size(), false}};
  // ICU reads UTF-16: each of its units points back at its character.
  std::u16string units;
  std::vector<size_t> characterOf;
  units.reserve(line.size());
  characterOf.reserve(line.size() + 1);
  for (size_t i = 0; i < line.size(); ++i) {
    const char32_t c = line[i] <= 0x10FFFF ? line[i] : U'\uFFFD';
    if (c >= 0x10000) {
      units += char16_t(0xD800 + ((c - 0x10000) >> 10));
      units += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
      characterOf.push_back(i);
      characterOf.push_back(i);
    } else {
      units += char16_t(c);
      characterOf.push_back(i);
    }
  }
  characterOf.push_back(line.size());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_openSized(int32_t(units.size()), 0, &status));
  if (U_FAILURE(status) || !bidi) return {DirectionRun{0, line.size(), rightToLeftParagraph}};
  ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(units.data()), int32_t(units.size()),
                rightToLeftParagraph ? 1 : 0, nullptr, &status);
  const int32_t count = U_SUCCESS(status) ? ubidi_countRuns(bidi.get(), &status) : 0;
  if (U_FAILURE(status) || count <= 0) return {DirectionRun{0, line.size(), rightToLeftParagraph}};
  std::vector<DirectionRun> runs;
  runs.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    int32_t start = 0, length = 0;
    const UBiDiDirection direction = ubidi_getVisualRun(bidi.get(), i, &start, &length);
    const size_t first = characterOf[size_t(start)], end = characterOf[size_t(start + length)];
    if (end > first) runs.push_back(DirectionRun{first, end - first, direction == UBIDI_RTL});
  }
  return runs;
}

char32_t mirrored(char32_t c) { return char32_t(u_charMirror(UChar32(c))); }

std::vector<ScriptRun> scriptRuns(const std::u32string& text) {
  std::vector<UScriptCode> scripts(text.size(), USCRIPT_COMMON);
  UScriptCode current = USCRIPT_COMMON;
  size_t firstStrong = text.size();
  for (size_t i = 0; i < text.size(); ++i) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(UChar32(text[i]), &status);
    if (U_SUCCESS(status) && !weakScript(script)) {
      current = script;
      if (firstStrong == text.size()) firstStrong = i;
    }
    scripts[i] = current;
  }
  // What comes before the first letter takes its script.
  for (size_t i = 0; i < firstStrong && firstStrong < text.size(); ++i) scripts[i] = scripts[firstStrong];
  std::vector<ScriptRun> runs;
  for (size_t i = 0; i < text.size(); ++i) {
    const UScriptCode script = scripts[i];
    const char* language = languageOf(script);
    if (!runs.empty() && scripts[i - 1] == script) {
      ++runs.back().length;
      continue;
    }
    ScriptRun run;
    run.start = i;
    run.length = 1;
    if (!weakScript(script)) run.script = uscript_getShortName(script);
    run.language = language;
    runs.push_back(run);
  }
  return runs;
}

bool clingsToPrevious(char32_t c) {
  if (c < kFirstCombining) return false;
  if (isDefaultIgnorable(c)) return true;
  const int8_t category = u_charType(UChar32(c));
  return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_COMBINING_SPACING_MARK;
}

bool isMark(char32_t c) {
  const int8_t category = u_charType(UChar32(c));
  return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK;
}

bool isDefaultIgnorable(char32_t c) {
  // Below the combining marks the soft hyphen is the only one: told
  // without ICU, as it is asked for each character drawn and measured.
  if (c < kFirstCombining) return c == 0x00AD;
  return u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool isNonStarter(char32_t c) {
  return c >= kFirstCombining && (clingsToPrevious(c) || u_getCombiningClass(UChar32(c)) != 0);
}

}  // namespace plakato::appearance
