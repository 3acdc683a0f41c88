#!/bin/sh
# Adds a generated 5,000-page PDF to the main window's file list and times it
# beside pdfinfo (poppler-utils) on the same file, then prints the ratio.
# pdfinfo's time is that of the whole process, start-up included; the
# window's time covers the page count, the rows, the renumbering and the
# paint that follows.
#
#   bench/addfile.sh [BUILD_DIR] [RUNS]
set -eu
build=${1:-build}
runs=${2:-15}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT INT TERM
pdf="$dir/pages5000.pdf"

QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} PLAKATO_NONINTERACTIVE=1 \
  "$build/bench/addfile_bench" --pages 5000 --runs "$runs" "$pdf" | tee "$dir/window"

if ! command -v pdfinfo >/dev/null 2>&1; then
  echo "pdfinfo not found (poppler-utils); no comparison"
  exit 0
fi
echo "pdfinfo says: $(pdfinfo "$pdf" | grep '^Pages:')"
i=0
: > "$dir/times"
while [ "$i" -lt "$runs" ]; do
  start=$(date +%s%N)
  pdfinfo "$pdf" > /dev/null
  end=$(date +%s%N)
  echo $(( end - start )) >> "$dir/times"
  i=$(( i + 1 ))
done
pdfinfo_ms=$(sort -n "$dir/times" | awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] / 1e6 }')
sort -n "$dir/times" | awk -v runs="$runs" '
  { t[NR] = $1 }
  END { printf "pdfinfo:                           median %8.2f ms, fastest %8.2f ms, slowest %8.2f ms (%d runs)\n",
        t[int((NR + 1) / 2)] / 1e6, t[1] / 1e6, t[NR] / 1e6, runs }'
add_ms=$(sed -n "s/^add the PDF.*median *\([0-9.]*\) ms.*/\1/p" "$dir/window")
awk -v a="$add_ms" -v p="$pdfinfo_ms" 'BEGIN {
  printf "adding / pdfinfo: %.2f (target: at most 2)\n", a / p }'
