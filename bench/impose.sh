#!/bin/sh
# Imposition benchmark: one imposition mode of Plakato with its export against
# a plain `qpdf --empty --pages SRC -- OUT` of the same file. Plakato goes the
# whole way: the mode's engine, every script composed and run in the stand-in
# page-layout application, and its PDF export (build/bench/impose_bench, route
# "scripts").
#
#   bench/impose.sh [build folder] [mode] [page counts...]
#       (defaults: build, single, 5000 20000 50000; the modes are impose_bench's)
#   RUNS=1 bench/impose.sh ...   one run per size instead of three
#   SOURCE=text bench/impose.sh ...  the text source (A4 pages of running text
#                                    in four embedded fonts) instead of the
#                                    numbered one
#
# For each page count it prints the median wall time of RUNS runs (three by
# default) of each program, the time per page of each, their ratio, the
# median CPU time (user + system: steadier than the wall time on a shared
# machine) and the peak memory of each (from /usr/bin/time -v) with their
# ratio, and the size of each output with their ratio; then, for each run, the time of Plakato's scripts and of its export.
# At the end it compares the time per page at the largest size with that at
# the smallest, and prints the targets. Three runs at 50,000 pages take a few
# minutes (qpdf alone takes tens of seconds a run).
set -eu
. "$(dirname "$0")/allocator.sh"

build=${1:-build}
mode=${2:-single}
[ $# -gt 2 ] && shift 2 || set -- 5000 20000 50000
runs=${RUNS:-3}
source_kind=${SOURCE:-numbered}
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
cpu() {
  awk -F': ' '/User time \(seconds\)|System time \(seconds\)/ { s += $2 } END { printf "%.3f\n", s }' "$1"
}
peak() { sed -n 's/.*Maximum resident set size (kbytes): //p' "$1"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
of_runs() { # of_runs FUNCTION PROGRAM: the median of FUNCTION over the runs' reports
  r=1
  while [ "$r" -le "$runs" ]; do "$1" "$work/$2-$r.txt"; r=$((r + 1)); done | median
}

echo "mode: $mode, $source_kind source, $runs run(s) per size, medians"
printf '%-6s %9s | %9s %9s %6s | %10s %10s | %8s %8s %6s | %10s %8s %6s | %10s %6s\n' pages 'source MB' \
  'plakato s' 'qpdf s' ratio 'plakato ms/p' 'qpdf ms/p' 'plak cpu' 'qpdf cpu' 'cpu x' \
  'plakato MB' 'qpdf MB' 'MB x' 'out bytes' 'out x'
details=$work/details.txt
: > "$details"
summary=$work/summary.txt
: > "$summary"
for pages in "$@"; do
  source=$work/source-$pages.pdf
  "$bench" --make-source "$source" --pages "$pages" --source "$source_kind"
  r=1
  while [ "$r" -le "$runs" ]; do
    "$timer" -v "$bench" --impose "$source" --pages "$pages" --mode "$mode" --out "$work/imposed.pdf" \
      2> "$work/plakato-$r.txt" || { cat "$work/plakato-$r.txt" >&2; exit 1; }
    "$timer" -v qpdf --empty --pages "$source" -- "$work/copy.pdf" 2> "$work/qpdf-$r.txt"
    sed -n 's/^document/  '"$pages"' pages, run '"$r"': document/p' "$work/plakato-$r.txt" >> "$details"
    out_bytes=$(wc -c < "$work/imposed.pdf")
    copy_bytes=$(wc -c < "$work/copy.pdf")
    rm -f "$work/imposed.pdf" "$work/copy.pdf"
    r=$((r + 1))
  done
  source_bytes=$(wc -c < "$source")
  rm -f "$source"
  awk -v n="$pages" -v sb="$source_bytes" -v p="$(of_runs wall plakato)" -v q="$(of_runs wall qpdf)" \
    -v pc="$(of_runs cpu plakato)" -v qc="$(of_runs cpu qpdf)" \
    -v pk="$(of_runs peak plakato)" -v qk="$(of_runs peak qpdf)" -v ob="$out_bytes" -v cb="$copy_bytes" \
    -v summary="$summary" 'BEGIN {
    printf "%-6d %9.1f | %9.3f %9.3f %6.2f | %10.4f %10.4f | %8.3f %8.3f %6.2f | %10.1f %8.1f %6.2f | %10d %6.3f\n",
      n, sb / 1048576, p, q, (q > 0 ? p / q : 0), 1000 * p / n, 1000 * q / n, pc, qc, (qc > 0 ? pc / qc : 0),
      pk / 1024, qk / 1024, (qk > 0 ? pk / qk : 0), ob, (cb > 0 ? ob / cb : 0)
    printf "%d %.6f %.6f\n", n, p / n, pc / n >> summary
  }'
done
cat "$details"
# The time per page at the largest size against that at the smallest.
sort -n "$summary" | awk 'NR == 1 { n0 = $1; w0 = $2; c0 = $3 } { n = $1; w = $2; c = $3 }
  END { if (NR > 1) printf "per page at %d against %d pages: wall %.2f, cpu %.2f\n", n, n0, w / w0, c / c0 }'
echo "targets: single pages cpu x <= 0.7 at every size, contact sheets ratio <= 1.2;" \
  "per page at the largest against the smallest size <= 1.10; plakato MB <= 2 x qpdf MB (MB x <= 2);" \
  "out x <= 1.03 for the text source"
