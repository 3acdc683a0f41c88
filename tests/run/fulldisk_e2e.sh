#!/bin/sh
# The unattended run of the built program ($1) on a full disk, as a file-size
# limit shows it (ulimit -f, SIGXFSZ ignored): the PDF cannot be written. The
# run must say that the export failed, keep the PDF and the layout document
# of an earlier run as they were, leave no temporary file, and report the
# settings file it cannot write with the system's reason, keeping that too.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")

start_run_folders

"$probe" numbered "$work/in/a.pdf" 1 1 210 297 2>/dev/null
write_preferences "$settings" 1 'Press' 1
write_press_template "$settings" 'Press' "$work/pdf" "$work/indd"
cp "$settings/tmplist.xml" "$work/tmplist.before"
printf 'an earlier export' >"$work/pdf/a_unattended.pdf"
printf 'an earlier layout' >"$work/indd/a_unattended.indd"

# 1 KB: the preferences and the size list fit, the PDF (about 1.3 KB), the
# layout document and the template list do not.
(trap '' XFSZ; ulimit -f 2; exec "$program" "$work/in/a.pdf") >"$work/log" 2>&1 &
pid=$!
expect_clean_exit "$run_limit" "the program did not quit by itself after the run"

grep -q '^message: PDFの書出しに失敗しました。\\nPDFを書き出せませんでした：.* に書き込めません：ファイルが大きすぎます（.*）。$' "$work/log" ||
  fail "the run did not report the failed export with its reason in Japanese"
! grep -q '完了しました' "$work/log" || fail "the run reported success"
[ "$(cat "$work/pdf/a_unattended.pdf")" = 'an earlier export' ] || fail "the earlier PDF was not kept"
[ "$(cat "$work/indd/a_unattended.indd")" = 'an earlier layout' ] || fail "the earlier layout document was not kept"
[ "$(ls -A "$work/pdf")" = a_unattended.pdf ] || fail "the PDF folder holds: $(ls -A "$work/pdf")"
[ "$(ls -A "$work/indd")" = a_unattended.indd ] || fail "the layout folder holds: $(ls -A "$work/indd")"

grep -q "^message: Save error: [^ (][^(]* ($settings/tmplist.xml)\$" "$work/log" ||
  fail "the template list's failed write was not reported with a reason"
! grep -q 'Unknown error' "$work/log" || fail "a failure was reported without its reason"
cmp -s "$settings/tmplist.xml" "$work/tmplist.before" || fail "the template list was not kept"
[ "$(ls -A "$settings" | grep -c '^\.')" -eq 0 ] || fail "a temporary file was left in the settings folder"
echo "full disk end to end: nothing was lost and every failure was reported"
