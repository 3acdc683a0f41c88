#include "appearances/text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>

#include <qpdf/QUtil.hh>

#include <QString>
#include <QTextBoundaryFinder>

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

bool isDelimiter(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '[' || c == ']'; }

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool isSymbolFont(const std::string& baseFont) {
  const std::string name = withoutSubsetPrefix(baseFont);
  return name.rfind("ZapfDingbats", 0) == 0 || name.rfind("Symbol", 0) == 0;
}

std::string utf8Of(char32_t c) { return QString::fromUcs4(&c, 1).toStdString(); }

// The text of a UTF-8 string as characters: composed, line ends as '\n',
// tabs as spaces, other control characters left out.
std::u32string charactersOf(const QString& text) {
  std::u32string characters;
  char32_t previous = 0;
  for (char32_t c : text.normalized(QString::NormalizationForm_C).toUcs4()) {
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
  return characters;
}

std::u32string trimmedRight(std::u32string text) {
  while (!text.empty() && text.back() == U' ') text.pop_back();
  return text;
}

}  // namespace

DefaultAppearance parseDefaultAppearance(const std::string& text) {
  DefaultAppearance result;
  std::vector<std::string> operands;
  size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (std::isspace(static_cast<unsigned char>(c)) || c == '[' || c == ']') {
      ++at;
      continue;
    }
    size_t end = at + 1;
    while (end < text.size() && !isDelimiter(text[end])) ++end;
    const std::string token = text.substr(at, end - at);
    at = end;
    const bool operand = token[0] == '/' || std::isdigit(static_cast<unsigned char>(token[0])) ||
                         token[0] == '-' || token[0] == '+' || token[0] == '.';
    if (operand) {
      operands.push_back(token);
      continue;
    }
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
    if (token == "Tf" && operands.size() >= 2 && operands[operands.size() - 2][0] == '/') {
      if (const auto size = numbers(1)) {
        result.fontName = operands[operands.size() - 2];
        result.fontSize = std::max(0.0, (*size)[0]);
      }
    } else if (token == "g" || token == "rg" || token == "k") {
      if (const auto values = numbers(token == "g" ? 1 : token == "rg" ? 3 : 4)) result.colour = Colour{*values};
    }
    operands.clear();
  }
  return result;
}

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
    if (ascent && *ascent > 0 && *ascent < 2000) result.ascent_ = *ascent / 1000;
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
      std::string encoded;
      const bool known = encoding_ == Encoding::WinAnsi ? QUtil::utf8_to_win_ansi(utf8Of(c), encoded, '?')
                                                        : QUtil::utf8_to_mac_roman(utf8Of(c), encoded, '?');
      if (known && encoded.size() == 1) result = static_cast<unsigned char>(encoded[0]);
      break;
    }
  }
  if (result && changed_.count(*result)) return std::nullopt;
  return result;
}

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

std::u32string textOfUtf8(const std::string& utf8) { return charactersOf(QString::fromStdString(utf8)); }

std::u32string textOf(QPDFObjectHandle text) {
  if (!text.isString()) return {};
  return textOfUtf8(text.getUTF8Value());
}

FontChain::FontChain(AppearanceFont primary, TextPlace place) : primary_(std::move(primary)), place_(place) {
  std::string standard = standardFontFor(primary_.baseFont());
  if (isSymbolFont(standard)) standard = "Helvetica";
  if (standard.rfind("Times", 0) == 0) family_ = fonts::Family::Serif;
  if (standard.rfind("Courier", 0) == 0) family_ = fonts::Family::Mono;
  // The appearance's font is that standard font already.
  const bool same = primary_.baseFont() == standard && primary_.code(U'\u00E9').has_value();
  if (!same) standard_ = AppearanceFont::standard(standard);
}

std::vector<FontChain::Run> FontChain::runs(const std::u32string& text) const {
  std::vector<Run> runs;
  for (char32_t c : text) {
    Run next;
    if (const std::optional<unsigned char> code = primary_.code(c)) {
      next.font = 0;
      next.codes = char(*code);
    } else if (const std::optional<unsigned char> standardCode = standard_ ? standard_->code(c) : std::nullopt) {
      next.font = 1;
      next.codes = char(*standardCode);
    } else if (const fonts::SystemFont* system = place_.fonts ? fonts::systemFontFor(c, family_) : nullptr) {
      const unsigned glyph = system->glyph(c);
      next.font = 2;
      next.system = system;
      next.codes = {char((glyph >> 8) & 0xFF), char(glyph & 0xFF)};
      next.characters = std::u32string(1, c);
    } else {
      continue;  // no font has it: left out
    }
    if (!runs.empty() && runs.back().font == next.font && runs.back().system == next.system) {
      runs.back().codes += next.codes;
      runs.back().characters += next.characters;
    } else {
      runs.push_back(std::move(next));
    }
  }
  return runs;
}

