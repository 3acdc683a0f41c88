#!/bin/sh
# The unattended run of the built program ($1), end to end and without a
# person: a settings folder holding start-up preferences (automatic run on,
# a start-up template, quit after the run) and a template (single pages on
# A4 with a 3 mm bleed, PDF export on with [プレス品質], both folders given,
# no folder questions); the program is launched with two PDFs. It must impose
# them, export the PDF and save the document under the template's name, tell
# the outcome on standard error, quit by itself with status 0, and write its
# settings files on the way out.
#
# Then the same with the export switch off: the imposed document exists only
# in the stand-in when the program quits, so the quit keeps it in the settings
# folder's unsaved-documents and says so; opened again and exported with
# [プレス品質] it gives the same pages. And without the quit option, SIGTERM
# ends the program after the run and keeps the document all the same.
#
# Exported without saving (保存しない): the PDF holds the work, so the quit
# keeps nothing and says so. Exported, but the layout document's save failed
# (its folder cannot be written): the operator asked for that file, so the
# quit keeps the document and says where it was to go. A run that cannot
# start (no such template, no layout application, no page in the list
# because every document handed over was refused) ends the program after
# its message with status 1.
#
# With a display (Xvfb, no window manager) and the messages on screen, the
# outcome message waits for OK; the quit after it does not wait for anyone:
# what it says of the kept document goes to standard error and the program
# ends at once.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")

start_run_folders

# Two source PDFs, A4 trim, numbered 1-2 and 3 so every output page names its source.
"$probe" numbered "$work/in/a.pdf" 2 1 210 297 2>/dev/null
"$probe" numbered "$work/in/b.pdf" 1 3 210 297 2>/dev/null

# The start-up preferences: on, the template (named in another letter case,
# with an escaped ampersand), quit afterwards. The template itself: single
# pages on A4 with a 3 mm bleed, [プレス品質], both folders given.
write_preferences "$settings" 1 'press &amp; go' 1
write_press_template "$settings" 'Press &amp; Go' "$work/pdf" "$work/indd"

# Launches with the two documents and waits for the program to end by itself.
run_unattended() {
  launch "$program" "$work/in/a.pdf" "$work/in/b.pdf"
  expect_clean_exit "$run_limit" "the program did not quit by itself after the run"
}

# Each page of a PDF of the run: A4 plus 3 mm bleed on every side, source
# pages 1, 2, 3 upright in the trim area.
check_pages() {
  [ "$("$probe" pages "$1" 2>/dev/null)" = 3 ] || fail "$1 does not have 3 pages"
  for page in 1 2 3; do
    size=$("$probe" size "$1" "$page" 2>/dev/null)
    [ "$size" = "216.0 303.0" ] || fail "page $page of $1 measures $size mm, not 216.0 303.0"
    shown=$("$probe" identify "$1" "$page" 3 3 3 210 297 2>/dev/null)
    [ "$shown" = "$page 0" ] || fail "page $page of $1 shows '$shown', not source page $page upright"
  done
  qpdf --check "$1" >/dev/null 2>&1 || fail "qpdf --check reports errors in $1"
}

run_unattended

# The one outcome message, on standard error.
grep -q '^message: PDFの書出し、およびIndd書類の保存を完了しました。$' "$work/log" ||
  fail "the outcome message is missing"
[ "$(grep -c '^message: ' "$work/log")" -eq 1 ] || fail "more than one message was shown"

# The PDF under the template's name: three pages, A4 plus 3 mm bleed on every
# side, source pages 1, 2, 3 upright in the trim area.
out="$work/pdf/a_unattended.pdf"
[ -f "$out" ] || fail "no PDF at $out (found: $(ls "$work/pdf"))"
check_pages "$out"
[ -f "$work/indd/a_unattended.indd" ] || fail "the layout document was not saved"
# Saved and closed: nothing was left to keep.
[ ! -e "$settings/unsaved-documents" ] || fail "a saved document was kept as unsaved"

# Closing wrote the lists and then the preferences (now a line end after every line).
printf '%s\n%s\n%s\n%s\n%s\n%s\n%s\n%s\n' \
  '<?xml version="1.0" encoding="UTF-8"?>' \
  '<pdf-plakato>' \
  '<Coefficient name="StartUP">' \
  '<Item name="起動時設定" value="1" />' \
  '<Item name="テンプレート名" value="press &amp; go" />' \
  '<Item name="作業終了後" value="1" />' \
  '</Coefficient>' \
  '</pdf-plakato>' >"$work/expected"
