#!/bin/sh
# Prints how fast the stand-in runs placement scripts for 500 and 5,000 pages
# of one PDF (build first: cmake --build build).
set -eu
. "$(dirname "$0")/allocator.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
bench="$root/build/bench/standin_place_bench"
[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
for n in 500 5000; do
  echo "== $n pages"
  "$bench" "$n"
done
