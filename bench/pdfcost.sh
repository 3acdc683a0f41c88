#!/bin/sh
# What costly PDFs make a run spend: each case of build/bench/pdfcost_bench
# (its files written, added to the file list, imposed as single pages and
# exported, in a process of its own) run under /usr/bin/time, its peak memory
# and wall time printed beside the outcome the benchmark reports.
#
#   bench/pdfcost.sh [build folder] [case...]   (defaults: build, every case)
#
# `build/bench/pdfcost_bench --list` names the cases and what each holds.
set -eu

build=${1:-build}
[ $# -gt 0 ] && shift
bench=$build/bench/pdfcost_bench
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
timer=/usr/bin/time
[ -x "$timer" ] || { echo "no $timer (install the time package)" >&2; exit 1; }
[ $# -gt 0 ] || set -- $("$bench" --list | cut -f1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

printf '%-22s %10s %9s  %s\n' case 'peak MB' 'wall s' outcome
for name in "$@"; do
  folder=$work/$name
  mkdir -p "$folder"
  "$timer" -f '%M %e' -o "$work/time.txt" "$bench" "$name" "$folder" > "$work/out.txt" 2> "$work/err.txt" ||
    { cat "$work/err.txt" >&2; echo "$name: the benchmark failed" >&2; exit 1; }
  read -r kbytes seconds < "$work/time.txt"
  printf '%-22s %10.1f %9.2f  %s\n' "$name" "$(awk -v k="$kbytes" 'BEGIN { print k / 1024 }')" "$seconds" "$(cat "$work/out.txt")"
  rm -rf "$folder"
done