cmp -s "$settings/doririvazi.xml" "$work/expected" || fail "the preferences file was not rewritten at the end"
grep -q '^<Item name="Window6. PopupMenu1" value="\[プレス品質\]" />$' "$settings/tmplist.xml" ||
  fail "the template list was not written back"
[ -f "$settings/sizelist.xml" ] || fail "the size list was not written"

# The export switch off: the run ends with the document open in the stand-in,
# and the quit keeps it.
write_press_template "$settings" 'Press &amp; Go' "$work/pdf" "$work/indd" 0
run_unattended
grep -q '^message: 貼り込み完了しました。$' "$work/log" || fail "the outcome message is missing (export off)"
grep -q '^message: 保存されていない書類（1件）を次のフォルダに保存しました：\\n.*/unsaved-documents\\n名称未設定-1.indd$' "$work/log" ||
  fail "the quit did not say where it kept the document"
[ "$(grep -c '^message: ' "$work/log")" -eq 2 ] || fail "more messages than the outcome and the kept document"
kept="$settings/unsaved-documents/名称未設定-1.indd"
[ -f "$kept" ] || fail "the document was not kept (found: $(ls "$settings/unsaved-documents" 2>&1))"
# Opened again, it exports the same pages.
"$probe" standin-export "$kept" '[プレス品質]' "$work/reopened.pdf" || fail "the kept document did not export"
check_pages "$work/reopened.pdf"

# Without the quit option the program stays after the run; SIGTERM then ends
# it in order, and the document is kept all the same. (The log is emptied
# before the launch: the run before ended with the same outcome, and a
# signal sent on its line came before the program could catch it.)
rm -rf "$settings/unsaved-documents"
write_preferences "$settings" 1 'press &amp; go' 0
launch "$program" "$work/in/a.pdf" "$work/in/b.pdf"
wait_until "$run_limit" log_holds '^message: 貼り込み完了しました。$' || {
  [ $? -eq 2 ] && fail "the program quit without the quit option"
  fail "the run did not end (within $(seconds_of "$run_limit") s)"
}
kill -TERM "$pid"
expect_clean_exit "$ending_limit" "the program did not end after SIGTERM"
grep -q '^message: 保存されていない書類（1件）を次のフォルダに保存しました：' "$work/log" ||
  fail "SIGTERM did not say where it kept the document"
[ -f "$kept" ] || fail "SIGTERM did not keep the document"

# Exported, the layout document not saved: nothing is kept, and the quit says why.
rm -rf "$settings/unsaved-documents" "$work/pdf/a_unattended.pdf"
write_preferences "$settings" 1 'press &amp; go' 1
write_press_template "$settings" 'Press &amp; Go' "$work/pdf" "$work/indd" 1 1
run_unattended
grep -q '^message: PDFの書出しを完了しました。$' "$work/log" || fail "the outcome message is missing (not saved)"
grep -q '^message: 次の書類はPDFに書き出し済みのため、保存しませんでした：\\n名称未設定-1$' "$work/log" ||
  fail "the quit did not say that it left the exported document out"
[ ! -e "$settings/unsaved-documents" ] || fail "an exported document was kept as unsaved"
check_pages "$work/pdf/a_unattended.pdf"

# Exported, the layout document to be saved into a folder that cannot be
# written (it lies below a plain file, which not even root can write into):
# the PDF is there, the save failed, and the quit keeps the document.
rm -rf "$settings/unsaved-documents" "$work/pdf/a_unattended.pdf"
: >"$work/plain-file"
write_press_template "$settings" 'Press &amp; Go' "$work/pdf" "$work/plain-file/indd"
run_unattended
grep -q '^message: Inddの保存ができませんでした。' "$work/log" || fail "the outcome message is missing (save failed)"
check_pages "$work/pdf/a_unattended.pdf"
[ -f "$kept" ] || fail "the document whose save failed was not kept (found: $(ls "$settings/unsaved-documents" 2>&1))"
grep -q '^message: 保存されていない書類（1件）を次のフォルダに保存しました：\\n.*/unsaved-documents\\n名称未設定-1.indd\\n次の書類は指定の保存先に保存できなかったため、上のフォルダに保存しました：\\n名称未設定-1.indd（'"$work"'/plain-file/indd/a_unattended.indd）$' "$work/log" ||
  fail "the quit did not say why it kept the document whose save failed"
"$probe" standin-export "$kept" '[プレス品質]' "$work/reopened.pdf" || fail "the kept document did not export"
check_pages "$work/reopened.pdf"

