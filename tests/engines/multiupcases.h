#pragma once
// The nine multi-up variants as the "多丁付" tab chooses them, each with the
// sheets it makes of ten list rows (list row n is page n of a numbered
// source) on a grid of 2 rows by 2 columns. Worked out by hand from the
// orders: vertical p = r + 2(c − 1), horizontal p = 2(r − 1) + c;
// one-sided sheet k holds p + 4(k − 1); two-sided front k holds
// 2p − 1 + 4(k − 1) and its back the row after, each back row reversed;
// cut-and-stack holds k + S(p − 1) over S sheets (3 one-sided, 4 two-sided);
// リピート fills sheet k with row k.

#include <QString>
#include <QStringList>
#include <ostream>

#include "common/jobsettings.h"

namespace plakato::testing {

struct MultiUpToggleCase {
  const char* name;
  bool vertical;    // 垂直展開
  bool horizontal;  // 水平展開
  bool cutAndStack; // 串刺し
  bool repeat;      // リピート
  bool twoSided;    // 両面 (else 片面)
  // Each sheet row by row, grid rows separated by " / ", "." an empty slot.
  QStringList sheets;

  void apply(JobSettings& s) const {
    s.mode = Mode::MultiUp;
    s.multiUpRows = QStringLiteral("2");
    s.multiUpColumns = QStringLiteral("2");
    s.multiUpOrder = vertical     ? MultiUpOrder::Vertical
                     : horizontal ? MultiUpOrder::Horizontal
                     : repeat     ? MultiUpOrder::Repeat
                                  : MultiUpOrder::None;
    s.cutAndStack = cutAndStack;
    s.multiUpSides = twoSided ? Sides::TwoSided : Sides::OneSided;
  }
};

inline void PrintTo(const MultiUpToggleCase& c, std::ostream* os) { *os << c.name; }

inline const QList<MultiUpToggleCase>& tenRowMultiUpCases() {
  static const QList<MultiUpToggleCase> cases = {
      {"垂直展開 片面", true, false, false, false, false,
       {"1 3 / 2 4", "5 7 / 6 8", "9 . / 10 ."}},
      {"水平展開 片面", false, true, false, false, false,
       {"1 2 / 3 4", "5 6 / 7 8", "9 10 / . ."}},
      {"垂直展開 串刺し 片面", true, false, true, false, false,
       {"1 7 / 4 10", "2 8 / 5 .", "3 9 / 6 ."}},
      {"水平展開 串刺し 片面", false, true, true, false, false,
       {"1 4 / 7 10", "2 5 / 8 .", "3 6 / 9 ."}},
      {"垂直展開 両面", true, false, false, false, true,
       {"1 5 / 3 7", "6 2 / 8 4", "9 . / . .", ". 10 / . ."}},
      {"水平展開 両面", false, true, false, false, true,
       {"1 3 / 5 7", "4 2 / 8 6", "9 . / . .", ". 10 / . ."}},
      {"垂直展開 串刺し 両面", true, false, true, false, true,
       {"1 9 / 5 .", "10 2 / . 6", "3 . / 7 .", ". 4 / . 8"}},
      {"水平展開 串刺し 両面", false, true, true, false, true,
       {"1 5 / 9 .", "6 2 / . 10", "3 7 / . .", "8 4 / . ."}},
      // The side plays no part in step and repeat.
      {"リピート", false, false, false, true, true,
       {"1 1 / 1 1", "2 2 / 2 2", "3 3 / 3 3", "4 4 / 4 4", "5 5 / 5 5", "6 6 / 6 6",
        "7 7 / 7 7", "8 8 / 8 8", "9 9 / 9 9", "10 10 / 10 10"}},
  };
  return cases;
}

}  // namespace plakato::testing
