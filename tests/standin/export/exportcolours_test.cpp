/*
 * Checks how swatchColour maps swatch names onto PDF fill and stroke colour operators, including
 * the "None" flag and the flag for use of the registration colour space. Names that differ from a
 * known swatch only in case, and names of swatches not in the table, must give no value.
 */
#include <gtest/gtest.h>

#include "standin/export/exportcolours.h"

using namespace plakato::standin;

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
    // An unknown name gives no value, so there are no fields to compare for it.
    if (!colour) continue;
    EXPECT_EQ(colour->none, c.none) << c.swatch;
    // The fill and stroke operators differ only in case: lowercase operators set the fill colour
    // and uppercase ones set the stroke.
    EXPECT_EQ(colour->fill, c.fill) << c.swatch;
    EXPECT_EQ(colour->stroke, c.stroke) << c.swatch;
    EXPECT_EQ(colour->usesRegistration, c.registration) << c.swatch;
  }
}
