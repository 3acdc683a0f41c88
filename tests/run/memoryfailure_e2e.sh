#!/bin/sh
# What the built program ($1) does once memory has run out, end to end: the
# test seam PLAKATO_EXPORT_MEMORY_FAILURE=3 makes the unattended run's export
# run out of memory at its third page, and then makes the telling of the
# outcome and the keeping of the document each fail once for memory, as
# they would while what the failed export held was still held. The export's
# memory is let go before anything is told, and what must still be done is
# tried again once the memory set aside at start is given back: the outcome
# is told with its reason, the quit after the run keeps the imposed document
# (it exists nowhere else), and the program ends by itself with the status
# of an unattended run that quits, 0; never on a signal (an abort, before:
# the telling threw out of the event loop and the document was lost).
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")
start_run_folders

"$probe" numbered "$work/in/job.pdf" 5 1 210 297 2>/dev/null
write_preferences "$settings" 1 'Press' 1
write_press_template "$settings" 'Press' "$work/pdf" "$work/indd"

PLAKATO_EXPORT_MEMORY_FAILURE=3 "$program" "$work/in/job.pdf" >"$work/log" 2>&1 &
pid=$!
# Status 0: no signal (134, an abort, before).
expect_clean_exit "$run_limit" "the program did not end by itself"
grep -qF 'message: PDFの書出しに失敗しました。\nPDFを書き出せませんでした：メモリが足りないため、書き出しを続けられません。' "$work/log" ||
  fail "the outcome was not told with its reason"
[ "$(grep -c '^message: PDFの書出し' "$work/log")" -eq 1 ] || fail "the outcome was not told exactly once"
# Told once: no message of the export's own before the outcome (its reply,
# "false", with the reason on a second line, before).
[ "$(grep -c 'メモリが足りないため' "$work/log")" -eq 1 ] || fail "the reason was told more than once"
! grep -q '^message: false' "$work/log" || fail "the export's reply was shown besides its outcome"
grep -q '^message: 保存されていない書類（1件）を次のフォルダに保存しました：' "$work/log" || fail "the quit did not say it kept the document"
! grep -q '保存できませんでした' "$work/log" || fail "something was not kept"
[ -s "$settings/unsaved-documents/名称未設定-1.indd" ] || fail "the imposed document was not kept"
[ -z "$(ls -A "$work/pdf")" ] || fail "the failed export left a file: $(ls -A "$work/pdf")"

echo "memory run out at the export's third page, the outcome and the keeping failing once more: told, kept, status 0"
