#!/bin/sh
# The time from SIGTERM to the program's exit when the signal comes in the
# middle of an export, for four jobs made by code: many pages (a numbered PDF
# of 3,000 pages listed COPIES times, default 20: 60,000 pages), one big
# picture (an RGB PNG of 24,000 x 24,000 pixels, 1.7 GB once decoded, small on
# disk), one page with 30,000 printable annotations, half of them without
# an appearance (the export draws and flattens them), and one page with a
# text field of 100,000 words of a letter with 31 acutes (the layout of its
# value, which composes and shapes every letter with its marks; the form
# text end-to-end check once held its end to 2,000 ms). Each is imposed as
# single pages with "[プレス品質]" by the unattended run of the program
# (build/plakato), without a person, on the offscreen platform, with no quit
# after the run. Once the export has begun (its hidden temporary file is in
# the PDF folder) and the program has worked half a second at it (the
# pages), two seconds (the picture, then being decoded) or one second (the
# annotations, then being drawn and flattened; the field, then being laid
# out), SIGTERM is sent; the script measures until the process has ended
# and tells what the stop left: the PDF folder should be empty (no partial PDF, no temporary file) and the
# imposed document kept in unsaved-documents/. Then the same while documents
# are being added: eight numbered PDFs of 50,000 pages each, SIGTERM 1.5 s
# after the launch, while the file list reads them. Prints each of three
# runs of each job and their median. The picture takes about 2 GB of memory.
#
#   bench/stop_midexport.sh [build folder] [copies]   (defaults: build, 20)
#
# Give another build folder for a figure of an earlier version.
set -eu
. "$(dirname "$0")/allocator.sh"

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
copies=${2:-20}
program=$build/plakato
probe=$build/plakato_pdfprobe
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
[ -x "$probe" ] || probe=$here/../build/plakato_pdfprobe
[ -x "$probe" ] || { echo "no plakato_pdfprobe: build the tests first" >&2; exit 1; }
program=$(cd "$(dirname "$program")" && pwd)/plakato

. "$here/../tests/support/endtoend.sh"
start_run_folders

"$probe" numbered "$work/in/job.pdf" 3000 1 210 297 2>/dev/null
"$probe" picture "$work/in/picture.png" 24000 24000 2>/dev/null
"$probe" annotations "$work/in/annotations.pdf" 30000 2>/dev/null
"$probe" field "$work/in/marks.pdf" notes 4096 1600000 100000 \
  "$(printf 'a%s ' "$(printf '\314\201%.0s' $(seq 31))")" 2>/dev/null
documents=$(repeated "$copies" "$work/in/job.pdf")
write_large_copies 8 50000

# one_stop <tenths of a second of the program's work into the export>
# <documents...>: one run stopped mid-export; its time from SIGTERM to exit
# in ms, then what it left.
one_stop() {
  into=$1
  shift
  rm -rf "$work/pdf" "$settings"
  mkdir -p "$work/pdf" "$settings"
  write_preferences "$settings" 1 bench 0
  write_press_template "$settings" bench "$work/pdf" "$work/indd" 1 1
  launch "$program" "$@"
  wait_for_export "$into"
  stop_and_time
  left=$(ls -A "$work/pdf")
  kept=$(ls "$settings/unsaved-documents" 2>/dev/null || true)
  echo "$stopped ms (status $status; PDF folder: ${left:-empty}; kept: ${kept:-nothing})"
}

# one_stop_adding <seconds after the launch> <documents...>: one run stopped
# while the documents are being added; its time from SIGTERM to exit in ms.
one_stop_adding() {
  after=$1
  shift
  rm -rf "$settings"
  mkdir -p "$settings"
  "$program" "$@" >"$work/log" 2>&1 &
  pid=$!
  sleep "$after"
  stop_and_time
  echo "$stopped ms (status $status)"
}

# job <name> <tenths of a second into the export (one_stop), or seconds
# after the launch (one_stop_adding)> <documents...>: three stops and their
# median (STOP names the function that stops one run; one_stop by default).
job() {
  name=$1
  shift
  times=
  for run in 1 2 3; do
    outcome=$(${STOP:-one_stop} "$@")
    echo "$name, run $run: SIGTERM to exit: $outcome"
    times="$times ${outcome%% *}"
  done
  echo "$name: median of 3: $(for t in $times; do echo "$t"; done | sort -n | sed -n 2p) ms"
}

echo "$program"
# shellcheck disable=SC2086
job "$((copies * 3000)) pages" 5 $documents
job "one picture of 24000 x 24000 pixels" 20 "$work/in/picture.png"
job "one page with 30000 annotations" 10 "$work/in/annotations.pdf"
job "one field of 100000 letters with 31 marks each (bound once checked: 2000 ms)" 10 "$work/in/marks.pdf"
# shellcheck disable=SC2086
STOP=one_stop_adding job "eight files of 50000 pages being added" 1.5 $large
