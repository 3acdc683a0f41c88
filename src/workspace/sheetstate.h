#pragma once
// The preview's sheet state: which sheet of the current layout the diagram
// shows, how many sheets the last diagram counted, and the page-number
// labels of the multi-up cells on show. The page buttons step the sheet; a
// change of the mode tab goes back to the first; the diagrams write the count
// and the labels and keep the sheet within the count. It is the preview's
// alone: no engine reads it.

#include <QStringList>
#include <algorithm>

namespace plakato {

struct SheetState {
  qint64 spread = 1;       // the sheet shown, 1-based
  qint64 totalSpread = 2;  // sheets of the current layout, as the last diagram counted them
  // The multi-up cells' labels, row by row: entry (r − 1) × columns + (c − 1)
  // is the cell in row r and column c.
  QStringList pageNumberLabels{QString()};

  // A diagram has counted the sheets of the layout on show: the count is
  // kept, and the sheet on show brought within 1 … count (to 1 when the
  // count is below 1), so that it never names a sheet the layout lacks.
  void recount(qint64 count) {
    totalSpread = count;
    spread = std::clamp(spread, qint64(1), std::max(qint64(1), count));
  }

  // "前頁": the previous sheet, never below the first (a sheet below 1 goes
  // to 1).
  void stepBack() { spread = spread < 2 ? 1 : spread - 1; }
  // "次頁": the next sheet while there is one, otherwise the last one (also
  // when the count has dropped below the sheet on show).
  void stepForward() { spread = spread < totalSpread ? spread + 1 : totalSpread; }
};

}  // namespace plakato
