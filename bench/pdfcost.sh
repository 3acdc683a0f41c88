#!/bin/sh
# What one source can make a run cost: the peak memory and the time of each
# case of build/bench/pdfcost_bench (its files added to the file list by the
# program's page counter, and what the list takes imposed as single pages and
# exported), each in a process of its own under /usr/bin/time. A memory bench,
# not a test: it prints figures against the targets, it judges nothing.
# Below each case it prints what the bench said: beside the times, what the
# run (the imposition and the export) took beyond what the process held when
# it began, in address space, data and resident memory, in all and a page,
# as the check before a run weighs it (src/pdfread/readingbudget.h).
#
#   bench/pdfcost.sh [build folder] [case ...]     (default: every case)
#   RUNS=3 bench/pdfcost.sh ...                   the median of three runs
#
# For a case that reads several sources (photos-5x200), and for those the
# bench marks so (the largest marks a page may draw: squiggle-at-budget …),
# it prints beside it the peak memory and time of the qpdf copy of the same
# sources (`qpdf --empty --pages SOURCES -- OUT`), and their ratio; the
# target is a peak of at most 3 times the qpdf copy's. The files of every case are
# written first (not timed) into a temporary folder, about 1 GB for
# photos-5x200.
set -eu
. "$(dirname "$0")/allocator.sh"

build=${1:-build}
[ $# -gt 0 ] && shift
bench=$build/bench/pdfcost_bench
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
timer=/usr/bin/time
[ -x "$timer" ] || { echo "no $timer (install the time package)" >&2; exit 1; }
runs=${RUNS:-1}
[ $# -gt 0 ] || set -- $("$bench" --list | cut -f1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# timed LABEL COMMAND...: runs the command RUNS times; prints "peakKB seconds"
# (medians) and keeps the last run's standard error in $work/LABEL.err.
timed() {
  label=$1
  shift
  r=1
  : > "$work/$label.figures"
  while [ "$r" -le "$runs" ]; do
    "$timer" -f '%M %e' -o "$work/$label.time" "$@" > /dev/null 2> "$work/$label.err" || true
    tail -n 1 "$work/$label.time" >> "$work/$label.figures"
    r=$((r + 1))
  done
  printf '%s %s\n' "$(cut -d' ' -f1 "$work/$label.figures" | median)" "$(cut -d' ' -f2 "$work/$label.figures" | median)"
}

printf '%-20s %10s %9s\n' case 'peak MB' seconds
for name in "$@"; do
  folder=$work/$name
  "$bench" --make "$name" "$folder"
  set -- $(timed "$name" env QT_QPA_PLATFORM=offscreen PLAKATO_NONINTERACTIVE=1 "$bench" "$name" "$folder")
  awk -v n="$name" -v k="$1" -v s="$2" 'BEGIN { printf "%-20s %10.1f %9.2f\n", n, k / 1024, s }'
  # What the run said: its figures and any message (a refusal, a failure).
  grep -v '^$' "$work/$name.err" | sed 's/^message: //; s/^/      /'
  sources=$("$bench" --files "$name" "$folder")
  copy=$("$bench" --list | awk -F '\t' -v n="$name" '$1 == n { print $3 }')
  if [ "$(echo "$sources" | wc -l)" -gt 1 ] || [ "$copy" = copy ]; then
    command -v qpdf >/dev/null || { echo "  (no qpdf: no copy to compare with)"; continue; }
    plakato_kb=$1
    # shellcheck disable=SC2086
    set -- $(timed "$name-qpdf" qpdf --empty --pages $sources -- "$folder/copy.pdf")
    awk -v n="  qpdf copy" -v k="$1" -v s="$2" -v p="$plakato_kb" 'BEGIN {
      printf "%-20s %10.1f %9.2f   peak %.2f x the copy'"'"'s (target: at most 3)\n", n, k / 1024, s, p / k }'
  fi
  rm -rf "$folder"
done
