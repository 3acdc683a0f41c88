#!/bin/sh
# Imposition benchmark: one imposition mode of Plakato with its export against
# a plain `qpdf --empty --pages SRC -- OUT` of the same file. Plakato goes the
# whole way: the mode's engine, every script composed and run in the stand-in
# page-layout application, and its PDF export (build/bench/impose_bench, route
# "scripts"). Prints, for each page count, the median wall time of three runs
# of each, their ratio, the peak memory (from /usr/bin/time -v), and for each
# run the time of the scripts and of the export.
#
#   bench/impose.sh [build folder] [mode] [page counts...]
#       (defaults: build, single, 500 5000; the modes are impose_bench's)
set -eu

build=${1:-build}
mode=${2:-single}
[ $# -gt 2 ] && shift 2 || set -- 500 5000
bench=$build/bench/impose_bench
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
timer=/usr/bin/time
[ -x "$timer" ] || { echo "no $timer (install the time package)" >&2; exit 1; }
command -v qpdf >/dev/null || { echo "no qpdf" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# seconds from /usr/bin/time's "Elapsed (wall clock) time (h:mm:ss or m:ss): 0:01.23"
wall() {
  sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$1" |
    awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.3f\n", s }'
}
peak() { sed -n 's/.*Maximum resident set size (kbytes): //p' "$1"; }
median() { sort -n | sed -n 2p; }

echo "mode: $mode"
printf '%-6s %10s %12s %10s %7s %14s %12s %11s\n' pages 'source MB' 'plakato s' 'qpdf s' ratio \
  'plakato MB' 'qpdf MB' 'budget MB'
for pages in "$@"; do
  source=$work/source-$pages.pdf
  "$bench" --make-source "$source" --pages "$pages"
  for run in 1 2 3; do
    "$timer" -v "$bench" --impose "$source" --pages "$pages" --mode "$mode" --out "$work/imposed.pdf" \
      2> "$work/plakato-$run.txt" || { cat "$work/plakato-$run.txt" >&2; exit 1; }
    "$timer" -v qpdf --empty --pages "$source" -- "$work/copy.pdf" 2> "$work/qpdf-$run.txt"
  done
  plakato=$(for r in 1 2 3; do wall "$work/plakato-$r.txt"; done | median)
  copy=$(for r in 1 2 3; do wall "$work/qpdf-$r.txt"; done | median)
  plakato_kb=$(for r in 1 2 3; do peak "$work/plakato-$r.txt"; done | median)
  copy_kb=$(for r in 1 2 3; do peak "$work/qpdf-$r.txt"; done | median)
  source_bytes=$(wc -c < "$source")
  awk -v n="$pages" -v sb="$source_bytes" -v p="$plakato" -v q="$copy" -v pk="$plakato_kb" -v qk="$copy_kb" 'BEGIN {
    ratio = q > 0 ? p / q : 0
    printf "%-6d %10.1f %12.3f %10.3f %7.2f %14.1f %12.1f %11.1f\n", n, sb / 1048576, p, q, ratio,
      pk / 1024, qk / 1024, sb / 1048576 + 150
  }'
  for r in 1 2 3; do sed -n 's/^document/  run '"$r"': document/p' "$work/plakato-$r.txt"; done
done
echo "targets: ratio <= 1.5 at 5000 pages; plakato MB <= budget MB (source + 150 MB)"
