#pragma once
// The diagram of the ブックレット機能 tab. For 中綴じ, 無線綴じ and 袋綴じ it
// shows one spread of the imposed booklet as the two page numbers the
// booklet puts there, over the sketch bookletZu; for ページ順 a fixed sketch
// of a facing-pages document with its first three page numbers. A gutter
// (ノドあき) above 0 shows as a translucent band at the spine.

#include <QString>
#include <cstdint>

#include "common/jobsettings.h"
#include "diagrams/diagram.h"

namespace plakato::diagrams {

// The spreads of a booklet of listRows pages: the pages raised to a multiple
// of 4 (at least 4), halved. The same for every kind.
std::int64_t bookletSpreadCount(std::int64_t listRows);

// The page numbers (list positions from 1) on the left and the right half of
// spread `spread` (from 1) of a booklet of `pages` pages (a multiple of 4),
// for the booklet kind and binding (左綴じ, else 右綴じ, no row chosen
// included). Both empty for ページ順 and with no kind row chosen.
struct SpreadNumbers {
  QString left;
  QString right;
};
SpreadNumbers bookletSpreadNumbers(std::optional<BookletKind> kind, std::optional<BindingSide> binding,
                                   std::int64_t pages, std::int64_t spread);

// The diagram of spread `spread` for the job's booklet of listRows pages.
Diagram bookletDiagram(const JobSettings& settings, std::int64_t listRows, std::int64_t spread);

}  // namespace plakato::diagrams
