/*
 * Bounds how much of a text or choice field's value its widget box can show, and parses the
 * field's default appearance string for the font, size and colour. parseDefaultAppearance()
 * tokenises the string, collecting operands until an operator (Tf, g, rg, k) consumes the latest
 * of them. valueReach() then joins the rest: it turns the widget's rectangle upright by /MK /R,
 * takes the size from valueSize(), and counts lines and characters across by the field's type and
 * /Ff flags.
 */
#include "pdfread/fieldreach.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "pdfread/annotationappearance.h"
#include "pdfread/pdfgeometry.h"

namespace plakato {

namespace {

// What ends a token of a default appearance string.
bool isDelimiter(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '[' || c == ']'; }

// A count from a number that may be as large as a box is tall: no more
// than a qint64 holds.
qint64 countOf(double count) {
  // Half the largest qint64, so a count stays clear of overflow when later multiplied or added.
  constexpr double kMost = double(std::numeric_limits<qint64>::max() / 2);
  // NaN fails this test too, so it gives 0 rather than an undefined conversion.
  if (!(count > 0)) return 0;
  return count >= kMost ? qint64(kMost) : qint64(count);
}

}  // namespace

DefaultAppearance parseDefaultAppearance(const std::string& text) {
  DefaultAppearance result;
  std::vector<std::string> operands;
  size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    // Brackets and spaces between tokens are skipped, so "[/Helv 9 Tf]" still yields its operands.
    if (std::isspace(static_cast<unsigned char>(c)) || c == '[' || c == ']') {
      ++at;
      continue;
    }
    // Starting one past the first character keeps a leading "/" inside its name token ("/Helv"),
    // while a second "/" starts a new token.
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
    // Reads the last count operands as numbers; fewer operands, text strtod cannot read, or a
    // non-finite value makes the whole operator count for nothing.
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
    if (token == "Tf") {
      // A size without a font's name ("0 Tf") still gives the size; the
      // font stays the one named before (none: Helvetica).
      if (const auto size = numbers(1)) {
        // Only a name just before the size replaces the font: for "/Helv 9 Tf 0 Tf" the font stays
        // "/Helv" and the size becomes 0.
        if (operands.size() >= 2 && operands[operands.size() - 2][0] == '/') {
          result.fontName = operands[operands.size() - 2];
        }
        // A negative size is taken as 0, the fit-to-box size.
        result.fontSize = std::max(0.0, (*size)[0]);
        result.sized = true;
      }
    } else if (token == "g" || token == "rg" || token == "k") {
      if (const auto values = numbers(token == "g" ? 1 : token == "rg" ? 3 : 4)) result.colour = *values;
    }
    // Each operator uses up its operands, so "1 0 0 g" takes 0 as the grey and drops the rest.
    operands.clear();
  }
  return result;
}

DefaultAppearance defaultAppearanceOf(QPDFObjectHandle widget, QPDFObjectHandle form) {
  QPDFObjectHandle text = inheritedFieldValue(widget, "/DA");
  // The field's own or inherited /DA wins; the form's is used only when none is a string.
  if (!text.isString() && form.isDictionary()) text = form.getKey("/DA");
  return parseDefaultAppearance(text.isString() ? text.getStringValue() : std::string());
}

double valueSize(const DefaultAppearance& appearance) {
  if (!appearance.sized) return kSizeWithoutDefaultAppearance;
  return appearance.fontSize > 0 ? appearance.fontSize : 0;
}

int fieldTurn(QPDFObjectHandle characteristics) {
  if (!characteristics.isDictionary()) return 0;
  QPDFObjectHandle r = characteristics.getKey("/R");
  if (!r.isInteger() || r.getIntValue() % 90 != 0) return 0;
  // Normalises negative turns: -90 gives (-90 + 360) % 360 = 270.
  return int((r.getIntValue() % 360 + 360) % 360);
}

size_t mostCharactersAcross(double width, double size, double narrowest) {
  constexpr double kMost = double(size_t(1) << 40);
  if (!(width > 0)) return 1;
  // Example: width 100, size 10, narrowest 0.01 gives ceil(100 / 0.1) + 1 = 1001.
  const double most = std::ceil(width / (narrowest * std::max(size, 1.0))) + 1;
  return most < kMost ? size_t(most) : size_t(kMost);
}

// Example: height 19, size 6, ascent 2 gives ceil(16 / 6 + 2) = 5.
double multiLineRows(double height, double size, double ascent) { return std::ceil((height - 3) / size + ascent); }

// Example: height 22, size 10 gives ceil(24 / 11) = 3.
double listBoxRows(double height, double size) { return std::ceil((height + 0.2 * size) / (1.1 * size)); }

qint64 ValueReach::characters() const {
  if (lines <= 0 || across <= 0) return 0;
  // Checked before multiplying, so an overflowing product gives the largest qint64 instead.
  if (lines > std::numeric_limits<qint64>::max() / across) return std::numeric_limits<qint64>::max();
  return lines * across;
}

ValueReach valueReach(QPDFObjectHandle widget, QPDFObjectHandle form, double narrowest) {
  ValueReach reach;
  const std::optional<QRectF> rect = pdfRectangle(widget.getKey("/Rect"));
  if (!rect || rect->width() <= 0 || rect->height() <= 0) return reach;
  const int turn = fieldTurn(widget.getKey("/MK"));
  const bool turned = turn == 90 || turn == 270;
  const double width = turned ? rect->height() : rect->width(), height = turned ? rect->width() : rect->height();
  // A fitted size of 0 is counted at one point, where the box shows the most.
  const double size = std::max(valueSize(defaultAppearanceOf(widget, form)), 1.0);
  const long long flags = inheritedFieldInteger(widget, "/Ff").value_or(0);
  if (inheritedFieldValue(widget, "/FT").isNameAndEquals("/Ch")) {
    reach.across = qint64(mostCharactersAcross(width, size, narrowest));
    // A combo box shows one row; a list box shows as many rows as listBoxRows() allows.
    reach.lines = flags & kComboFlag ? 1 : countOf(listBoxRows(height, size));
    return reach;
  }
  const long long cells = inheritedFieldInteger(widget, "/MaxLen").value_or(0);
  if (flags & kMultilineFlag) {
    reach.lines = countOf(multiLineRows(height, size, kMostAscent));
    // Four points come off the width for the multi-line layout's margins.
    reach.across = qint64(mostCharactersAcross(width - 4, size, narrowest));
  } else if ((flags & kCombFlag) && cells > 0) {
    reach.lines = 1;
    // Example: width 10 with 20 cells gives 0.5 points a cell, under a point, so nothing is shown.
    reach.across = width / double(cells) >= 1 ? qint64(cells) : 0;
  } else {
    reach.lines = 1;
    reach.across = qint64(mostCharactersAcross(width, size, narrowest));
  }
  return reach;
}

}  // namespace plakato
