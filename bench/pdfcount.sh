#!/bin/sh
# Counts the pages of a generated 5,000-page PDF with the PDF page reader and
# with pdfinfo (poppler-utils) on the same file, and prints both medians.
# pdfinfo's time is that of the whole process, start-up included.
#
#   bench/pdfcount.sh [BUILD_DIR] [RUNS]
set -eu
. "$(dirname "$0")/allocator.sh"
. "$(dirname "$0")/pdfinfo-times.sh"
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
time_pdfinfo "$pdf" "$runs" "$dir"
