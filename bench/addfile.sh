#!/bin/sh
# Adds a generated PDF (default 50,000 pages) to the main window's file list
# and times it beside pdfinfo (poppler-utils) on the same file. Adding is
# shown whole and in its two parts: the list's own work (rows, numbers,
# paint) and the counting of the pages by the PDF readers (qpdf reads every
# page object of the page tree once, and the reading is kept for placing;
# pdfinfo reads the tree's /Count and the first page; docs/script-driver.md).
# The pages are counted off the main thread; the
# longest the window's event loop was held while adding is set against
# 100 ms. Every step of the
# list at that many rows is set against one frame (16 ms); the counting is
# set beside pdfinfo's time, which is that of the whole process, start-up
# included.
#
#   bench/addfile.sh [BUILD_DIR] [RUNS] [PAGES]
set -eu
. "$(dirname "$0")/allocator.sh"
. "$(dirname "$0")/pdfinfo-times.sh"
build=${1:-build}
runs=${2:-15}
pages=${3:-50000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT INT TERM
pdf="$dir/pages$pages.pdf"

QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} PLAKATO_NONINTERACTIVE=1 \
  "$build/bench/addfile_bench" --pages "$pages" --runs "$runs" "$pdf" | tee "$dir/window"

echo
echo "the list at $pages rows, medians against one frame (target: at most 16 ms each):"
awk '
  /^ *list the pages|^select a row|^move the row|^add a blank page|^delete the selected|^scroll to the end/ {
    label = $0; sub(/ +median.*/, "", label); sub(/^ +/, "", label)
    for (i = 1; i <= NF; ++i) if ($i == "median") ms = $(i + 1)
    printf "  %-34s %8.2f ms  %s\n", label, ms, (ms <= 16 ? "within a frame" : "OVER a frame")
  }' "$dir/window"

hold=$(sed -n "s/^ *longest hold of the event loop.*median *\([0-9.]*\) ms.*slowest *\([0-9.]*\) ms.*/\1 \2/p" "$dir/window")
late=$(sed -n "s/^ *latest tick of a 5 ms timer.*median *\([0-9.]*\) ms.*slowest *\([0-9.]*\) ms.*/\1 \2/p" "$dir/window")
if [ -n "$hold" ]; then
  echo "$hold" | awk '{ printf "the event loop held while adding: median %.2f ms, at most %.2f ms (target: at most 100 ms)\n", $1, $2 }'
  echo "$late" | awk '{ printf "a 5 ms timer late while adding, the machine'"'"'s own stalls included: median %.2f ms, at most %.2f ms\n", $1, $2 }'
fi

if ! command -v pdfinfo >/dev/null 2>&1; then
  echo "pdfinfo not found (poppler-utils); no comparison"
  exit 0
fi
echo
time_pdfinfo "$pdf" "$runs" "$dir"
add_ms=$(sed -n "s/^add the PDF.*median *\([0-9.]*\) ms.*/\1/p" "$dir/window")
count_ms=$(sed -n "s/^ *count the pages.*median *\([0-9.]*\) ms.*/\1/p" "$dir/window")
awk -v a="$add_ms" -v c="$count_ms" -v p="$pdfinfo_ms" 'BEGIN {
  printf "counting / pdfinfo: %.2f\n", c / p
  printf "adding / pdfinfo: %.2f (target: at most 20)\n", a / p }'
