#!/bin/sh
# The stand-in's document window after a run of N single pages (default
# 20,000): how long it holds the event loop at most while it draws the
# document left open, and how long until its pictures are there
# (build/bench/standin_window_bench). The cases: the run exported the
# document with "[プレス品質]" (single pages: its PDF is the document's
# spreads) or with "[見開き印刷]", each drawn while the run's export is taken
# apart on the freeing thread (as in the program) and once that is done (the
# window's own holds); and the run exported nothing (the window exports the
# document itself). RUNS runs of each (default 3).
#
#   bench/standin_window.sh [build folder] [pages]
set -eu
. "$(dirname "$0")/allocator.sh"
build=${1:-build}
pages=${2:-20000}
runs=${RUNS:-3}
bench=$build/bench/standin_window_bench
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
for case in "--preset [プレス品質]" "--preset [プレス品質] --after-freeing" "--preset [見開き印刷]" \
  "--preset [見開き印刷] --after-freeing" "--no-export"; do
  r=1
  while [ "$r" -le "$runs" ]; do
    # shellcheck disable=SC2086
    "$bench" --pages "$pages" $case 2>/dev/null
    r=$((r + 1))
  done
done
echo "target: the window holds the event loop at most 100 ms"
