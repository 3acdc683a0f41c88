#!/bin/sh
# What a form of 1,000 fields a page costs the export in CPU, against an
# earlier build: build/bench/impose_bench imposes and exports a form of
# PAGES A4 pages (default 10), each of 1,000 text fields without
# appearances (impose_bench --source fields-japanese, fields-ascii), valued
# in Japanese and in ASCII, as single pages; the earlier build's
# impose_bench does the same with the same file. The two run in turns, A
# then B, RUNS times (default 5), so that a change in the machine's load
# falls on both; each run's user and system seconds are the system's own
# (/usr/bin/time). Printed for each form: the medians of each build's CPU
# (user + system) and user seconds, and the median of the pairs' own ratios
# (this build's over the earlier one's). Then, where valgrind is installed,
# the instructions each build runs for a form of CALLGRIND_PAGES pages
# (default 1; 0: none) under callgrind, which counts them alike however
# busy the machine is, and their ratio. It judges nothing.
#
#   bench/formfields.sh [build folder] [earlier build folder | commit]
#
# The earlier build: a build folder holding bench/impose_bench, or a commit,
# built (impose_bench alone, with ccache where it is installed) in a
# worktree of its own beside this one (EARLIER_TREE, by default
# ../plakato-<commit>). By default the commit before the text layout's
# bounds and the preview's page as exported were merged (c0158b9).
set -eu
. "$(dirname "$0")/allocator.sh"

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
earlier=${2:-c0158b9}
runs=${RUNS:-5}
pages=${PAGES:-10}
callgrind_pages=${CALLGRIND_PAGES:-1}
bench=$(cd "$build" && pwd)/bench/impose_bench
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
timer=/usr/bin/time
[ -x "$timer" ] || { echo "no $timer (install the time package)" >&2; exit 1; }

if [ -x "$earlier/bench/impose_bench" ]; then
  old=$(cd "$earlier" && pwd)/bench/impose_bench
else
  tree=${EARLIER_TREE:-$here/../plakato-$earlier}
  if [ ! -d "$tree" ]; then
    git -C "$here" worktree add --detach "$tree" "$earlier" >/dev/null
  fi
  launcher=
  if command -v ccache >/dev/null; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
  fi
  # shellcheck disable=SC2086
  cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLAKATO_BUILD_TESTS=ON \
    $launcher >/dev/null
  cmake --build "$tree/build" --target impose_bench >/dev/null
  old=$tree/build/bench/impose_bench
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# timed BENCH SOURCE PAGES: one run; "user system" seconds.
timed() {
  "$timer" -f '%U %S' -o "$work/time" "$1" --impose "$2" --pages "$3" --out "$work/out.pdf" >/dev/null 2>"$work/err" ||
    { cat "$work/err" >&2; echo "a run failed" >&2; exit 1; }
  tail -n 1 "$work/time"
}

# instructions BENCH SOURCE PAGES: the instructions callgrind counts in one run.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind" "$1" --impose "$2" --pages "$3" \
    --out "$work/out.pdf" >/dev/null 2>&1 || { echo "a callgrind run failed" >&2; exit 1; }
  sed -n 's/^summary: *\([0-9]*\).*/\1/p; s/^totals: *\([0-9]*\).*/\1/p' "$work/callgrind" | head -n 1
}

printf '%-16s %5s %16s %16s %14s %14s %12s\n' form pages 'this cpu s' 'earlier cpu s' 'this user s' \
  'earlier user s' 'paired cpu'
for kind in japanese ascii; do
  source=$work/fields-$kind.pdf
  "$bench" --make-source "$source" --pages "$pages" --source "fields-$kind"
  : >"$work/runs"
  r=1
  while [ "$r" -le "$runs" ]; do
    echo "$(timed "$bench" "$source" "$pages") $(timed "$old" "$source" "$pages")" >>"$work/runs"
    r=$((r + 1))
  done
  awk '{ print $1 + $2 }' "$work/runs" | median >"$work/a"
  awk '{ print $3 + $4 }' "$work/runs" | median >"$work/b"
  awk '{ print $1 }' "$work/runs" | median >"$work/au"
  awk '{ print $3 }' "$work/runs" | median >"$work/bu"
  awk '{ b = $3 + $4; printf "%.4f\n", (b > 0 ? ($1 + $2) / b : 0) }' "$work/runs" | median >"$work/ratio"
  printf '%-16s %5d %16.2f %16.2f %14.2f %14.2f %11.3fx\n' "fields-$kind" "$pages" "$(cat "$work/a")" \
    "$(cat "$work/b")" "$(cat "$work/au")" "$(cat "$work/bu")" "$(cat "$work/ratio")"
done

[ "$callgrind_pages" -gt 0 ] || exit 0
command -v valgrind >/dev/null || { echo "(no valgrind: no instruction counts)"; exit 0; }
printf '\n%-16s %5s %16s %16s %12s\n' form pages 'this instr' 'earlier instr' ratio
for kind in japanese ascii; do
  source=$work/callgrind-$kind.pdf
  "$bench" --make-source "$source" --pages "$callgrind_pages" --source "fields-$kind"
  a=$(instructions "$bench" "$source" "$callgrind_pages")
  b=$(instructions "$old" "$source" "$callgrind_pages")
  awk -v k="fields-$kind" -v p="$callgrind_pages" -v a="$a" -v b="$b" 'BEGIN {
    printf "%-16s %5d %16.0f %16.0f %11.3fx\n", k, p, a, b, (b > 0 ? a / b : 0) }'
done
