#!/bin/sh
# The unattended run of the built program ($1), end to end and without a
# person: a settings folder holding start-up preferences (automatic run on,
# a start-up template, quit after the run) and a template (single pages on
# A4 with a 3 mm bleed, PDF export on with [プレス品質], both folders given,
# no folder questions); the program is launched with two PDFs. It must impose
# them, export the PDF and save the document under the template's name, tell
# the outcome on standard error, quit by itself with status 0, and write its
# settings files on the way out.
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

# Launch with the two documents and wait for the program to end by itself.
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

# The one outcome message, on standard error.
grep -q '^message: PDFの書出し、およびIndd書類の保存を完了しました。$' "$work/log" ||
  fail "the outcome message is missing"
[ "$(grep -c '^message: ' "$work/log")" -eq 1 ] || fail "more than one message was shown"

# The PDF under the template's name: three pages, A4 plus 3 mm bleed on every
# side, source pages 1, 2, 3 upright in the trim area.
out="$work/pdf/a_unattended.pdf"
[ -f "$out" ] || fail "no PDF at $out (found: $(ls "$work/pdf"))"
[ "$("$probe" pages "$out" 2>/dev/null)" = 3 ] || fail "the PDF does not have 3 pages"
for page in 1 2 3; do
  size=$("$probe" size "$out" "$page" 2>/dev/null)
  [ "$size" = "216.0 303.0" ] || fail "page $page measures $size mm, not 216.0 303.0"
  shown=$("$probe" identify "$out" "$page" 3 3 3 210 297 2>/dev/null)
  [ "$shown" = "$page 0" ] || fail "page $page shows '$shown', not source page $page upright"
done
qpdf --check "$out" >/dev/null 2>&1 || fail "qpdf --check reports errors in the PDF"
[ -f "$work/indd/a_unattended.indd" ] || fail "the layout document was not saved"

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

echo "unattended run end to end: every check passed"
