#!/bin/sh
# Times the file list's count on the files at the edges of the reading rule
# (page trees at and beyond the deepest read, tiny damaged files with one huge
# object number, in their table or where only poppler's rebuild of a damaged
# table takes it, forms and form fields nested thousands deep), and the scan
# of a file's bytes as that rebuild reads them, made before poppler opens a
# file; then times pdfinfo (poppler-utils, the preview's reader alone, as the
# count was before the export's reader came first) on the same files, each
# run cut off after 60 s.
#
#   bench/pdfreading.sh [BUILD_DIR] [RUNS]
set -eu
. "$(dirname "$0")/allocator.sh"
. "$(dirname "$0")/pdfinfo-times.sh"
build=${1:-build}
runs=${2:-5}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT INT TERM

"$build/bench/pdfreading_bench" --runs "$runs" "$dir"

if ! command -v pdfinfo >/dev/null 2>&1; then
  echo "pdfinfo not found (poppler-utils); no comparison"
  exit 0
fi
echo
echo "pdfinfo on the same files:"
for pdf in "$dir"/*.pdf; do
  time_runs "$(basename "$pdf")" "$runs" "$dir" sh -c 'timeout 60 pdfinfo "$1" 2>/dev/null || true' sh "$pdf"
done
