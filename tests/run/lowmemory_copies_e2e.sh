#!/bin/sh
# The built program ($1) with more pages than its memory holds, end to end:
# 2, 3 and 4 copies of a 50,000-page PDF, listed and imposed as single pages
# with export by the unattended run, under an address-space limit (ulimit -v,
# RLIMIT_AS) of 1.6, 2.5 and 3.5 GB, the way a small machine runs out, and 2
# copies under 2.5 GB, which the program, holding some 1.9 GB with their
# 100,000 pages listed, cannot run.
#
# Whatever the case comes to, no signal ends the program: it writes the PDF,
# or it tells why it did not with the memory reason ("メモリが足りないため…":
# a run refused before it starts, a failed reading) and quits in order; no
# source is blamed for the memory ("… cannot be read as PDF."). A run the
# memory check lets through never fails for memory once it has started: the
# check weighs the run's pages against what is left of the limit once what
# the program holds is taken off.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")
start_run_folders
# Decoder threads and the threads' memory pools as on a small machine.
export OMP_NUM_THREADS=1

"$probe" numbered "$work/in/p50k_1.pdf" 50000 1 210 297 2>/dev/null

# run_case <copies> <limit in tenths of a GB>
run_case() {
  copies=$1
  limit_kb=$(($2 * 1024 * 1024 / 10))
  label="$copies copies under $(($2 / 10)).$(($2 % 10)) GB"
  rm -rf "$settings" "$work/pdf" "$work/indd"
  mkdir -p "$settings" "$work/pdf" "$work/indd"
  write_preferences "$settings" 1 'Press' 1
  write_press_template "$settings" 'Press' "$work/pdf" "$work/indd" 1
  documents=
  c=1
  while [ $c -le "$copies" ]; do
    [ -f "$work/in/p50k_$c.pdf" ] || cp "$work/in/p50k_1.pdf" "$work/in/p50k_$c.pdf"
    documents="$documents $work/in/p50k_$c.pdf"
    c=$((c + 1))
  done
  # shellcheck disable=SC2086
  (ulimit -v "$limit_kb" && exec "$program" $documents) >"$work/log" 2>&1 &
  pid=$!
  expect_exit "$run_limit" "$label: the program did not end by itself"
  [ "$status" -lt 128 ] || fail "$label: a signal ended the program (status $status)"
  ! grep -q 'cannot be read as PDF' "$work/log" || fail "$label: a source was blamed for the memory"
  if grep -q '^message: PDFの書出し\(、およびIndd書類の保存\)\?を完了しました。$' "$work/log"; then
    [ -n "$(ls "$work/pdf"/*.pdf 2>/dev/null)" ] || fail "$label: the export said it was done, but no PDF was written"
    outcome="the PDF written"
  else
    grep -q '^message: .*メモリが足りないため' "$work/log" || fail "$label: no PDF and no memory reason"
    [ -z "$(ls -A "$work/pdf")" ] || fail "$label: the failed run left a file: $(ls -A "$work/pdf")"
    grep -q '^message: メモリが足りないため、貼り込めません。' "$work/log" ||
      fail "$label: the run was let through and then failed for memory"
    [ ! -e "$settings/unsaved-documents" ] || fail "$label: a refused run made a document"
    outcome="the run refused before it started: $(sed -n 's/^message: メモリが足りないため、貼り込めません。\\n//p' "$work/log")"
  fi
  echo "$label: $outcome (status $status)"
}

run_case 2 16
run_case 2 25
run_case 3 25
run_case 4 35
