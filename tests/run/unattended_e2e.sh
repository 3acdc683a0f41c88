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
# [プレス品質] it gives the same pages.
set -eu
program=$1
probe=$(dirname "$program")/plakato_pdfprobe
[ -x "$probe" ] || { echo "FAIL: $probe is missing" >&2; exit 1; }

work=$(mktemp -d)
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
mkdir -p "$work/in" "$work/pdf" "$work/indd"
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
export QT_QPA_PLATFORM=offscreen PLAKATO_NONINTERACTIVE=1
unset PLAKATO_SCRIPT_RUNNER PLAKATO_UPDATE_URL
settings="$XDG_DATA_HOME/Velmora/doririvazi"
mkdir -p "$settings"

fail() { echo "FAIL: $*" >&2; [ -f "$work/log" ] && sed 's/^/  log: /' "$work/log" >&2; exit 1; }

# Two source PDFs, A4 trim, numbered 1-2 and 3 so every output page names its source.
"$probe" numbered "$work/in/a.pdf" 2 1 210 297 2>/dev/null
"$probe" numbered "$work/in/b.pdf" 1 3 210 297 2>/dev/null

# The start-up preferences: on, the template (named in another letter case,
# with an escaped ampersand), quit afterwards ($1, "作業終了後"). No line end
# after the last line.
write_preferences() {
printf '%s\n%s\n%s\n%s\n%s\n%s\n%s\n%s' \
  '<?xml version="1.0" encoding="UTF-8"?>' \
  '<pdf-plakato>' \
  '<Coefficient name="StartUP">' \
  '<Item name="起動時設定" value="1" />' \
  '<Item name="テンプレート名" value="press &amp; go" />' \
  "<Item name=\"作業終了後\" value=\"$1\" />" \
  '</Coefficient>' \
  '</pdf-plakato>' >"$settings/doririvazi.xml"
}
write_preferences 1

# The template, 57 items by position; $1 is the export switch (CheckBox5).
item() { printf '<Item name="%s" value="%s" />\n' "$1" "$2"; }
write_template() {
{
  printf '%s\n%s\n%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<pdf-plakato>' '<Coefficient name="Template">'
  item Name 'Press &amp; Go'
  item TextField1 297; item TextField2 210; item TextField3 100; item TextField4 100
  item TextField5 0; item TextField6 0; item TextField7 3; item TextField8 4; item TextField9 3
  item TextField10 0; item TextField11 1; item TextField12 1
  item PopupMenu1 A4; item PopupMenu2 3; item PopupMenu3 0; item PopupMenu4 0; item PopupMenu5 0; item PopupMenu6 0
  item RadioButton1 0; item RadioButton2 1; item RadioButton3 1; item RadioButton4 0; item RadioButton5 0
  item TabPanel1 0; item CheckBox1 0
  item BevelButton11 1; item BevelButton12 0; item BevelButton13 0
  item BevelButton15 1; item BevelButton16 0; item BevelButton17 0; item BevelButton18 0
  item RadioButton6 1; item RadioButton7 0; item PopupMenu7 0; item PopupMenu8 0
  item TextField13 0; item RadioButton8 1; item CheckBox3 0; item CheckBox5 "$1"
  item 'Window6. PopupMenu1' '[プレス品質]'
  item Window6.TextField1 "$work/pdf"; item Window6.CheckBox1 0
  item Window6.TextField2 "$work/indd"; item Window6.CheckBox2 0; item Window6.CheckBox3 0
  item 'Window6.ComboBox1(0)' '先頭ファイル名'; item 'Window6.ComboBox1(1)' '_'
  item 'Window6.ComboBox1(2)' 'unattended'
  for i in 3 4 5 6 7 8 9; do item "Window6.ComboBox1($i)" 'なし'; done
  printf '%s\n%s' '</Coefficient>' '</pdf-plakato>'
} >"$settings/tmplist.xml"
}

# Launches with the two documents and waits for the program to end by itself.
run_unattended() {
  "$program" "$work/in/a.pdf" "$work/in/b.pdf" >"$work/log" 2>&1 &
  pid=$!
  i=0
  while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1))
    [ $i -le 1200 ] || fail "the program did not quit by itself after the run"
    sleep 0.1
  done
  status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# Each page of a PDF of the run: A4 plus 3 mm bleed, source pages 1, 2, 3
# upright in the trim area.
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

write_template 1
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
write_template 0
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
# it in order, and the document is kept all the same.
rm -rf "$settings/unsaved-documents"
write_preferences 0
"$program" "$work/in/a.pdf" "$work/in/b.pdf" >"$work/log" 2>&1 &
pid=$!
i=0
until grep -q '^message: 貼り込み完了しました。$' "$work/log"; do
  i=$((i + 1))
  [ $i -le 1200 ] || fail "the run did not end"
  kill -0 "$pid" 2>/dev/null || fail "the program quit without the quit option"
  sleep 0.1
done
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "after SIGTERM the program ended with status $status"
grep -q '^message: 保存されていない書類（1件）を次のフォルダに保存しました：' "$work/log" ||
  fail "SIGTERM did not say where it kept the document"
[ -f "$kept" ] || fail "SIGTERM did not keep the document"

echo "unattended run end to end: every check passed"