double FontChain::runWidth(const Run& run, double size) const {
  if (run.font == 0) return primary_.width(run.codes, size);
  if (run.font == 1) return standard_->width(run.codes, size);
  double total = 0;
  for (size_t i = 0; i + 1 < run.codes.size(); i += 2) {
    const unsigned glyph = (static_cast<unsigned char>(run.codes[i]) << 8) | static_cast<unsigned char>(run.codes[i + 1]);
    total += run.system->advance(glyph);
  }
  return total * size / 1000;
}

double FontChain::width(const std::u32string& text, double size) const {
  double total = 0;
  for (const Run& run : runs(text)) total += runWidth(run, size);
  return total;
}

std::string FontChain::show(Drawing& drawing, const std::u32string& text, double size) const {
  std::string content;
  for (const Run& run : runs(text)) {
    if (run.font == 2) {
      content += drawing.fontName(run.system) + " " + number(size) + " Tf <";
      static const char kHex[] = "0123456789ABCDEF";
      for (unsigned char byte : run.codes) {
        content += kHex[byte >> 4];
        content += kHex[byte & 15];
      }
      content += "> Tj\n";
      for (size_t i = 0; i < run.characters.size(); ++i) {
        const unsigned glyph = (static_cast<unsigned char>(run.codes[2 * i]) << 8) |
                               static_cast<unsigned char>(run.codes[2 * i + 1]);
        place_.fonts->use(run.system, glyph, run.characters[i]);
      }
      continue;
    }
    const AppearanceFont& font = run.font == 0 ? primary_ : *standard_;
    content += drawing.fontName(font.dictionary()) + " " + number(size) + " Tf " + stringLiteral(run.codes) + " Tj\n";
  }
  return content;
}

std::string stringLiteral(const std::string& codes) {
  std::string out = "(";
  for (char c : codes) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

std::vector<std::u32string> wrappedLines(const std::u32string& text, const FontChain& fonts, double size,
                                         double width, size_t maxLines) {
  std::vector<std::u32string> lines;
  size_t paragraphStart = 0;
  while (lines.size() < maxLines) {
    const size_t paragraphEnd = std::min(text.find(U'\n', paragraphStart), text.size());
    const std::u32string paragraph = text.substr(paragraphStart, paragraphEnd - paragraphStart);
    // Where a line may end, by the Unicode line breaking rules: the pieces
    // between those places, each kept whole where it fits.
    const QString utf16 = QString::fromUcs4(paragraph.data(), qsizetype(paragraph.size()));
    std::vector<size_t> breaks;  // character indexes a line may start at
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, utf16);
    size_t character = 0;
    for (qsizetype at = 0; at < utf16.size(); ++at) {
      if (at > 0 && !utf16.at(at).isLowSurrogate()) {
        ++character;
        finder.setPosition(at);
        if (finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity)) {
          breaks.push_back(character);
        }
      }
    }
    breaks.push_back(paragraph.size());
    std::u32string line;
    double lineWidth = 0;
    const auto endLine = [&] {
      lines.push_back(trimmedRight(line));
      line.clear();
      lineWidth = 0;
    };
    size_t from = 0;
    for (size_t to : breaks) {
      if (lines.size() >= maxLines) break;
      std::u32string piece = paragraph.substr(from, to - from);
      from = to;
      if (!line.empty() && lineWidth + fonts.width(trimmedRight(piece), size) > width) endLine();
      if (lines.size() >= maxLines) break;
      if (line.empty()) {
        const size_t first = piece.find_first_not_of(U' ');
        piece = first == std::u32string::npos ? std::u32string() : piece.substr(first);
      }
      const double pieceWidth = fonts.width(piece, size);
      if (lineWidth + fonts.width(trimmedRight(piece), size) <= width) {
        line += piece;
        lineWidth += pieceWidth;
        continue;
      }
      // A piece wider than a line on its own is broken between characters,
      // never before a closing mark (it stays at the line's end, past the
      // width) nor after an opening one (it goes to the next line).
      for (char32_t c : piece) {
        const double w = fonts.width(std::u32string(1, c), size);
        if (!line.empty() && lineWidth + w > width && !neverStartsLine(c)) {
          std::u32string carried;
          while (line.size() > 1 && neverEndsLine(line.back())) {
            carried.insert(carried.begin(), line.back());
            line.pop_back();
          }
          endLine();
          if (lines.size() >= maxLines) break;
          line = carried;
          lineWidth = fonts.width(carried, size);
        }
        line += c;
        lineWidth += w;
      }
    }
    if (lines.size() < maxLines) endLine();
    if (paragraphEnd >= text.size()) break;
    paragraphStart = paragraphEnd + 1;
  }
  if (lines.size() > maxLines) lines.resize(maxLines);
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
