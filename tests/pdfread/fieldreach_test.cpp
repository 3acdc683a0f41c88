// How much of a field's value its box shows: the bound the layout keeps, and
// in narrow letters, by which the reading counts a value's bytes.

#include "pdfread/fieldreach.h"

#include <gtest/gtest.h>

#include <qpdf/QPDFObjectHandle.hh>

#include <limits>
#include <string>

namespace plakato {
namespace {

TEST(FieldReach, LinesAndCharactersABoxShows) {
  constexpr qint64 kMost = std::numeric_limits<qint64>::max();
  const std::string kHuge = "1" + std::string(300, '0') + ".0";
  const struct {
    const char* name;
    std::string widget;
    qint64 lines, across, characters;
    double narrowest = kNarrowestGlyph;
  } cases[] = {
      // ceil(100 / (0.01 * 10)) + 1 characters a line
      {"a line at 10 points", "<< /FT /Tx /Rect [0 0 100 20] /DA (/Helv 10 Tf 0 g) >>", 1, 1001, 1001},
      // lines whose top is inside: ceil((19 - 3) / 6 + 2); 4 points of
      // border taken off the width: ceil(18 / 0.06) + 1
      {"multi-line at 6 points", "<< /FT /Tx /Ff 4096 /Rect [0 0 22 19] /DA (/Helv 6 Tf 0 g) >>", 5, 301, 1505},
      // Counted in narrow letters, a fifth of the size: ceil(18 / 1.2) + 1
      {"multi-line in narrow letters", "<< /FT /Tx /Ff 4096 /Rect [0 0 22 19] /DA (/Helv 6 Tf 0 g) >>", 5, 16, 80,
       kNarrowLetter},
      {"a list box in narrow letters", "<< /FT /Ch /Rect [0 0 100 50] /DA (/Helv 10 Tf 0 g) >>", 5, 51, 255,
       kNarrowLetter},
      {"a comb of 10 cells", "<< /FT /Tx /Ff 16777216 /MaxLen 10 /Rect [0 0 100 20] /DA (/Helv 10 Tf 0 g) >>", 1, 10,
       10},
      {"a comb of cells narrower than a point",
       "<< /FT /Tx /Ff 16777216 /MaxLen 10 /Rect [0 0 5 20] /DA (/Helv 10 Tf 0 g) >>", 1, 0, 0},
      {"turned a quarter", "<< /FT /Tx /Rect [0 0 20 100] /MK << /R 90 >> /DA (/Helv 10 Tf 0 g) >>", 1, 1001, 1001},
      {"a combo box", "<< /FT /Ch /Ff 131072 /Rect [0 0 100 20] /DA (/Helv 10 Tf 0 g) >>", 1, 1001, 1001},
      // rows every 1.1 times the size: ceil((50 + 2) / 11)
      {"a list box", "<< /FT /Ch /Rect [0 0 100 50] /DA (/Helv 10 Tf 0 g) >>", 5, 1001, 5005},
      // 12 points where /DA gives no size
      {"no default appearance", "<< /FT /Tx /Rect [0 0 12 20] >>", 1, 101, 101},
      // fitted to its box: at a point, where a box shows the most
      {"a size fitted to the box", "<< /FT /Tx /Rect [0 0 100 20] /DA (/Helv 0 Tf 0 g) >>", 1, 10001, 10001},
      {"no rectangle", "<< /FT /Tx /DA (/Helv 10 Tf 0 g) >>", 0, 0, 0},
      // A box as tall and wide as a number may be: counted, never past what
      // a count holds.
      {"a hostile box", "<< /FT /Tx /Ff 4096 /Rect [0 0 " + kHuge + " " + kHuge + "] /DA (/Helv 1 Tf 0 g) >>", -1, -1,
       kMost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QPDFObjectHandle widget = QPDFObjectHandle::parse(c.widget);
    const ValueReach reach = valueReach(widget, QPDFObjectHandle::newNull(), c.narrowest);
    if (c.lines >= 0) {
      EXPECT_EQ(reach.lines, c.lines);
      EXPECT_EQ(reach.across, c.across);
    }
    EXPECT_EQ(reach.characters(), c.characters);
  }
}

}  // namespace
}  // namespace plakato