# A large PDF among the documents of the launch: its pages are counted off
# the main thread, and the run waits until every document is listed: all
# pages of all three documents are imposed, in the order given.
"$probe" numbered "$work/in/big.pdf" 3000 4 210 297 2>/dev/null
rm -rf "$settings/unsaved-documents" "$work/pdf/a_unattended.pdf"
write_press_template "$settings" 'Press &amp; Go' "$work/pdf" "$work/indd"
launch "$program" "$work/in/a.pdf" "$work/in/big.pdf" "$work/in/b.pdf"
expect_clean_exit "$run_limit" "the program did not quit by itself after the run with a large PDF"
grep -q '^message: PDFの書出し、およびIndd書類の保存を完了しました。$' "$work/log" ||
  fail "the outcome message is missing (large PDF)"
out="$work/pdf/a_unattended.pdf"
[ "$("$probe" pages "$out" 2>/dev/null)" = 3003 ] || fail "$out does not have the 3003 pages of the three documents"
# a.pdf first, b.pdf last (numbered 1, 2 and 3; the large one from 4 on).
for pair in 1:1 2:2 3003:3; do
  page=${pair%%:*}
  number=${pair#*:}
  shown=$("$probe" identify "$out" "$page" 3 3 3 210 297 2>/dev/null)
  [ "$shown" = "$number 0" ] || fail "page $page of $out shows '$shown', not source page $number upright"
done

# Runs that cannot start, nobody at the screen, the quit option on: the
# message, then the end with status 1.
# cannot_start <label> <message> [<script runner>]
cannot_start() {
  if [ -n "${3:-}" ]; then export PLAKATO_SCRIPT_RUNNER="$3"; fi
  launch "$program" "$work/in/a.pdf"
  wait_for_exit "$pid" "$run_limit" || fail "the program did not end after a run that could not start ($1)"
  status=0
  wait "$pid" || status=$?
  pid=
  unset PLAKATO_SCRIPT_RUNNER
  [ "$status" -eq 1 ] || fail "a run that could not start ($1) ended with status $status, not 1"
  grep -q "^message: $2\$" "$work/log" || fail "the message is missing ($1)"
}
write_preferences "$settings" 1 'no such template' 1
cannot_start "no template" 'テンプレートが見つかりませんでしたので実行できません。\\n設定を見直してください。'
write_preferences "$settings" 1 'press &amp; go' 1
cannot_start "no layout application" \
  'InDesignのバージョンを取得できませんでした。\\nInDesignを起動してから操作してみてください。' none

# Every document handed over refused: the list is empty, and the run is
# refused before any script, in the run button's words.
printf 'not a page\n' >"$work/in/notes.txt"
rm -f "$work/pdf/"*
launch "$program" "$work/in/notes.txt"
wait_for_exit "$pid" "$run_limit" || fail "the program did not end after the run on an empty list"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 1 ] || fail "the run on an empty list ended with status $status, not 1"
grep -q '^message: \[notes.txt\] このタイプのファイルには対応していません。$' "$work/log" ||
  fail "the refused document was not told"
grep -q '^message: 貼り込むファイルを登録してください$' "$work/log" || fail "the empty list was not told"
[ "$(grep -c '^message: ' "$work/log")" -eq 2 ] || fail "more messages than the refusal and the empty list"
grep -q 'pages per document' "$work/log" && fail "the layout application was asked for a document of no pages"
[ -z "$(ls "$work/pdf")" ] || fail "the run on an empty list wrote a PDF"

# The quit after the run with a display, the messages on screen: the outcome
# message waits for OK; then the program ends by itself, promptly, and says
# on standard error where it kept the document (no box that waits for OK).
rm -rf "$settings/unsaved-documents"
write_preferences "$settings" 1 'press &amp; go' 1
write_press_template "$settings" 'Press &amp; Go' "$work/pdf" "$work/indd" 0
start_display
launch env -u PLAKATO_NONINTERACTIVE QT_QPA_PLATFORM=xcb "$program" "$work/in/a.pdf" "$work/in/b.pdf"
wait_for_message_box "$run_limit" "the outcome message did not come on screen"
grep -q '^message: ' "$work/log" && fail "a message went to standard error while a person could read it"
press_ok
expect_clean_exit "$ending_limit" "the program did not end after the outcome message (with a display)"
stop_display
grep -q '^message: 保存されていない書類（1件）を次のフォルダに保存しました：\\n.*/unsaved-documents\\n名称未設定-1.indd$' "$work/log" ||
  fail "the quit with a display did not say on standard error where it kept the document"
[ -f "$kept" ] || fail "the quit with a display did not keep the document"

echo "unattended run end to end: every check passed"
