#!/bin/sh
# The real program's unattended run beside the engine benchmark, for the same
# job: an N-page PDF imposed as single pages on A4 with a 3 mm bleed and
# exported with "[プレス品質]" (no layout document saved).
#
# The program (build/plakato) is launched with the PDF, without a person and
# on the offscreen platform, over a settings folder whose start-up template
# runs that job and quits. Its time is the run's own, from the launch timer's
# firing to the end of the job, as the program writes it with
# PLAKATO_RUN_TIMING=1: the launch (adding the pages to the file list and the
# 2 s launch timer) and the quit are not counted. The engine's time is
# impose_bench's own (its document and placement scripts plus its export), the
# same job through the same engine with a progress nobody shows. Prints the
# median of five runs of each, taken in turns, their ratio, the median of each
# turn's own ratio (the two runs of a turn meet about the same load from other
# work on the machine) and each run.
#
#   bench/unattended.sh [build folder] [page counts...]   (defaults: build, 5000)
set -eu
. "$(dirname "$0")/allocator.sh"

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
[ $# -gt 1 ] && shift 1 || set -- 5000
program=$build/plakato
bench=$build/bench/impose_bench
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
command -v qpdf >/dev/null || { echo "no qpdf" >&2; exit 1; }
program=$(cd "$(dirname "$program")" && pwd)/plakato

. "$here/../tests/support/endtoend.sh"
start_run_folders
export PLAKATO_RUN_TIMING=1

# The start-up template: the end-to-end checks' single pages with [プレス品質],
# here without saving the layout document, as the engine benchmark does not.
write_preferences "$settings" 1 bench 1
write_press_template "$settings" bench "$work/pdf" "$work/indd"
sed -i 's|<Item name="Window6.CheckBox3" value="0" />|<Item name="Window6.CheckBox3" value="1" />|' \
  "$settings/tmplist.xml"
grep -q 'Window6.CheckBox3" value="1"' "$settings/tmplist.xml" || fail "the template still saves the document"

median() { sort -n | sed -n 3p; }

# program_ms <source> <pages>: one unattended run; its own time in ms on standard output.
program_ms() {
  rm -rf "$work/pdf/"* "$settings/unsaved-documents"
  "$program" "$1" >"$work/log" 2>&1 &
  pid=$!
  expect_clean_exit 6000 "the program did not quit by itself after the run"
  grep -q '^message: PDFの書出しを完了しました。$' "$work/log" || fail "the run did not export"
  [ "$(qpdf --show-npages "$work/pdf/source_unattended.pdf" 2>/dev/null)" = "$2" ] ||
    fail "the program's PDF does not have $2 pages"
  sed -n 's/^unattended run: \([0-9]*\) ms$/\1/p' "$work/log"
}

# engine_ms <source> <pages>: one run of impose_bench; its own time in ms.
engine_ms() {
  "$bench" --impose "$1" --pages "$2" --mode single --out "$work/engine.pdf" 2>"$work/engine.txt" ||
    { cat "$work/engine.txt" >&2; exit 1; }
  sed -n 's/^document and [0-9]* placement scripts \([0-9]*\) ms, export script \([0-9]*\) ms$/\1 \2/p' \
    "$work/engine.txt" | awk '{ print $1 + $2 }'
}

printf '%-6s %16s %14s %7s %13s\n' pages 'plakato run s' 'engine s' ratio 'paired ratio'
for pages in "$@"; do
  source=$work/in/source.pdf
  "$bench" --make-source "$source" --pages "$pages"
  # Taken in turns, so that a change in the machine's load falls on both.
  : >"$work/runs"
  for run in 1 2 3 4 5; do
    echo "$(program_ms "$source" "$pages") $(engine_ms "$source" "$pages")" >>"$work/runs"
  done
  real=$(cut -d' ' -f1 "$work/runs" | median)
  engine=$(cut -d' ' -f2 "$work/runs" | median)
  # The median of the five runs' own ratios: each pair ran under about the same load.
  paired=$(awk '{ printf "%.4f\n", ($2 > 0 ? $1 / $2 : 0) }' "$work/runs" | median)
  [ -n "$real" ] && [ -n "$engine" ] || fail "a run did not report its time"
  awk -v n="$pages" -v p="$real" -v e="$engine" -v r="$paired" 'BEGIN {
    printf "%-6d %16.3f %14.3f %7.2f %13.2f\n", n, p / 1000, e / 1000, (e > 0 ? p / e : 0), r
  }'
  awk '{ printf "  run %d: plakato %d ms, engine %d ms\n", NR, $1, $2 }' "$work/runs"
done
echo "target: ratio <= 1.1 at 5000 pages (the program's run against the engine benchmark;"
echo "medians of five runs taken in turns; the paired ratio is the median of each turn's ratio)"
