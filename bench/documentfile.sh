#!/bin/sh
# The stand-in's document file at 50,000 pages (or the page counts given),
# one placed page a page: the time and the peak memory to take its text, to
# save it and to open it again, each read in a process of its own
# (documentfile_bench).
#
#   bench/documentfile.sh [build folder] [page counts...]
set -eu
. "$(dirname "$0")/allocator.sh"

build=${1:-build}
[ $# -gt 1 ] && shift 1 || set -- 50000
bench=$build/bench/documentfile_bench
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for pages in "$@"; do
  echo "== $pages pages"
  "$bench" --write "$pages" "$work/bench.indd"
  "$bench" --read "$work/bench.indd"
done
