#include <gtest/gtest.h>

#include <qpdf/QPDFTokenizer.hh>
#include <qpdf/BufferInputSource.hh>

#include "standin/export/exportcolours.h"

using namespace plakato::standin;

namespace {

// The content as "operands operator" lines, whitespace normalised, so that a
// test can compare what a PDF reader would execute.
std::vector<std::string> operations(const std::string& content) {
  auto input = std::make_shared<BufferInputSource>("content", content);
  QPDFTokenizer tokenizer;
  tokenizer.allowEOF();
  std::vector<std::string> result;
  std::string current;
  for (;;) {
    QPDFTokenizer::Token token = tokenizer.readToken(input, "content", true);
    if (token.getType() == QPDFTokenizer::tt_eof) break;
    if (token.getType() == QPDFTokenizer::tt_bad) return {"<bad token>"};
    if (token.getType() == QPDFTokenizer::tt_space || token.getType() == QPDFTokenizer::tt_comment) {
      continue;
    }
    current += (current.empty() ? "" : " ") + token.getRawValue();
    if (token.getType() == QPDFTokenizer::tt_word) {
      result.push_back(current);
      current.clear();
    }
  }
  return result;
}

}  // namespace

TEST(SwatchColour, GivesTheDocumentSwatchesAsPrintColours) {
  const struct {
    const char* swatch;
    bool known;
    bool none;
    const char* fill;
    const char* stroke;
    bool registration;
  } cases[] = {
      {"Black", true, false, "0 0 0 1 k", "0 0 0 1 K", false},
      {"Paper", true, false, "0 0 0 0 k", "0 0 0 0 K", false},
      {"Registration", true, false, "/PlakatoRegistration cs 1 scn", "/PlakatoRegistration CS 1 SCN",
       true},
      {"None", true, true, "", "", false},
      {"black", false, false, "", "", false},
      {"Cyan", false, false, "", "", false},
  };
  for (const auto& c : cases) {
    const std::optional<SwatchColour> colour = swatchColour(QString::fromLatin1(c.swatch));
    ASSERT_EQ(colour.has_value(), c.known) << c.swatch;
    if (!colour) continue;
    EXPECT_EQ(colour->none, c.none) << c.swatch;
    EXPECT_EQ(colour->fill, c.fill) << c.swatch;
    EXPECT_EQ(colour->stroke, c.stroke) << c.swatch;
    EXPECT_EQ(colour->usesRegistration, c.registration) << c.swatch;
  }
}

TEST(RecolourContent, ReplacesEveryColourOperatorAndKeepsTheRest) {
  const SwatchColour black = *swatchColour(QStringLiteral("Black"));
  const SwatchColour registration = *swatchColour(QStringLiteral("Registration"));
  const struct {
    const char* name;
    std::string content;
    const SwatchColour& colour;
    std::vector<std::string> expected;
  } cases[] = {
      {"text in an RGB colour space", "q /CSp cs 0 0 0 scn BT /F7 10 Tf (a) Tj ET Q", black,
       {"0 0 0 1 k", "0 0 0 1 K", "q", "0 0 0 1 k", "0 0 0 1 k", "BT", "/F7 10 Tf", "(a) Tj", "ET",
        "Q"}},
      {"device colours of every kind", "1 0 0 rg 0.5 g 0 1 0 RG 0.2 G 0 0 0 1 K 1 1 0 0 k", black,
       {"0 0 0 1 k", "0 0 0 1 K", "0 0 0 1 k", "0 0 0 1 k", "0 0 0 1 K", "0 0 0 1 K", "0 0 0 1 K",
        "0 0 0 1 k"}},
      {"stroke colour space and pattern colour", "/CSp CS /P0 SCN 0.3 0.3 0.3 SC 0.1 sc", registration,
       {"/PlakatoRegistration cs", "1 scn", "/PlakatoRegistration CS", "1 SCN",  // at the start
        "/PlakatoRegistration CS", "1 SCN", "/PlakatoRegistration CS", "1 SCN",
        "/PlakatoRegistration CS", "1 SCN", "/PlakatoRegistration cs", "1 scn"}},
      {"glyph arrays and strings that look like operators",
       "BT [(rg) -250 (k)] TJ (1 0 0 rg) Tj ET", black,
       {"0 0 0 1 k", "0 0 0 1 K", "BT", "[ (rg) -250 (k) ] TJ", "(1 0 0 rg) Tj", "ET"}},
      {"empty content still sets the colour", "", black, {"0 0 0 1 k", "0 0 0 1 K"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(operations(recolourContent(c.content, c.colour)), c.expected) << c.name;
  }
}
