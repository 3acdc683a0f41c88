/*
 * Measures and prepares text for a field's appearance: it reads a default appearance string into
 * font name, size and colour, finds a font's glyph widths from its dictionary or from built-in
 * standard metrics, turns a PDF text string into single-byte codes, escapes them as a string
 * literal and breaks them into lines that fit a width. An AppearanceFont comes either from a
 * form's resources or as a standard Type1 font, and its width() is what wrappedLines measures
 * words and characters with. The codes textCodes returns are the input that width, stringLiteral
 * and wrappedLines expect.
 */
#include "standin/export/appearancetext.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>

namespace plakato::standin::appearance {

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

// widths points at one of the 95-entry tables, indexed by the code minus 32; missing is the width,
// in thousandths of the size, used outside that range; ascent is a fraction of the size.
struct StandardMetrics {
  const short* widths;
  double missing;
  double ascent;
};

// The standard font a base font name stands for (a subset's prefix
// "ABCDEF+" dropped; Arial for Helvetica, as readers substitute it); any
// other name is measured as Helvetica.
StandardMetrics standardMetrics(std::string name) {
  // Only the length and the seventh character are checked, so "ABCDEF+Times-Bold" becomes
  // "Times-Bold" whatever the six characters before the plus are.
  if (name.size() > 7 && name[6] == '+') name = name.substr(7);
  // "Bold" may stand anywhere in the name, so "Times-BoldItalic" takes the bold Times table;
  // Courier and ZapfDingbats have a single table and ignore it.
  const bool bold = name.find("Bold") != std::string::npos;
  // rfind at position 0 is a prefix test, so "Times-Roman" and "TimesNewRoman" both match.
  if (name.rfind("Times", 0) == 0) return {bold ? kTimesBold : kTimes, 500, 0.683};
  if (name.rfind("Courier", 0) == 0) return {kCourier, 600, 0.629};
  if (name.rfind("ZapfDingbats", 0) == 0) return {kZapfDingbats, 750, 0.7};
  return {bold ? kHelveticaBold : kHelvetica, 556, 0.718};
}

// A token ends at a blank, '/', '[' or ']', so "/Helv/x" gives two names while "12Tf" stays one
// token.
bool isDelimiter(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '[' || c == ']'; }

}  // namespace

DefaultAppearance parseDefaultAppearance(const std::string& text) {
  DefaultAppearance result;
  std::vector<std::string> operands;
  size_t at = 0;
  // Operands pile up until an operator token takes the last of them. For "/Helv 12 Tf 0 g", Tf
  // sees "/Helv" and "12", giving font "/Helv" at size 12, and g then sees "0", giving a
  // one-component colour.
  while (at < text.size()) {
    const char c = text[at];
    // Brackets are skipped, so the elements of an array operand become loose operands that the
    // next operator discards.
    if (std::isspace(static_cast<unsigned char>(c)) || c == '[' || c == ']') {
      ++at;
      continue;
    }
    size_t end = at + 1;
    while (end < text.size() && !isDelimiter(text[end])) ++end;
    const std::string token = text.substr(at, end - at);
    at = end;
    // Whether a token is an operand is judged by its first character alone; anything else, such as
    // "BT" or "true", counts as an operator and clears the operands.
    const bool operand = token[0] == '/' || std::isdigit(static_cast<unsigned char>(token[0])) ||
                         token[0] == '-' || token[0] == '+' || token[0] == '.';
    if (operand) {
      operands.push_back(token);
      continue;
    }
    // Parses the last `count` operands. It fails when there are fewer than that, or when one has
    // no numeric prefix or is not finite; "12abc" is read as 12.
    const auto numbers = [&](size_t count) -> std::optional<std::vector<double>> {
      if (operands.size() < count) return std::nullopt;
      std::vector<double> values;
      for (size_t i = operands.size() - count; i < operands.size(); ++i) {
        char* parsed = nullptr;
        const double value = std::strtod(operands[i].c_str(), &parsed);
        if (parsed == operands[i].c_str() || !std::isfinite(value)) return std::nullopt;
        values.push_back(value);
      }
      return values;
    };
    // Tf needs a name just before the size. A negative size is clamped to 0.
    if (token == "Tf" && operands.size() >= 2 && operands[operands.size() - 2][0] == '/') {
      if (const auto size = numbers(1)) {
        result.fontName = operands[operands.size() - 2];
        result.fontSize = std::max(0.0, (*size)[0]);
      }
    } else if (token == "g" || token == "rg" || token == "k") {
      // Gray, RGB and CMYK take 1, 3 and 4 numbers; a later colour operator replaces an earlier
      // one, so the last one wins.
      if (const auto values = numbers(token == "g" ? 1 : token == "rg" ? 3 : 4)) result.colour = Colour{*values};
    }
    // Cleared after every operator, recognised or not, so operands never carry over to a later
    // operator.
    operands.clear();
  }
  return result;
}

