#!/bin/sh
# The built program ($1) short of memory, end to end: its address space is
# limited (ulimit -v, RLIMIT_AS) a little above what the same run needs, so
# that one large allocation fails as it would on a full machine, without
# taking the machine's memory. Each case first runs unlimited to learn the
# run's peak (VmPeak, up to its outcome), then runs again under that peak and
# a margin; SIGTERM then ends the program, which keeps the document.
#
# 1. A document of 60,000 pages imposed without export and kept at the end:
#    keeping it writes it a piece at a time, so it is kept within a margin of
#    80 MB, where its whole text in one piece (136 MB) would not fit and the
#    program used to end on an abort with unsaved-documents/ left empty.
# 2. An export whose picture takes 432 MB once decoded, under a margin of
#    216 MB: the allocation fails, the picture is left out with its Japanese
#    reason, named after the run's outcome, the rest of the document is
#    exported, and the program ends in order.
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
  (ulimit -v "$limit" && exec "$program" "$@") >"$work/log" 2>&1 &
  pid=$!
  n=0
  until grep -q '^message: \(貼り込み\|PDFの書出し\)' "$work/log"; do
    n=$((n + 1))
    [ $n -le 3000 ] || fail "the run did not end within 5 minutes"
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  peak=$(sed -n 's/^VmPeak:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$pid/status" 2>/dev/null || echo 0)
  kill -TERM "$pid" 2>/dev/null || true
  wait_for_exit "$pid" 1200 || fail "the program did not end within 2 minutes of SIGTERM"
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
[ "$status" -eq 0 ] || fail "short of memory, the program ended with status $status instead of keeping the document"
grep -q '^message: 貼り込み完了しました。$' "$work/log" || fail "the run itself did not finish within its limit"
[ -s "$settings/unsaved-documents/名称未設定-1.indd" ] || fail "short of memory, the document was not kept"
grep -q '^message: 保存されていない書類（1件）を次のフォルダに保存しました：' "$work/log" ||
  fail "the ending did not say where it kept the document"

# 2. The picture's allocation that fails.
export=1
run_measured unlimited "$work/in/small.png"
[ "$status" -eq 0 ] && [ -s "$work/pdf/small_unattended.pdf" ] || fail "the small picture was not exported (status $status)"
run_measured $((peak + 216 * 1024)) "$work/in/large.png"
[ "$status" -eq 0 ] || fail "short of memory, the export ended the program with status $status"
grep -q '^message: PDFの書出しを完了しました。\\n次のページは配置できなかったため、枠を空けてあります：\\nlarge.png の 1 ページ目：メモリが足りないため、画像を読み込めません$' "$work/log" ||
  fail "the picture that ran out of memory was not named with its reason"
[ -s "$work/pdf/large_unattended.pdf" ] || fail "the run did not go on to export the document"

echo "short of memory: a document of 60,000 pages kept, a picture that ran out of memory left out with its reason"
