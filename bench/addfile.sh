#!/bin/sh
# Adds a generated 5,000-page PDF to the main window's file list and times it
# beside pdfinfo (poppler-utils) on the same file, then prints the ratio.
# pdfinfo's time is that of the whole process, start-up included; the
# window's time covers the page count, the rows, the renumbering and the
# paint that follows.
#
#   bench/addfile.sh [BUILD_DIR] [RUNS]
set -eu
. "$(dirname "$0")/pdfinfo-times.sh"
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
time_pdfinfo "$pdf" "$runs" "$dir"
add_ms=$(sed -n "s/^add the PDF.*median *\([0-9.]*\) ms.*/\1/p" "$dir/window")
awk -v a="$add_ms" -v p="$pdfinfo_ms" 'BEGIN {
  printf "adding / pdfinfo: %.2f (target: at most 2)\n", a / p }'
