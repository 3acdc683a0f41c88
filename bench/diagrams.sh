#!/bin/sh
# Redraws the main window's preview in every mode with a 5,000-row list, and
# previews the middle page of a generated 5,000-page PDF beside
# `pdftoppm -r 72` (poppler-utils) of the same page, then prints the ratio.
# pdftoppm's time is that of the whole process, start-up included; the
# preview's covers reading the page's size, drawing the page and fitting it
# into the canvas.
#
#   bench/diagrams.sh [BUILD_DIR] [RUNS]
set -eu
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
i=0
: > "$dir/times"
while [ "$i" -lt "$runs" ]; do
  start=$(date +%s%N)
  pdftoppm -r 72 -f 2500 -l 2500 -png "$pdf" "$dir/page"
  end=$(date +%s%N)
  echo $(( end - start )) >> "$dir/times"
  i=$(( i + 1 ))
done
sort -n "$dir/times" | awk -v runs="$runs" '
  { t[NR] = $1 }
  END { printf "pdftoppm -r 72 of the middle page:  median %8.2f ms, fastest %8.2f ms, slowest %8.2f ms (%d runs)\n",
        t[int((NR + 1) / 2)] / 1e6, t[1] / 1e6, t[NR] / 1e6, runs }'
pdftoppm_ms=$(sort -n "$dir/times" | awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] / 1e6 }')
preview_ms=$(sed -n "s/^file preview of the middle page.*median *\([0-9.]*\) ms.*/\1/p" "$dir/window")
awk -v a="$preview_ms" -v p="$pdftoppm_ms" 'BEGIN {
  printf "file preview / pdftoppm: %.2f (target: at most 1)\n", a / p }'
