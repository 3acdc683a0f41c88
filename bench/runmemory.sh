#!/bin/sh
# What a run of the real program takes beyond what the program holds when
# the run is asked for: the figure the memory check before a run sets
# against what is left of the process's limits (kRunBytesPerPage and
# kRunBytesBeyondPages, src/pdfread/readingbudget.h). A memory bench, not a
# test: it prints figures, it judges nothing.
#
# For each case, COPIESxPAGES, the program (build/plakato) is launched with
# that many copies of a numbered PDF of that many pages, each under a name
# of its own, for an unattended run (single pages on A4 with a 3 mm bleed,
# exported with [プレス品質], no layout document saved) without a memory
# limit. With PLAKATO_RUN_TIMING=1 the program writes the address space and
# data it holds as the run begins; from then on its /proc status is read
# every 20 ms until the run's outcome, and at the end its peak (VmPeak,
# when it rose during the run). Prints what it held, the most it reached and
# the growth in all and a page, address space and data.
#
#   bench/runmemory.sh [build folder] [COPIESxPAGES ...]
#       (defaults: build, 1x50000 2x50000 20x5000)
set -eu
. "$(dirname "$0")/allocator.sh"

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
[ $# -gt 1 ] && shift 1 || set -- 1x50000 2x50000 20x5000
program=$build/plakato
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
program=$(cd "$(dirname "$program")" && pwd)/plakato

. "$here/../tests/support/endtoend.sh"
probe=$(probe_beside "$program")
start_run_folders
export PLAKATO_RUN_TIMING=1 OMP_NUM_THREADS=1
write_preferences "$settings" 1 bench 1
write_press_template "$settings" bench "$work/pdf" "$work/indd" 1 1

# field <name> <pid>: a field of the process's status, in kB (0 once it has gone).
field() {
  value=$(sed -n "s/^$1:[[:space:]]*\([0-9]*\) kB$/\1/p" "/proc/$2/status" 2>/dev/null || true)
  echo "${value:-0}"
}

printf '%-10s %8s %12s %12s %14s %12s %12s %14s\n' case pages 'AS held MB' 'AS most MB' 'AS KB a page' \
  'data held MB' 'data most MB' 'data KB a page'
for case in "$@"; do
  copies=${case%x*}
  pages=${case#*x}
  source=$work/in/numbered$pages.pdf
  [ -f "$source" ] || "$probe" numbered "$source" "$pages" 1 210 297 2>/dev/null
  documents=
  c=1
  while [ "$c" -le "$copies" ]; do
    [ -f "$work/in/copy$c-$pages.pdf" ] || cp "$source" "$work/in/copy$c-$pages.pdf"
    documents="$documents $work/in/copy$c-$pages.pdf"
    c=$((c + 1))
  done
  rm -rf "$work/pdf"/* "$settings/unsaved-documents"
  # shellcheck disable=SC2086
  "$program" $documents >"$work/log" 2>&1 &
  pid=$!
  wait_for_line '^unattended run: [0-9]* kB of address space' 6000 "$case: the run did not begin within 10 minutes"
  peakBefore=$(field VmPeak "$pid")
  set -- $(sed -n 's/^unattended run: \([0-9]*\) kB of address space and \([0-9]*\) kB of data held as it begins$/\1 \2/p' "$work/log")
  heldSize=$1
  heldData=$2
  mostSize=$heldSize
  mostData=$heldData
  until grep -q '^message: ' "$work/log"; do
    kill -0 "$pid" 2>/dev/null || break
    size=$(field VmSize "$pid")
    data=$(field VmData "$pid")
    [ "$size" -gt "$mostSize" ] && mostSize=$size
    [ "$data" -gt "$mostData" ] && mostData=$data
    sleep 0.02
  done
  peakAfter=$(field VmPeak "$pid")
  [ "$peakAfter" -gt "$peakBefore" ] && [ "$peakAfter" -gt "$mostSize" ] && mostSize=$peakAfter
  expect_clean_exit 6000 "$case: the program did not quit after its run"
  grep -q '^message: PDFの書出しを完了しました。$' "$work/log" || fail "$case: the run did not export"
  all=$((copies * pages))
  awk -v c="$case" -v n="$all" -v hs="$heldSize" -v ms="$mostSize" -v hd="$heldData" -v md="$mostData" 'BEGIN {
    printf "%-10s %8d %12.0f %12.0f %14.1f %12.0f %12.0f %14.1f\n", c, n, hs / 1024, ms / 1024, (ms - hs) / n,
      hd / 1024, md / 1024, (md - hd) / n
  }'
done
