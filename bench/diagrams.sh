#!/bin/sh
# Redraws the main window's preview in every mode with a 5,000-row list, and
# previews the middle page of a generated 5,000-page PDF beside
# `pdftoppm -r 72` (poppler-utils) of the same page, then prints the ratio.
# pdftoppm's time is that of the whole process, start-up included; the
# preview's covers reading the page's size, drawing the page and fitting it
# into the canvas; and the preview of a form of 24 Japanese fields without
# appearances, drawn as the export prints them. Then the file preview in the
# window, where the page is drawn on the preview's own thread: the middle
# page and a page that never ends (it shows NoImage after the preview's
# 5 s), each with the time until it shows and the longest the window's event
# loop was held meanwhile.
#
#   bench/diagrams.sh [BUILD_DIR] [RUNS]
set -eu
. "$(dirname "$0")/allocator.sh"
. "$(dirname "$0")/pdfinfo-times.sh"
build=${1:-build}
runs=${2:-15}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT INT TERM
pdf="$dir/pages5000.pdf"

QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
  "$build/bench/diagrams_bench" --pages 5000 --runs "$runs" "$pdf" | tee "$dir/window"

if ! command -v pdftoppm >/dev/null 2>&1; then
  echo "pdftoppm not found (poppler-utils); no comparison"
  exit 0
fi
time_runs "pdftoppm -r 72 of the middle page:" "$runs" "$dir" \
  pdftoppm -r 72 -f 2500 -l 2500 -png "$pdf" "$dir/page"
pdftoppm_ms=$median_ms
preview_ms=$(sed -n "s/^file preview of the middle page.*median *\([0-9.]*\) ms.*/\1/p" "$dir/window")
awk -v a="$preview_ms" -v p="$pdftoppm_ms" 'BEGIN {
  printf "file preview / pdftoppm: %.2f (target: at most 1)\n", a / p }'
