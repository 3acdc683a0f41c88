#!/bin/sh
# Counts the pages of a generated 5,000-page PDF with the PDF page reader and
# with pdfinfo (poppler-utils) on the same file, and prints both medians.
# pdfinfo's time is that of the whole process, start-up included.
#
#   bench/pdfcount.sh [BUILD_DIR] [RUNS]
set -eu
build=${1:-build}
runs=${2:-15}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT INT TERM
pdf="$dir/pages5000.pdf"

"$build/bench/pdfcount_bench" --pages 5000 --runs "$runs" "$pdf"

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
sort -n "$dir/times" | awk -v runs="$runs" '
  { t[NR] = $1 }
  END { printf "pdfinfo: median %.2f ms, fastest %.2f ms, slowest %.2f ms (%d runs)\n",
        t[int((NR + 1) / 2)] / 1e6, t[1] / 1e6, t[NR] / 1e6, runs }'
