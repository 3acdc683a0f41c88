#!/bin/sh
# What a run of the real program takes beyond what the program holds when
# the run is asked for: the figure the memory check before a run sets
# against what is left of the process's limits (runMemoryNeed(),
# src/run/runcontrol.h, and its figures in src/pdfread/readingbudget.h). A
# memory bench, not a test: it prints figures, it judges nothing.
#
# For each case, [KIND:]COPIESxPAGES, the program (build/plakato) is launched
# with that many copies of a PDF of that many pages of the kind, each under a
# name of its own, for an unattended run (single pages on A4 with a 3 mm
# bleed, exported with [プレス品質], no layout document saved) without a
# memory limit. The kinds of page:
#   plain   numbered pages (the default)
#   forms   pages each with 2 text fields without an appearance, their
#           values a Latin note of 75 characters and a Japanese one of 29
#           (the export draws them)
#   marks   pages each with an ink path of 100 points of its own without an
#           appearance (the export draws it)
#   photos  COPIES x PAGES pictures, each a JPEG of its own of 120 x 90
#           pixels of noise (some 25 KB), one a page
#   raw     pages each an image of RGB noise of its own, 8192 x 8192
#           pixels stored without a filter (192 MB a page, as an
#           uncompressed scan), which the export's writer compresses
#   osmarks as marks, every object but the streams in object streams
#   apmarks as marks, each with an appearance of its own (the export
#           flattens it and reads its arrays, drawing nothing)
#   longvalues
#           A4 pages each with 1,000 multi-line text fields of 22 x 19 pt
#           without an appearance, in Helvetica at 6 points, valued by one
#           text of 10,000 characters (far more than a box shows)
#   freetexts
#           pages each with 1,000 free texts in Japanese without an
#           appearance (the export draws them in a system font)
#   unused  3 numbered pages and PAGES thousand small objects that no page
#           uses (a tagged file's structure elements, say); the run places
#           the 3 pages
# With PLAKATO_RUN_TIMING=1 the program writes the address space and data it
# holds as the run begins; from then on its /proc status is read every 20 ms
# until the run's outcome, and at the end its peak (VmPeak, when it rose
# during the run). Prints what it held, the most it reached and the growth
# in all and a page, address space and data, and what the memory check
# before the run reckoned it would need (runMemoryNeed(), which the program
# writes beside), and its ratio to the address space the run grew by.
#
#   bench/runmemory.sh [build folder] [[KIND:]COPIESxPAGES ...]
#       (defaults: build, 1x50000 2x50000 20x5000)
#   bench/runmemory.sh build kinds
#       the kinds at their sizes (raw images at 1 and 5 pages): the figures
#       the check before a run is measured by (src/pdfread/readingbudget.h)
set -eu
. "$(dirname "$0")/allocator.sh"

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
[ $# -gt 1 ] && shift 1 || set -- 1x50000 2x50000 20x5000
if [ "$*" = kinds ]; then
  set -- plain:1x5000 plain:1x50000 forms:1x5000 forms:1x50000 marks:1x5000 marks:10x5000 photos:1x5000 \
    photos:1x50000 raw:1x1 raw:1x5 osmarks:1x5000 osmarks:10x5000 apmarks:1x5000 apmarks:10x5000 longvalues:1x10 longvalues:1x50 \
    freetexts:1x10 freetexts:1x40 unused:1x400 unused:1x4000
fi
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

printf '%-16s %8s %12s %12s %14s %12s %12s %14s %12s %8s\n' case pages 'AS held MB' 'AS most MB' 'AS KB a page' \
  'data held MB' 'data most MB' 'data KB a page' 'reckoned MB' 'ratio'
for case in "$@"; do
  kind=plain
  case $case in *:*) kind=${case%%:*} ;; esac
  size=${case#*:}
  copies=${size%x*}
  pages=${size#*x}
  # The documents, named relative to $work/in (where the program starts):
  # 50,000 pictures' names fit on one command line.
  documents=
  if [ "$kind" = photos ]; then
    mkdir -p "$work/in/photos"
    all=$((copies * pages))
    [ -f "$work/in/photos/photo$all.jpg" ] || "$probe" photos "$work/in/photos" "$all" 120 90 2>/dev/null
    documents=$(seq -f 'photos/photo%.0f.jpg' 1 "$all" | tr '\n' ' ')
  else
    source=$work/in/$kind$pages.pdf
    if [ ! -f "$source" ]; then
      case $kind in
        plain) "$probe" numbered "$source" "$pages" 1 210 297 2>/dev/null ;;
        forms) "$probe" fields "$source" "$pages" 2 2>/dev/null ;;
        marks) "$probe" mark "$source" ink 100 "$pages" own 2>/dev/null ;;
        raw) "$probe" rawimages "$source" "$pages" 8192 8192 2>/dev/null ;;
        osmarks) "$probe" mark "$source" ink 100 "$pages" own objstm 2>/dev/null ;;
        apmarks) "$probe" mark "$source" ink 100 "$pages" own appearance 2>/dev/null ;;
        longvalues) "$probe" longvalues "$source" "$pages" 1000 10000 2>/dev/null ;;
        freetexts) "$probe" freetexts "$source" "$pages" 1000 2>/dev/null ;;
        unused) "$probe" unused "$source" 3 $((pages * 1000)) 2>/dev/null ;;
        *) echo "no such kind of page: $kind" >&2; exit 2 ;;
      esac
    fi
    stem=$kind$pages
    # (the 3 pages of the unused kind are its rows)
    [ "$kind" = unused ] && pages=3
    c=1
    while [ "$c" -le "$copies" ]; do
      [ -f "$work/in/$stem-$c.pdf" ] || cp "$source" "$work/in/$stem-$c.pdf"
      documents="$documents $stem-$c.pdf"
      c=$((c + 1))
    done
  fi
  rm -rf "$work/pdf"/* "$settings/unsaved-documents"
  # shellcheck disable=SC2086
  (cd "$work/in" && exec "$program" $documents) >"$work/log" 2>&1 &
  pid=$!
  wait_for_line '^unattended run: [0-9]* kB of address space' 6000 "$case: the run did not begin within 10 minutes"
  peakBefore=$(field VmPeak "$pid")
  set -- $(sed -n 's/^unattended run: \([0-9]*\) kB of address space and \([0-9]*\) kB of data held as it begins$/\1 \2/p' "$work/log")
  heldSize=$1
  heldData=$2
  # (written once the check has reckoned it, just before the run)
  wait_for_line '^unattended run: [0-9]* kB needed' 600 "$case: the run's need was not written"
  reckoned=$(sed -n 's/^unattended run: \([0-9]*\) kB needed, as the memory check reckons it$/\1/p' "$work/log")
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
  awk -v c="$case" -v n="$all" -v hs="$heldSize" -v ms="$mostSize" -v hd="$heldData" -v md="$mostData" \
    -v r="${reckoned:-0}" 'BEGIN {
    printf "%-16s %8d %12.0f %12.0f %14.1f %12.0f %12.0f %14.1f %12.0f %8.2f\n", c, n, hs / 1024, ms / 1024,
      (ms - hs) / n, hd / 1024, md / 1024, (md - hd) / n, r / 1024, (ms > hs ? r / (ms - hs) : 0)
  }'
done
