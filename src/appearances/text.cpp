#include "appearances/text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <string_view>
#include <utility>

#include <qpdf/QUtil.hh>

#include <QString>
#include <QTextBoundaryFinder>
#include <unicode/unorm2.h>

#include "appearances/textorder.h"
#include "common/linebreaking.h"

namespace plakato::appearance {

namespace {

// Glyph widths of the standard fonts for the codes 32 to 126, in
// thousandths of the size, as their metrics give them (the URW fonts
// Ghostscript and poppler draw them with have the same).
const short kHelvetica[95] = {
    278, 278, 355, 556, 556, 889, 667, 222, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556,  556,
    556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667, 611, 778,
    722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278,
    278, 278, 469, 556, 222, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};
const short kHelveticaBold[95] = {
    278, 333, 474, 556, 556, 889, 722, 278, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611, 975, 722, 722, 722, 722, 667, 611, 778,
    722, 278, 556, 722, 611, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333,
    278, 333, 584, 556, 278, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};
const short kTimes[95] = {
    250, 333, 408, 500, 500, 833, 778, 333, 333, 333, 500, 564, 250, 333, 250, 278, 500, 500, 500, 500,
    500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444, 921, 722, 667, 667, 722, 611, 556, 722,
    722, 333, 389, 722, 611, 889, 722, 722, 556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611, 333,
    278, 333, 469, 500, 333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778, 500, 500,
    500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541};
const short kTimesBold[95] = {
    250, 333, 555, 500, 500, 1000, 833, 333, 333, 333, 500, 570, 250, 333, 250, 278, 500, 500, 500, 500,
    500, 500, 500, 500, 500, 500, 333, 333, 570, 570, 570, 500, 930, 722, 667, 722, 722, 667, 611, 778,
    778, 389, 500, 778, 667, 944, 722, 778, 611, 778, 722, 556, 667, 722, 722, 1000, 722, 722, 667, 333,
    278, 333, 581, 500, 333, 500, 556, 444, 556, 444, 333, 500, 556, 278, 333, 556, 278, 833, 556, 500,
    556, 556, 444, 389, 333, 556, 500, 722, 500, 500, 444, 394, 220, 394, 520};
const short kCourier[95] = {
    600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600,
    600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600,
    600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600,
    600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600,
    600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600};
const short kZapfDingbats[95] = {
    278, 974, 961, 974, 980, 719, 789, 790, 791, 690, 960, 939, 549, 855, 911, 933, 911, 945, 974, 755,
    846, 762, 761, 571, 677, 763, 760, 759, 754, 494, 552, 537, 577, 692, 786, 788, 788, 790, 793, 794,
    816, 823, 789, 841, 823, 833, 816, 831, 923, 744, 723, 749, 790, 792, 695, 776, 768, 792, 759, 707,
    708, 682, 701, 826, 815, 789, 789, 707, 687, 696, 689, 786, 787, 713, 791, 785, 791, 873, 761, 762,
    762, 759, 759, 892, 892, 788, 784, 438, 138, 277, 415, 392, 392, 668, 668};

struct StandardMetrics {
  const short* widths;
  double missing;
  double ascent;
};

// The base font's name without a subset's prefix "ABCDEF+".
std::string withoutSubsetPrefix(std::string name) {
  if (name.size() > 7 && name[6] == '+') name = name.substr(7);
  return name;
}

// The standard font a base font name stands for (Arial for Helvetica, as
// readers substitute it); any other name is measured as Helvetica.
StandardMetrics standardMetrics(std::string name) {
  name = withoutSubsetPrefix(name);
  const bool bold = name.find("Bold") != std::string::npos;
  if (name.rfind("Times", 0) == 0) return {bold ? kTimesBold : kTimes, 500, 0.683};
  if (name.rfind("Courier", 0) == 0) return {kCourier, 600, 0.629};
  if (name.rfind("ZapfDingbats", 0) == 0) return {kZapfDingbats, 750, 0.7};
  return {bold ? kHelveticaBold : kHelvetica, 556, 0.718};
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool isSymbolFont(const std::string& baseFont) {
  const std::string name = withoutSubsetPrefix(baseFont);
  return name.rfind("ZapfDingbats", 0) == 0 || name.rfind("Symbol", 0) == 0;
}

// How often a loop over a text's characters looks at the stop.
constexpr size_t kLookEvery = 1 << 16;

// `characters` in Unicode's stream-safe format: no more than
// kMostNonStarters non-starters after a starter. The marks beyond go to
// `marksLeftOut`, each once (the first few: a note names no more); the
// invisible controls beyond are dropped.
template <typename Characters>
std::u32string streamSafe(const Characters& characters, const CheckPoint& checkPoint, std::u32string* marksLeftOut) {
  constexpr size_t kMostNoted = 64;
  std::u32string kept;
  kept.reserve(size_t(characters.size()));
  size_t nonStarters = 0, read = 0;
  for (const auto unit : characters) {
    const char32_t c = char32_t(unit);
    if (checkPoint && ++read % kLookEvery == 0) checkPoint();
    if (!isNonStarter(c)) {
      nonStarters = 0;
    } else if (++nonStarters > kMostNonStarters) {
      if (marksLeftOut && !isDefaultIgnorable(c) && marksLeftOut->size() < kMostNoted &&
          marksLeftOut->find(c) == std::u32string::npos) {
        *marksLeftOut += c;
      }
      continue;
    }
    kept += c;
  }
  return kept;
}

// `text` composed (NFC) by ICU a piece at a time, each ending before a
// character that begins afresh (nothing before it composes with it): linear
// in the text, looking at the stop between pieces; a piece composed already
// (ICU's quick check: Japanese, most text) is taken as it is. (Qt's
// composition takes each character it composes out of the whole string: a
// text of many letters with their accents apart took the square of its
// length.) *changed tells whether any piece was composed anew.
std::u32string composed(const std::u32string& text, const CheckPoint& checkPoint, bool* changed) {
  *changed = false;
  constexpr size_t kPiece = 4096;
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) return text;
  std::u32string result;
  result.reserve(text.size());
  std::vector<UChar> into;
  for (size_t start = 0; start < text.size();) {
    if (checkPoint) checkPoint();
    size_t end = std::min(text.size(), start + kPiece);
    const size_t most = std::min(text.size(), start + 2 * kPiece);
    while (end < most && !unorm2_hasBoundaryBefore(nfc, UChar32(text[end]))) ++end;
    const QString piece = QString::fromUcs4(text.data() + start, qsizetype(end - start));
    const UChar* from = reinterpret_cast<const UChar*>(piece.utf16());
    status = U_ZERO_ERROR;
    if (unorm2_quickCheck(nfc, from, int32_t(piece.size()), &status) == UNORM_YES && U_SUCCESS(status)) {
      result.append(text, start, end - start);
      start = end;
      continue;
    }
    *changed = true;
    into.resize(size_t(piece.size()) + 16);
    status = U_ZERO_ERROR;
    int32_t length = unorm2_normalize(nfc, from, int32_t(piece.size()), into.data(), int32_t(into.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      into.resize(size_t(length));
      status = U_ZERO_ERROR;
      length = unorm2_normalize(nfc, from, int32_t(piece.size()), into.data(), int32_t(into.size()), &status);
    }
    if (U_SUCCESS(status)) {
      for (uint c : QString::fromUtf16(reinterpret_cast<const char16_t*>(into.data()), length).toUcs4()) result += c;
    } else {
      result.append(text, start, end - start);
    }
    start = end;
  }
  return result;
}

// A text as characters: composed, line ends as '\n', tabs as spaces, other
// control characters left out, in the stream-safe format. It is made so
// before it is composed, as well as after (composing may take a character
// apart into marks), so that no character's marks cost the composition
// more than their bounded number.
std::u32string charactersOf(const QString& text, const CheckPoint& checkPoint, std::u32string* marksLeftOut) {
  std::u32string characters;
  const auto take = [&](const auto& safe) {
    characters.reserve(size_t(safe.size()));
    char32_t previous = 0;
    for (const auto unit : safe) {
      const char32_t c = char32_t(unit);
      if (c == '\n' && previous == '\r') {
        // "\r\n" is one line end, given already.
      } else if (c == '\r' || c == '\n') {
        characters += U'\n';
      } else if (c == '\t') {
        characters += U' ';
      } else if (c >= 32 && !(c >= 0x7F && c < 0xA0)) {
        characters += c;
      }
      previous = c;
    }
  };
  const QList<uint> read = text.toUcs4();
  if (std::all_of(read.begin(), read.end(), [](uint c) { return c < 0x300; })) {
    // Below the combining diacritical marks a text is composed and
    // stream-safe as it is (the common case: Latin).
    take(read);
  } else {
    // Composed anew, it is made stream-safe again; composed already, it is
    // as it was.
    bool changed = false;
    std::u32string safe = composed(streamSafe(read, checkPoint, marksLeftOut), checkPoint, &changed);
    take(changed ? streamSafe(safe, checkPoint, marksLeftOut) : safe);
  }
  return characters;
}

std::u32string trimmedRight(std::u32string text) {
  while (!text.empty() && text.back() == U' ') text.pop_back();
  return text;
}

// The characters of `text`, each with what clings to it counted once.
size_t charactersIn(std::u32string_view text) {
  size_t count = 0;
  for (size_t k = 0; k < text.size(); ++k) count += k == 0 || !clingsToPrevious(text[k]);
  return count;
}

}  // namespace

std::string standardFontFor(const std::string& resourceName) {
  const std::string name = resourceName.size() > 1 && resourceName[0] == '/' ? resourceName.substr(1) : resourceName;
  // Acrobat's names for the standard fonts in a form's resources.
  static const std::pair<const char*, const char*> kAbbreviations[] = {
      {"Helv", "Helvetica"},        {"HeBo", "Helvetica-Bold"},   {"HeOb", "Helvetica-Oblique"},
      {"HeBO", "Helvetica-BoldOblique"}, {"TiRo", "Times-Roman"}, {"TiBo", "Times-Bold"},
      {"TiIt", "Times-Italic"},     {"TiBI", "Times-BoldItalic"}, {"Cour", "Courier"},
      {"CoBo", "Courier-Bold"},     {"CoOb", "Courier-Oblique"},  {"CoBO", "Courier-BoldOblique"},
      {"ZaDb", "ZapfDingbats"},     {"Symb", "Symbol"}};
  for (const auto& [abbreviation, font] : kAbbreviations) {
    if (name == abbreviation) return font;
  }
  std::string lower = withoutSubsetPrefix(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (contains(lower, "zapf") || contains(lower, "dingbat")) return "ZapfDingbats";
  if (lower.rfind("symbol", 0) == 0) return "Symbol";
  const bool bold = contains(lower, "bold") || contains(lower, "black") || contains(lower, "heavy");
  const bool italic = contains(lower, "italic") || contains(lower, "oblique");
  if (contains(lower, "courier") || contains(lower, "mono")) {
    return bold && italic ? "Courier-BoldOblique" : bold ? "Courier-Bold" : italic ? "Courier-Oblique" : "Courier";
  }
  if (contains(lower, "times") || (contains(lower, "serif") && !contains(lower, "sans"))) {
    return bold && italic ? "Times-BoldItalic" : bold ? "Times-Bold" : italic ? "Times-Italic" : "Times-Roman";
  }
  return bold && italic ? "Helvetica-BoldOblique" : bold ? "Helvetica-Bold" : italic ? "Helvetica-Oblique"
                                                                                     : "Helvetica";
}

std::optional<AppearanceFont> AppearanceFont::fromResources(QPDFObjectHandle resources, const std::string& name) {
  if (!resources.isDictionary() || name.empty()) return std::nullopt;
  QPDFObjectHandle fonts = resources.getKey("/Font");
  QPDFObjectHandle font = fonts.isDictionary() ? fonts.getKey(name) : QPDFObjectHandle();
  if (!font.isDictionary()) return std::nullopt;
  QPDFObjectHandle subtype = font.getKey("/Subtype");
  if (!subtype.isNameAndEquals("/Type1") && !subtype.isNameAndEquals("/MMType1") &&
      !subtype.isNameAndEquals("/TrueType")) {
    return std::nullopt;
  }
  AppearanceFont result;
  result.font_ = font;
  QPDFObjectHandle base = font.getKey("/BaseFont");
  result.baseFont_ = base.isName() ? base.getName().substr(1) : std::string();
  const StandardMetrics standard = standardMetrics(result.baseFont_);
  result.metrics_ = standard.widths;
  result.missingWidth_ = standard.missing;
  result.ascent_ = standard.ascent;
  if (const std::optional<std::vector<double>> widths = numbersOf(font.getKey("/Widths"))) {
    const std::optional<double> first = numberOf(font.getKey("/FirstChar"));
    if (first && *first >= 0 && *first < 256) {
      result.firstChar_ = int(*first);
      result.widths_ = *widths;
    }
  }
  QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
  bool symbolic = isSymbolFont(result.baseFont_);
  if (descriptor.isDictionary()) {
    const std::optional<double> ascent = numberOf(descriptor.getKey("/Ascent"));
    if (ascent && *ascent > 0 && *ascent < kMostAscent * 1000) result.ascent_ = *ascent / 1000;
    const std::optional<double> missing = numberOf(descriptor.getKey("/MissingWidth"));
    if (missing && *missing > 0 && !result.widths_.empty()) result.missingWidth_ = *missing;
    QPDFObjectHandle flags = descriptor.getKey("/Flags");
    symbolic = symbolic || (flags.isInteger() && (flags.getIntValue() & 4) && !(flags.getIntValue() & 32));
  }
  // The characters its encoding has: a named encoding's, less the codes a
  // /Differences array gives other glyphs.
  QPDFObjectHandle encoding = font.getKey("/Encoding");
  QPDFObjectHandle baseEncoding = encoding;
  if (encoding.isDictionary()) {
    baseEncoding = encoding.getKey("/BaseEncoding");
    QPDFObjectHandle differences = encoding.getKey("/Differences");
    int code = -1;
    if (differences.isArray()) {
      for (QPDFObjectHandle item : differences.aitems()) {
        if (item.isInteger()) {
          code = int(item.getIntValue());
        } else if (item.isName() && code >= 0) {
          result.changed_.insert(code++);
        }
      }
    }
  }
  if (baseEncoding.isNameAndEquals("/WinAnsiEncoding")) {
    result.encoding_ = Encoding::WinAnsi;
  } else if (baseEncoding.isNameAndEquals("/MacRomanEncoding")) {
    result.encoding_ = Encoding::MacRoman;
  } else if (symbolic && encoding.isNull()) {
    result.encoding_ = Encoding::Symbol;
  }
  return result;
}

AppearanceFont AppearanceFont::standard(const std::string& baseFont) {
  AppearanceFont result;
  result.baseFont_ = baseFont;
  std::string dictionary = "<< /Type /Font /Subtype /Type1 /BaseFont /" + baseFont;
  if (isSymbolFont(baseFont)) {
    result.encoding_ = Encoding::Symbol;
  } else {
    dictionary += " /Encoding /WinAnsiEncoding";
    result.encoding_ = Encoding::WinAnsi;
  }
  result.font_ = QPDFObjectHandle::parse(dictionary + " >>");
  const StandardMetrics standard = standardMetrics(baseFont);
  result.metrics_ = standard.widths;
  result.missingWidth_ = standard.missing;
  result.ascent_ = standard.ascent;
  return result;
}

namespace {

// The codes 128 to 255 of WinAnsiEncoding or MacRomanEncoding by the
// characters they stand for, as qpdf reads them (its conversion of text to
// the encoding gives the same codes): made once, where each character took
// a conversion of its own.
using UpperCodes = std::unordered_map<char32_t, unsigned char>;
UpperCodes upperCodes(std::string (*toUtf8)(std::string const&)) {
  UpperCodes codes;
  for (int code = 0x80; code <= 0xFF; ++code) {
    const QList<uint> read = QString::fromStdString(toUtf8(std::string(1, char(code)))).toUcs4();
    if (read.size() == 1 && read[0] != 0xFFFD) codes.emplace(char32_t(read[0]), static_cast<unsigned char>(code));
  }
  return codes;
}

}  // namespace

std::optional<unsigned char> AppearanceFont::code(char32_t c) const {
  std::optional<unsigned char> result;
  switch (encoding_) {
    case Encoding::Symbol:
      if (c >= 32 && c <= 255) result = static_cast<unsigned char>(c);
      break;
    case Encoding::Ascii:
      if (c >= 32 && c <= 126) result = static_cast<unsigned char>(c);
      break;
    case Encoding::WinAnsi:
    case Encoding::MacRoman: {
      if (c < 32 || c == 0x7F) break;
      if (c < 0x7F) {  // both agree with ASCII
        result = static_cast<unsigned char>(c);
        break;
      }
      static const UpperCodes kWinAnsi = upperCodes(QUtil::win_ansi_to_utf8);
      static const UpperCodes kMacRoman = upperCodes(QUtil::mac_roman_to_utf8);
      const UpperCodes& codes = encoding_ == Encoding::WinAnsi ? kWinAnsi : kMacRoman;
      if (const auto found = codes.find(c); found != codes.end()) result = found->second;
      break;
    }
  }
  // A mark stands over its letter, where a simple font's spacing accent
  // (qpdf's tables give U+0303 WinAnsi's 0x98, "˜") would stand beside it;
  // an invisible control is drawn as nothing.
  if (!result || (c >= 0x80 && (isMark(c) || isDefaultIgnorable(c)))) return std::nullopt;
  if (changed_.count(*result)) return std::nullopt;
  return result;
}

double AppearanceFont::thousandths(const std::string& codes) const {
  double total = 0;
  for (unsigned char code : codes) {
    const int index = int(code) - firstChar_;
    if (!widths_.empty()) {
      total += index >= 0 && size_t(index) < widths_.size() ? widths_[size_t(index)] : missingWidth_;
    } else if (code >= 32 && code <= 126 && metrics_) {
      total += metrics_[code - 32];
    } else {
      total += missingWidth_;
    }
  }
  return total;
}

std::u32string textOf(QPDFObjectHandle text, const CheckPoint& checkPoint, std::u32string* marksLeftOut) {
  if (!text.isString()) return {};
  return charactersOf(QString::fromStdString(text.getUTF8Value()), checkPoint, marksLeftOut);
}

void TextPlace::leaveOutMarks(const std::u32string& marks) const {
  if (fonts && !marks.empty()) fonts->leaveOutMarks(marks, part);
}

std::u32string withinReach(const std::u32string& text, double width, double size) {
  const size_t most = mostCharactersAcross(width, size);
  if (text.size() <= most) return text;
  size_t characters = 0, end = 0;
  for (; end < text.size(); ++end) {
    if (end == 0 || !clingsToPrevious(text[end])) {
      if (characters == most) break;
      ++characters;
    }
  }
  return text.substr(0, end);
}

std::string baseFontNamed(QPDFObjectHandle resources, const std::string& name) {
  if (!resources.isDictionary() || name.empty()) return {};
  QPDFObjectHandle fonts = resources.getKey("/Font");
  QPDFObjectHandle font = fonts.isDictionary() ? fonts.getKey(name) : QPDFObjectHandle();
  QPDFObjectHandle base = font.isDictionary() ? font.getKey("/BaseFont") : QPDFObjectHandle();
  return base.isName() ? base.getName().substr(1) : std::string();
}

namespace {

// Whether a font's name says it is a Mincho: "Mincho" in any case, "明朝"
// (in UTF-8 or in Shift_JIS, as Japanese files name "ＭＳ 明朝"), or "Min"
// where no small letter follows (HeiseiMin-W3, KozMinPro, HiraMinProN; not
// Minion).
bool namesAMincho(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (contains(lower, "mincho") || contains(name, "明朝") || contains(name, "\x96\xBE\x92\xA9")) return true;
  for (size_t at = name.find("Min"); at != std::string::npos; at = name.find("Min", at + 1)) {
    if (at + 3 >= name.size() || !std::islower(static_cast<unsigned char>(name[at + 3]))) return true;
  }
  return false;
}

}  // namespace

FontChain::FontChain(AppearanceFont primary, TextPlace place, const std::string& named)
    : primary_(std::move(primary)), place_(place) {
  std::string standard = standardFontFor(primary_.baseFont());
  if (isSymbolFont(standard)) standard = "Helvetica";
  if (standard.rfind("Times", 0) == 0) family_ = fonts::Family::Serif;
  if (standard.rfind("Courier", 0) == 0) family_ = fonts::Family::Mono;
  if (namesAMincho(named) || namesAMincho(primary_.baseFont())) family_ = fonts::Family::Serif;
  // The appearance's font is that standard font already.
  const bool same = primary_.baseFont() == standard && primary_.code(U'\u00E9').has_value();
  if (!same) standard_ = AppearanceFont::standard(standard);
}

void FontChain::choose(const std::u32string& line, size_t start, size_t end, size_t script,
                       const std::string& language, std::vector<Choice>& choices, bool note) const {
  const auto setAll = [&](int font, const fonts::SystemFont* system) {
    for (size_t k = start; k < end; ++k) choices[k] = Choice{font, system, script};
  };
  // Whether `has` holds for each of its characters that is drawn (the
  // invisible controls are not).
  const auto holds = [&](const auto& has) {
    for (size_t k = start; k < end; ++k) {
      if (!isDefaultIgnorable(line[k]) && !has(line[k])) return false;
    }
    return true;
  };
  // A character alone (the common case) is chosen as the loop at the end
  // chooses it: the same font, without looking at it twice.
  const bool alone = end == start + 1;
  if (!alone && holds([](char32_t) { return false; })) {
    setAll(-1, nullptr);  // invisible controls alone: nothing to draw
    return;
  }
  if (!alone && holds([&](char32_t c) { return primary_.code(c).has_value(); })) return setAll(0, nullptr);
  if (!alone && standard_ && holds([&](char32_t c) { return standard_->code(c).has_value(); })) {
    return setAll(1, nullptr);
  }
  if (!alone && place_.fonts) {
    // The first font that has all of it, of those the system gives its
    // characters one by one (its letter's first).
    size_t tried = 0;
    for (size_t k = start; k < end && tried <= kMostNonStarters; ++k) {
      if (isDefaultIgnorable(line[k])) continue;
      ++tried;
      const fonts::SystemFont* system = fonts::systemFontFor(line[k], family_, language);
      if (system && holds([&](char32_t c) { return system->glyph(c) != 0; })) return setAll(2, system);
    }
  }
  // No font has all of it: each of its characters in the first that has
  // it, an invisible control with the one before it.
  for (size_t k = start; k < end; ++k) {
    const char32_t c = line[k];
    Choice& choice = choices[k];
    choice = Choice{-1, nullptr, script};
    if (isDefaultIgnorable(c)) {
      if (k > start) choice = choices[k - 1];
    } else if (primary_.code(c)) {
      choice.font = 0;
    } else if (standard_ && standard_->code(c)) {
      choice.font = 1;
    } else if (const fonts::SystemFont* system =
                   place_.fonts ? fonts::systemFontFor(c, family_, language) : nullptr) {
      choice.font = 2;
      choice.system = system;
    } else if (note && place_.fonts) {
      place_.fonts->leaveOut(c, place_.part);  // no font has it: left out
    }
  }
}

std::vector<FontChain::FontRun> FontChain::fontRuns(const std::u32string& line, bool rightToLeft, bool note) const {
  // Each character's font, in reading order: a letter and what clings to
  // it (its marks, a joiner, a selector, an invisible control) at once.
  const std::vector<ScriptRun> scripts = scriptRuns(line);
  std::vector<Choice> choices(line.size());
  size_t scriptAt = 0;
  for (size_t i = 0; i < line.size();) {
    place_.look();
    while (scriptAt + 1 < scripts.size() && i >= scripts[scriptAt].start + scripts[scriptAt].length) ++scriptAt;
    size_t end = i + 1;
    while (end < line.size() && clingsToPrevious(line[end])) ++end;
    choose(line, i, end, scriptAt, scripts[scriptAt].language, choices, note);
    i = end;
  }
  // The runs of one direction in drawing order, each cut into font runs
  // where its font or script changes; a right-to-left run's font runs go
  // from its end.
  std::vector<FontRun> runs;
  for (const DirectionRun& direction : drawingOrder(line, rightToLeft)) {
    std::vector<FontRun> inRun;
    const size_t end = direction.start + direction.length;
    for (size_t i = direction.start; i < end;) {
      place_.look();
      const Choice& choice = choices[i];
      size_t next = i + 1;
      while (next < end && choices[next].font == choice.font && choices[next].system == choice.system &&
             choices[next].script == choice.script) {
        ++next;
      }
      if (choice.font >= 0) {
        FontRun run;
        run.font = choice.font;
        run.system = choice.system;
        run.start = i;
        run.length = next - i;
        run.rightToLeft = direction.rightToLeft;
        if (choice.font == 2) {
          const ScriptRun& script = scripts[choice.script];
          run.glyphs = choice.system->shape(line, i, next - i, direction.rightToLeft, script.script, script.language);
          for (const fonts::ShapedGlyph& glyph : run.glyphs) run.width += glyph.advance;
        } else {
          const AppearanceFont& font = simpleFont(choice.font);
          for (size_t k = i; k < next; ++k) {
            char32_t c = line[k];
            if (isDefaultIgnorable(c)) continue;  // drawn as nothing
            // Set right to left, a bracket faces the other way.
            if (direction.rightToLeft && mirrored(c) != c && font.code(mirrored(c))) c = mirrored(c);
            run.codes += char(*font.code(c));
          }
          if (direction.rightToLeft) std::reverse(run.codes.begin(), run.codes.end());
          run.width = font.thousandths(run.codes);
        }
        inRun.push_back(std::move(run));
      }
      i = next;
    }
    if (direction.rightToLeft) std::reverse(inRun.begin(), inRun.end());
    for (FontRun& run : inRun) runs.push_back(std::move(run));
  }
  return runs;
}

double FontChain::thousandths(const std::u32string& text) const {
  // Text all in the simple fonts (the common case) is measured as it is.
  double simple = 0;
  bool plain = true;
  for (char32_t c : text) {
    if (c == U'\n' || isDefaultIgnorable(c)) continue;
    if (const std::optional<unsigned char> code = primary_.code(c)) {
      simple += primary_.thousandths(std::string(1, char(*code)));
    } else if (const std::optional<unsigned char> standardCode = standard_ ? standard_->code(c) : std::nullopt) {
      simple += standard_->thousandths(std::string(1, char(*standardCode)));
    } else {
      plain = false;
      break;
    }
  }
  if (plain) return simple;
  std::u32string line = text;
  line.erase(std::remove(line.begin(), line.end(), U'\n'), line.end());
  double total = 0;
  for (const FontRun& run : fontRuns(line, rightToLeftParagraph(line), false)) total += run.width;
  return total;
}

std::string FontChain::show(Drawing& drawing, const std::u32string& text, double size) const {
  return show(drawing, text, size, rightToLeftParagraph(text));
}

std::string FontChain::show(Drawing& drawing, const std::u32string& text, double size, bool rightToLeft) const {
  std::string content;
  for (const FontRun& run : fontRuns(text, rightToLeft, true)) {
    if (run.font == 2) {
      content += showGlyphs(drawing, text, run, size);
      continue;
    }
    const AppearanceFont& font = simpleFont(run.font);
    content += drawing.fontName(font.dictionary()) + " " + number(size) + " Tf " + stringLiteral(run.codes) + " Tj\n";
  }
  return content;
}

std::string FontChain::showGlyphs(Drawing& drawing, const std::u32string& line, const FontRun& run,
                                  double size) const {
  // The text each glyph stands for: a cluster's characters go with the
  // first of its glyphs in reading order (the leftmost left to right, the
  // rightmost right to left), its other glyphs stand for none of their own.
  // Right to left, a glyph of several characters (Arabic's lam-alef) gives
  // them from the last, as every glyph of the run is given from the last:
  // text extraction turns a right-to-left run round as a whole.
  std::set<size_t> starts;
  for (const fonts::ShapedGlyph& glyph : run.glyphs) starts.insert(glyph.cluster);
  const size_t end = run.start + run.length;
  std::vector<std::pair<unsigned, std::u32string>> uses(run.glyphs.size());
  std::set<size_t> given;
  for (size_t k = 0; k < run.glyphs.size(); ++k) {
    const size_t at = run.rightToLeft ? run.glyphs.size() - 1 - k : k;
    const fonts::ShapedGlyph& glyph = run.glyphs[at];
    uses[at].first = glyph.glyph;
    if (!given.insert(glyph.cluster).second) continue;
    const auto next = starts.upper_bound(glyph.cluster);
    const size_t clusterEnd = std::min(next == starts.end() ? end : *next, end);
    if (glyph.cluster < clusterEnd) uses[at].second = line.substr(glyph.cluster, clusterEnd - glyph.cluster);
    // The invisible controls the shaper drew nothing for are no glyph's text.
    std::u32string& text = uses[at].second;
    text.erase(std::remove_if(text.begin(), text.end(), isDefaultIgnorable), text.end());
    if (run.rightToLeft) std::reverse(text.begin(), text.end());
  }
  const bool agrees = place_.fonts->use(run.system, uses, place_.part);

  // The glyphs by number; where the shaper moves a glyph from where its
  // width puts it (kerning, a mark set on its letter), the array's numbers
  // move it (thousandths of the size, to the left), a raise the text rise.
  static const char kHex[] = "0123456789ABCDEF";
  const auto adjustment = [](double thousandths) { return std::round(thousandths * 100) / 100; };
  std::string shown = drawing.fontName(run.system) + " " + number(size) + " Tf\n[";
  bool inString = false;
  double rise = 0;
  const auto closeString = [&] {
    if (inString) shown += ">";
    inString = false;
  };
  const auto move = [&](double thousandths) {
    const double value = adjustment(thousandths);
    if (value == 0) return;
    closeString();
    shown += " " + number(value) + " ";
  };
  // Whether, left to right, a mark is placed on its letter here rather than
  // by its font, or a glyph without an advance (a mark) is drawn from about
  // where the glyph with one before it (its letter) is drawn, as a
  // monospaced font's marks are, each in a cell of its own moved back onto
  // its letter.
  constexpr double kNearLetter = 200;  // thousandths of the size
  bool markApart = false;
  std::optional<double> letter;
  double pen = 0;
  for (const fonts::ShapedGlyph& glyph : run.glyphs) {
    if (glyph.advance != 0) {
      letter = pen + glyph.xOffset;
    } else if (!run.rightToLeft && (glyph.placedOnLetter ||
                                    (letter && std::abs(pen + glyph.xOffset - *letter) < kNearLetter))) {
      markApart = true;
    }
    pen += glyph.advance;
    const double raise = adjustment(glyph.yOffset * size / 1000);
    if (raise != rise) {
      closeString();
      shown += "] TJ " + number(raise) + " Ts [";
      rise = raise;
    }
    move(-glyph.xOffset);
    if (!inString) shown += "<";
    inString = true;
    for (int shift : {12, 8, 4, 0}) shown += kHex[(glyph.glyph >> shift) & 15];
    move(glyph.xOffset + run.system->advance(glyph.glyph) - glyph.advance);
  }
  closeString();
  shown += "] TJ\n";
  if (rise != 0) shown += "0 Ts\n";
  if (agrees && !markApart) return shown;
  // A glyph that stands for other text elsewhere, or a mark that text
  // extraction would read apart from its letter (one drawn from about where
  // its letter is, taken for the letter drawn twice: "x\ñ"; one raised over
  // a capital, taken for a line above): the text is given apart.
  return "/Span << /ActualText <FEFF" + utf16Hex(line.substr(run.start, run.length)) + "> >> BDC\n" + shown +
         "EMC\n";
}

std::string stringLiteral(const std::string& codes) {
  std::string out = "(";
  for (char c : codes) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

TextBoundaries::TextBoundaries(QTextBoundaryFinder::BoundaryType type, std::u32string_view text)
    : text_(text), type_(type) {
  lookFrom(0);
}

void TextBoundaries::lookFrom(size_t start) {
  start_ = start;
  end_ = std::min(text_.size(), start + kWindow);
  utf16_ = QString::fromUcs4(text_.data() + start_, qsizetype(end_ - start_));
  finder_.emplace(type_, utf16_);
  unit_ = 0;
  character_ = 0;
}

size_t TextBoundaries::characterAt(qsizetype at) {
  for (; unit_ < at; ++unit_) character_ += !utf16_.at(unit_).isLowSurrogate();
  return character_;
}

size_t TextBoundaries::find(bool* cut) {
  *cut = false;
  while (true) {
    const qsizetype at = finder_->toNextBoundary();
    const bool windowEnds = at < 0 || at >= utf16_.size();
    if (!windowEnds && type_ == QTextBoundaryFinder::Line &&
        !(finder_->boundaryReasons() & QTextBoundaryFinder::BreakOpportunity)) {
      continue;
    }
    const size_t found = windowEnds ? end_ : start_ + characterAt(at);
    // Sure where the window holds the text's end, or what follows the
    // boundary far enough for the rules to look at.
    if (end_ == text_.size() || found + kLookAhead <= end_) return found;
    if (last_ > start_) {
      lookFrom(last_);
      continue;
    }
    // A whole window without one: cut, before a character that does not
    // cling to the one before it where there is one near.
    size_t place = end_ - kLookAhead;
    for (size_t back = 0; back < kLookAhead && place > start_ + 1 && clingsToPrevious(text_[place]); ++back) --place;
    lookFrom(place);
    *cut = true;
    return place;
  }
}

size_t TextBoundaries::next() {
  if (last_ >= text_.size()) return text_.size();
  if (!pending_) {
    bool cut = false;
    const size_t found = find(&cut);
    pending_.emplace(found, cut);
  }
  // A character longer than any a text is meant to have is cut in pieces.
  if (type_ == QTextBoundaryFinder::Grapheme && pending_->first - last_ > kMostInACharacter) {
    last_ += kMostInACharacter;
    cut_ = true;
    return last_;
  }
  last_ = pending_->first;
  cut_ = pending_->second;
  pending_.reset();
  return last_;
}

double TextWidths::width(const std::u32string& text, double size) {
  if (const auto known = thousandths_.find(text); known != thousandths_.end()) return known->second * size / 1000;
  const double measured = fonts_.thousandths(text);
  if (thousandths_.size() < kMostRemembered && rememberedCharacters_ + text.size() <= kMostRememberedCharacters) {
    thousandths_.emplace(text, measured);
    rememberedCharacters_ += text.size();
  }
  return measured * size / 1000;
}

std::vector<std::u32string> wrappedLines(const std::u32string& text, const FontChain& fonts, double size,
                                         double width, size_t maxLines, std::vector<bool>* rightToLeft) {
  TextWidths widths(fonts);
  return wrappedLines(text, widths, size, width, maxLines, rightToLeft);
}

namespace {

constexpr char32_t kSoftHyphen = 0x00AD;

bool endsAtSoftHyphen(const std::u32string& text) { return !text.empty() && text.back() == kSoftHyphen; }

}  // namespace

std::vector<std::u32string> wrappedLines(const std::u32string& text, TextWidths& widths, double size, double width,
                                         size_t maxLines, std::vector<bool>* rightToLeft) {
  const TextPlace& place = widths.fonts().place();
  const size_t most = mostCharactersAcross(width, size);
  // What a line that ends at a soft hyphen draws there.
  const double hyphen = widths.width(U"-", size);
  std::vector<std::u32string> lines;
  if (rightToLeft) rightToLeft->clear();
  const std::u32string_view whole(text);
  size_t paragraphStart = 0;
  while (lines.size() < maxLines) {
    place.look();
    const size_t paragraphEnd = std::min(text.find(U'\n', paragraphStart), text.size());
    const std::u32string_view paragraph = whole.substr(paragraphStart, paragraphEnd - paragraphStart);
    const bool backwards = rightToLeft && rightToLeftParagraph(paragraph);
    // The line being laid out: its width a running sum of what it was given.
    std::u32string line;
    double lineWidth = 0;
    size_t lineCharacters = 0;
    // The characters that never end a line at its end, each as its length
    // and width, no more than one beyond the most a line carries; and how
    // many characters that never begin one it keeps past its width.
    std::vector<std::pair<size_t, double>> opening;
    size_t hung = 0;
    const auto endLine = [&](bool wrapped) {
      std::u32string ended = trimmedRight(line);
      if (wrapped && endsAtSoftHyphen(ended)) ended.back() = U'-';
      lines.push_back(std::move(ended));
      if (rightToLeft) rightToLeft->push_back(backwards);
      line.clear();
      lineWidth = 0;
      lineCharacters = 0;
      opening.clear();
      hung = 0;
    };
    // Where a line may end, by the Unicode line breaking rules: the segments
    // between those places, each kept whole where it fits. What counts is a
    // segment's width without the blanks at its end (those a line's end
    // leaves out), measured once for both looks at it, and the hyphen it
    // ends in where it ends at a soft hyphen. A segment the finder cut (no
    // place to end a line in a whole window of it) goes on in the next: that
    // one is broken between characters on the same line.
    TextBoundaries breaks(QTextBoundaryFinder::Line, paragraph);
    bool cut = false;
    for (size_t from = 0; from < paragraph.size() && lines.size() < maxLines;) {
      place.look();
      const size_t to = breaks.next();
      std::u32string segment(paragraph.substr(from, to - from));
      from = to;
      const bool goesOn = std::exchange(cut, breaks.cut());
      if (!goesOn) {
        std::optional<double> trimmedWidth;
        size_t characters = charactersIn(segment);
        if (!line.empty()) {
          const std::u32string trimmed = trimmedRight(segment);
          trimmedWidth = widths.width(trimmed, size) + (endsAtSoftHyphen(trimmed) ? hyphen : 0);
          if (lineWidth + *trimmedWidth > width || lineCharacters + characters > most) endLine(true);
        }
        if (lines.size() >= maxLines) break;
        if (line.empty()) {
          const size_t first = std::min(segment.find_first_not_of(U' '), segment.size());
          if (first > 0) {
            segment.erase(0, first);
            trimmedWidth.reset();
            characters = charactersIn(segment);
          }
        }
        const std::u32string trimmed = trimmedRight(segment);
        if (!trimmedWidth) trimmedWidth = widths.width(trimmed, size) + (endsAtSoftHyphen(trimmed) ? hyphen : 0);
        if (lineWidth + *trimmedWidth <= width && lineCharacters + characters <= most) {
          line += segment;
          lineWidth += trimmed.size() == segment.size() && !endsAtSoftHyphen(trimmed) ? *trimmedWidth
                                                                                       : widths.width(segment, size);
          lineCharacters += characters;
          // The opening brackets it ends in (where the finder cut it).
          opening.clear();
          for (size_t k = line.size(); k > 0 && opening.size() <= kMostCarried && neverEndsLine(line[k - 1]); --k) {
            opening.insert(opening.begin(), {1, widths.width(line.substr(k - 1, 1), size)});
          }
          continue;
        }
      }
      // A segment wider than a line on its own is broken between characters
      // (a character and its marks together). A closing mark that does not
      // fit stays at the line's end, past the width, and opening brackets at
      // the end of a line that must end go to the next line, while they are
      // a few (kMostCarried); a line of the most characters a line shows
      // ends there, whatever they are.
      TextBoundaries characters(QTextBoundaryFinder::Grapheme, segment);
      for (size_t k = 0; k < segment.size() && lines.size() < maxLines;) {
        place.look();
        const size_t next = characters.next();
        const std::u32string cluster = segment.substr(k, next - k);
        k = next;
        const double w = widths.width(cluster, size);
        const bool full = lineCharacters >= most;
        // A soft hyphen takes the room of the hyphen a line may end in there.
        const bool over = lineWidth + (cluster.front() == kSoftHyphen ? hyphen : w) > width;
        const bool hangs = over && neverStartsLine(cluster.front()) && hung < kMostCarried;
        if (!line.empty() && (full || (over && !hangs))) {
          std::vector<std::pair<size_t, double>> carried;
          if (!full && opening.size() <= kMostCarried && opening.size() < lineCharacters) carried = opening;
          size_t units = 0;
          double carriedWidth = 0;
          for (const auto& [length, measured] : carried) {
            units += length;
            carriedWidth += measured;
          }
          std::u32string moved = line.substr(line.size() - units);
          line.resize(line.size() - units);
          endLine(true);
          if (lines.size() >= maxLines) break;
          line = std::move(moved);
          lineWidth = carriedWidth;
          lineCharacters = carried.size();
          opening = std::move(carried);
        } else if (over && !line.empty()) {
          ++hung;
        }
        line += cluster;
        lineWidth += w;
        ++lineCharacters;
        if (!neverEndsLine(cluster.front())) {
          opening.clear();
        } else if (opening.size() <= kMostCarried) {
          opening.push_back({cluster.size(), w});
        }
      }
    }
    if (lines.size() < maxLines) endLine(false);
    if (paragraphEnd >= text.size()) break;
    paragraphStart = paragraphEnd + 1;
  }
  if (lines.size() > maxLines) lines.resize(maxLines);
  if (rightToLeft && rightToLeft->size() > lines.size()) rightToLeft->resize(lines.size());
  return lines;
}

QPDFObjectHandle fontResources(const Drawing& drawing, TextPlace place) {
  if (drawing.fonts.empty() && drawing.systemFonts.empty()) return QPDFObjectHandle::newNull();
  QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
  for (const auto& [name, font] : drawing.fonts) fonts.replaceKey(name, font);
  if (drawing.systemFonts.empty() || !place.pdf || !place.fonts) return fonts;
  for (const auto& [name, font] : drawing.systemFonts) fonts.replaceKey(name, place.fonts->standIn(*place.pdf, font));
  return fonts;
}

void noteSystemFonts(QPDFObjectHandle appearance, const Drawing& drawing, TextPlace place) {
  if (place.pdf && place.fonts) place.fonts->fontsNamed(*place.pdf, appearance, drawing.systemFonts);
}

}  // namespace plakato::appearance
