#!/bin/sh
# Text the export draws for form fields, end to end with the built program
# ($1), each job a PDF of one page with a text field without an appearance
# (the probe's "field"), imposed and exported by the unattended run:
#
# 1. On a machine without a Japanese font (a fontconfig configuration of the
#    test's own that sees DejaVu alone), a field valued in Japanese: the
#    export is written, and the run's outcome names the page, the field
#    under it and the characters left out by their numbers alone (quoted,
#    they would show as empty boxes).
# 2. SIGTERM while the export lays out a field whose value takes long to lay
#    out (four million Japanese characters in a field tall enough to show
#    them all: some 5 s of the program's work): the export gives up with its
#    reason, the program ends in order within its hang guard (status 0), no
#    PDF is left, and the imposed document is kept.
# 3. SIGTERM while letters with many combining marks are laid out (100,000
#    words of a letter with 31 acutes, the last left out of each, in a field
#    tall enough to show them all: some 4 s of work): the program ends in
#    order, with the export's reason, nothing left, the document kept.
#    (One letter with 100,000 marks kept the shaper for hours: the program
#    was killed, and the document lost.) How soon it ends is
#    bench/stop_midexport.sh's figure.
# In 2 and 3 the signal comes once the program has worked a second at its
# export (time it has worked, which a busy machine does not shorten).
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")
start_run_folders

# 1. No Japanese font.
dejavu=$(dirname "$(fc-match -f '%{file}' 'DejaVu Sans:style=Book')")
[ -f "$dejavu/DejaVuSans.ttf" ] || fail "DejaVu Sans (fonts-dejavu-core) is not installed"
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$dejavu</dir>
  <cachedir>$work/fontcache</cachedir>
</fontconfig>
CONF
"$probe" field "$work/in/field.pdf" notes 4096 100 1 "校正済み OK" 2>/dev/null
write_preferences "$settings" 1 'Press' 1
write_press_template "$settings" 'Press' "$work/pdf" "$work/indd" 1 1
launch env FONTCONFIG_FILE="$work/fonts.conf" "$program" "$work/in/field.pdf"
expect_clean_exit "$run_limit" "the program did not quit by itself after the run"
grep -qF 'message: PDFの書出しを完了しました。\n次の文字は印字していません：\nfield.pdf の 1 ページ目：\n　フィールド「notes」：U+6821、U+6B63、U+6E08、U+307F（どのフォントにもありません）' "$work/log" ||
  fail "the outcome did not name the characters left out of the field"
[ "$("$probe" pages "$work/pdf/field_unattended.pdf" 2>/dev/null)" = 1 ] || fail "the export was not written"
rm -rf "$work/pdf"/* "$settings/unsaved-documents"

# 2. SIGTERM while a long value is laid out.
"$probe" field "$work/in/long.pdf" notes 4096 1600000 800000 "校正済み。" 2>/dev/null
write_preferences "$settings" 1 'Press' 0
launch "$program" "$work/in/long.pdf"
wait_for_export 10
kill -TERM "$pid"
expect_clean_exit "$ending_limit" "the program did not end after SIGTERM while a field was laid out"
grep -q '^message: PDFの書出しに失敗しました。\\nPDFを書き出せませんでした：プログラムが終了するため、途中で止めました。$' "$work/log" ||
  fail "the run did not report the export's stop with its reason"
[ -z "$(ls -A "$work/pdf")" ] || fail "the stopped export left a file: $(ls -A "$work/pdf")"
[ -s "$settings/unsaved-documents/名称未設定-1.indd" ] || fail "the imposed document was not kept"

rm -rf "$settings/unsaved-documents"

# 3. SIGTERM while letters with many marks are laid out.
marked=$(printf 'a%s ' "$(printf '\314\201%.0s' $(seq 31))")
"$probe" field "$work/in/marks.pdf" notes 4096 1600000 100000 "$marked" 2>/dev/null
launch "$program" "$work/in/marks.pdf"
wait_for_export 10
kill -TERM "$pid"
expect_clean_exit "$ending_limit" "the program did not end after SIGTERM while letters with many marks were laid out"
grep -q '^message: PDFの書出しに失敗しました。\\nPDFを書き出せませんでした：プログラムが終了するため、途中で止めました。$' "$work/log" ||
  fail "the run did not report the export's stop with its reason"
[ -z "$(ls -A "$work/pdf")" ] || fail "the stopped export left a file: $(ls -A "$work/pdf")"
[ -s "$settings/unsaved-documents/名称未設定-1.indd" ] || fail "the imposed document was not kept"

echo "no Japanese font: the export written, its outcome naming the field and the characters left out; SIGTERM while a long field was laid out: stopped with its reason, nothing left, the document kept; SIGTERM while letters with many marks were laid out: stopped with its reason, the document kept"