// Only simple Type1, MMType1 and TrueType fonts are measured; any other subtype, or a name missing
// from /Font, gives nothing.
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
  // The base font only picks the fallback metrics; /Widths, when usable, takes precedence in
  // width().
  const StandardMetrics standard = standardMetrics(base.isName() ? base.getName().substr(1) : std::string());
  result.metrics_ = standard.widths;
  result.missingWidth_ = standard.missing;
  result.ascent_ = standard.ascent;
  if (const std::optional<std::vector<double>> widths = numbersOf(font.getKey("/Widths"))) {
    const std::optional<double> first = numberOf(font.getKey("/FirstChar"));
    // /Widths counts only with a /FirstChar from 0 to 255; otherwise the standard table measures
    // the text.
    if (first && *first >= 0 && *first < 256) {
      result.firstChar_ = int(*first);
      result.widths_ = *widths;
    }
  }
  QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
  if (descriptor.isDictionary()) {
    const std::optional<double> ascent = numberOf(descriptor.getKey("/Ascent"));
    // /Ascent is taken only between 0 and 2000 exclusive, in thousandths: 718 becomes 0.718.
    if (ascent && *ascent > 0 && *ascent < 2000) result.ascent_ = *ascent / 1000;
    const std::optional<double> missing = numberOf(descriptor.getKey("/MissingWidth"));
    // /MissingWidth replaces the standard value only when /Widths is in use, the one case where it
    // applies to codes that fall inside 32 to 126.
    if (missing && *missing > 0 && !result.widths_.empty()) result.missingWidth_ = *missing;
  }
  return result;
}

// Builds a direct font dictionary with WinAnsiEncoding, except for ZapfDingbats and Symbol, which
// keep their own encodings.
AppearanceFont AppearanceFont::standard(const std::string& baseFont) {
  AppearanceFont result;
  std::string dictionary = "<< /Type /Font /Subtype /Type1 /BaseFont /" + baseFont;
  if (baseFont != "ZapfDingbats" && baseFont != "Symbol") dictionary += " /Encoding /WinAnsiEncoding";
  result.font_ = QPDFObjectHandle::parse(dictionary + " >>");
  const StandardMetrics standard = standardMetrics(baseFont);
  result.metrics_ = standard.widths;
  result.missingWidth_ = standard.missing;
  result.ascent_ = standard.ascent;
  return result;
}

// Each code is measured from /Widths when present (the missing width outside its range), else from
// the built-in table for 32 to 126, else the missing width. In Courier every tabled width is 600,
// so "abc" at size 10 is 1800 × 10 / 1000 = 18.
double AppearanceFont::width(const std::string& codes, double size) const {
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
  return total * size / 1000;
}

// A string starting with the bytes FE FF is read as big-endian UTF-16 units (an odd last byte is
// dropped); any other string is read byte by byte.
std::string textCodes(QPDFObjectHandle text) {
  if (!text.isString()) return {};
  const std::string bytes = text.getStringValue();
  std::string codes;
  unsigned int previous = 0;
  const auto add = [&](unsigned int c) {
    // previous holds the last unit, so "\r\n" gives one line end while "\n\r" gives two.
    if (c == '\n' && previous == '\r') {
      // "\r\n" is one line end, given already.
    } else if (c == '\r' || c == '\n') {
      codes += '\n';
    } else if ((c >= 32 && c <= 126) || (c >= 160 && c <= 255)) {
      codes += char(c);
    } else if (c == '\t') {
      codes += ' ';
    } else if (c >= 32) {
      codes += '?';
    }
    previous = c;
  };
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF) {
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const unsigned int unit = (static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]);
      // A pair of surrogates is one character beyond the fonts' codes.
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        // A high surrogate and the unit after it become one '?'; a lone low surrogate becomes '?'
        // through add.
        add('?');
        i += 2;
        continue;
      }
      add(unit);
    }
  } else {
    for (unsigned char c : bytes) add(c);
  }
  return codes;
}

// Only '(', ')' and '\\' are escaped; line ends and high bytes pass as raw bytes, so a(b gives
// (a\(b).
std::string stringLiteral(const std::string& codes) {
  std::string out = "(";
  for (char c : codes) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

// Fills lines greedily, each step adding the next word with the blanks before it. In Courier at
// size 10 with width 20, "ab cd" gives "ab" (12); " cd" (18) would make 30, so "cd" opens a second
// line without its blank.
std::vector<std::string> wrappedLines(const std::string& codes, const AppearanceFont& font, double size,
                                      double width, size_t maxLines) {
  std::vector<std::string> lines;
  std::string line;
  double lineWidth = 0;
  const auto endLine = [&] {
    lines.push_back(line);
    line.clear();
    lineWidth = 0;
  };
  size_t at = 0;
  // With maxLines of 0 the result is empty.
  while (lines.size() < maxLines) {
    // The end of the codes always closes the current line, so empty codes give one empty line and
    // "a\n" gives "a" and "".
    if (at >= codes.size()) {
      endLine();
      break;
    }
    if (codes[at] == '\n') {
      endLine();
      ++at;
      continue;
    }
    // The next word with the blanks before it.
    size_t next = at;
    while (next < codes.size() && codes[next] == ' ') ++next;
    while (next < codes.size() && codes[next] != ' ' && codes[next] != '\n') ++next;
    std::string word = codes.substr(at, next - at);
    at = next;
    double wordWidth = font.width(word, size);
    // A word that opens a line is never moved to the next one; if it is too wide it falls through
    // to breaking between characters.
    if (!line.empty() && lineWidth + wordWidth > width) {
      endLine();
      const size_t first = word.find_first_not_of(' ');
      word = first == std::string::npos ? std::string() : word.substr(first);
      wordWidth = font.width(word, size);
    }
    if (lineWidth + wordWidth <= width) {
      line += word;
      lineWidth += wordWidth;
      continue;
    }
    // A word wider than a line on its own is broken between characters.
    for (char c : word) {
      const double w = font.width(std::string(1, c), size);
      if (!line.empty() && lineWidth + w > width) {
        endLine();
        // Stops the breaking once the limit is reached; the outer loop's test then ends the
        // wrapping.
        if (lines.size() >= maxLines) break;
      }
      line += c;
      lineWidth += w;
    }
  }
  if (lines.size() > maxLines) lines.resize(maxLines);
  return lines;
}

}  // namespace plakato::standin::appearance
