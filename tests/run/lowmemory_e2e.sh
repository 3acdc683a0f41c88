#!/bin/sh
# The built program ($1) short of memory, end to end: its address space is
# limited (ulimit -v, RLIMIT_AS) a little above what the same run needs, so
# that one large allocation fails as it would on a full machine, without
# taking the machine's memory. Each case first runs unlimited to learn the
# run's peak (VmPeak, up to its outcome), then runs again under that peak and
# a margin; SIGTERM then ends the program, which keeps the document.
#
# 1. A document of 60,000 pages imposed without export and kept at the end.
#    Under a margin of 80 MB over that run's peak the run is refused before
#    it starts: its pages may cost more than the address space left (what
#    a page costs a run, src/pdfread/readingbudget.h, counts the export
#    too), so it is never begun only to fail half-way; the program says so
#    with its reason and ends in order. (Keeping a document of that size
#    with little memory left, a piece at a time: keptdocuments_test.)
# 2. An export whose picture takes 432 MB once decoded, under a margin of
#    216 MB over the peak of a run of a small picture: the memory check
#    counts the picture's decode (its header tells it when the picture is
#    added: imageread/picturecost.h), so the run is refused before it
#    starts, with its figures, rather than left to fail at the decode; the
#    program ends in order. (A decode that runs out of memory all the same
#    leaves its picture out, with its reason: picturememory_test.)
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")
start_run_folders
# Fewer threads' memory pools and decoder threads: the peak varies less.
export MALLOC_ARENA_MAX=2 OMP_NUM_THREADS=1

"$probe" numbered "$work/in/job.pdf" 3000 1 210 297 2>/dev/null
"$probe" picture "$work/in/small.png" 100 100 2>/dev/null
"$probe" picture "$work/in/large.png" 12000 12000 2>/dev/null

# run_measured <limit kB or unlimited> <documents...>: one unattended run of
# 'Press' with no quit after it; once it has told its outcome, its peak
# address space so far goes to $peak (kB) and SIGTERM ends the program,
# which then keeps the document; its status goes to $status.
run_measured() {
  limit=$1
  shift
  rm -rf "$settings" "$work/pdf"
  mkdir -p "$settings" "$work/pdf"
  write_preferences "$settings" 1 'Press' 0
  write_press_template "$settings" 'Press' "$work/pdf" "$work/indd" "$export" 1
  # The log is emptied before the launch: the run before told an outcome
  # the wait below looks for.
  : >"$work/log"
  (ulimit -v "$limit" && exec "$program" "$@") >"$work/log" 2>&1 &
  pid=$!
  wait_until "$run_limit" log_holds '^message: \(貼り込み\|PDFの書出し\|メモリが足りないため、貼り込めません\)' ||
    [ $? -eq 2 ] || fail "the run did not end (within $(seconds_of "$run_limit") s)"
  peak=$(sed -n 's/^VmPeak:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$pid/status" 2>/dev/null || echo 0)
  kill -TERM "$pid" 2>/dev/null || true
  # Keeping the document of 60,000 pages takes the ending longer.
  wait_for_exit "$pid" $((2 * ending_limit)) ||
    fail "the program did not end after SIGTERM (within $(seconds_of $((2 * ending_limit))) s)"
  status=0
  wait "$pid" || status=$?
  pid=
}

# 1. The kept document.
export=0
documents=$(repeated 20 "$work/in/job.pdf")
# shellcheck disable=SC2086
run_measured unlimited $documents
[ "$status" -eq 0 ] || fail "the unlimited run ended with status $status"
[ -s "$settings/unsaved-documents/名称未設定-1.indd" ] || fail "the unlimited run kept no document"
# shellcheck disable=SC2086
run_measured $((peak + 80 * 1024)) $documents
[ "$status" -eq 0 ] || fail "short of memory, the program ended with status $status"
grep -q '^message: メモリが足りないため、貼り込めません。\\n60,000ページの貼り込みには' "$work/log" ||
  fail "the run too large for the memory left was not refused before it started"
[ ! -e "$settings/unsaved-documents" ] || fail "a refused run made a document"

# 2. The picture's allocation that fails.
export=1
run_measured unlimited "$work/in/small.png"
[ "$status" -eq 0 ] && [ -s "$work/pdf/small_unattended.pdf" ] || fail "the small picture was not exported (status $status)"
run_measured $((peak + 216 * 1024)) "$work/in/large.png"
[ "$status" -eq 0 ] || fail "short of memory, the program ended with status $status"
grep -q '^message: メモリが足りないため、貼り込めません。\\n1ページの貼り込みには' "$work/log" ||
  fail "the run whose picture's decode cannot fit was not refused before it started"
[ -z "$(ls -A "$work/pdf")" ] || fail "the refused run left a file: $(ls -A "$work/pdf")"
[ ! -e "$settings/unsaved-documents" ] || fail "a refused run made a document"

echo "short of memory: a run of 60,000 pages and a run whose picture's decode cannot fit refused before they started"
