#!/bin/sh
# Documents whose names are not UTF-8 (Shift_JIS names from older archives)
# given to the built program ($1): a two-page PDF named "テスト.pdf" and a PNG
# named "写真.png" in a folder named "入稿", all in Shift_JIS bytes. The
# unattended run is on (the template exports the PDF under the first file's
# name and "_unattended"), without the quit option.
#
# Launched with their absolute paths as arguments: they are listed under
# their names read as Shift_JIS (the output is テスト_unattended.pdf) and
# exported: the PDF's numbered pages upright and the picture's colour, on the
# rendered pages. Then a later launch, started in that folder with the bare
# names, hands them over in the other order to the running instance and
# ends: the next run lists and exports them after the first ones. No message
# tells of a file that could not be opened.
set -eu
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # also run from another folder
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")

start_run_folders

folder="$work/$(printf '\223\374\215\145')"             # 入稿
pdf_name="$(printf '\203\145\203\130\203\147').pdf"      # テスト
png_name="$(printf '\216\312\220\136').png"                # 写真
mkdir "$folder"
pdf="$folder/$pdf_name"
png="$folder/$png_name"
"$probe" numbered "$work/in/numbered.pdf" 2 1 210 297 2>/dev/null
mv "$work/in/numbered.pdf" "$pdf"
"$probe" picture "$work/in/picture.png" 600 840 2>/dev/null
mv "$work/in/picture.png" "$png"

write_preferences "$settings" 1 'Press' 0
write_press_template "$settings" 'Press' "$work/pdf" "$work/indd"
out="$work/pdf/テスト_unattended.pdf"
done_message='^message: PDFの書出し、およびIndd書類の保存を完了しました。$'

# messages_told <count>: that many messages have come.
messages_told() { [ "$(grep -c '^message: ' "$work/log" || true)" -ge "$1" ]; }

# wait_for_runs <count>: until that many messages have come, each the
# outcome of a run that exported and saved.
wait_for_runs() {
  wait_until "$run_limit" messages_told "$1" || {
    [ $? -eq 2 ] && fail "the program ended before run $1 ended"
    fail "run $1 did not end (within $(seconds_of "$run_limit") s)"
  }
  [ "$(grep -c "$done_message" "$work/log" || true)" -eq "$1" ] || fail "run $1 did not export and save"
}

# shows_numbered <pdf> <page> <source page>: the page shows that page of the
# numbered PDF upright in its trim area (A4 with 3 mm of bleed).
shows_numbered() {
  shown=$("$probe" identify "$1" "$2" 2 3 3 210 297 2>/dev/null)
  [ "$shown" = "$3 0" ] || fail "page $2 of $1 shows '$shown', not source page $3 upright"
}

# shows_picture <pdf> <page>: the page shows the picture's colour (60, 60,
# 200) at its centre.
shows_picture() {
  set -- "$1" "$2" $("$probe" colour "$1" "$2" 108 151.5 2>/dev/null)
  [ $# -eq 5 ] && [ "$3" -ge 48 ] && [ "$3" -le 72 ] && [ "$4" -ge 48 ] && [ "$4" -le 72 ] &&
    [ "$5" -ge 188 ] && [ "$5" -le 212 ] || fail "page $2 of $1 does not show the picture (colour: $3 ${4:-} ${5:-})"
}

# Launched with the two documents.
launch "$program" "$pdf" "$png"
wait_for_runs 1
[ -f "$out" ] || fail "no PDF under the first file's readable name (found: $(ls "$work/pdf"))"
[ -f "$work/indd/テスト_unattended.indd" ] || fail "the layout document was not saved under the readable name"
[ "$("$probe" pages "$out" 2>/dev/null)" = 3 ] || fail "$out does not have the PDF's two pages and the picture"
shows_numbered "$out" 1 1
shows_numbered "$out" 2 2
shows_picture "$out" 3
qpdf --check "$out" >/dev/null 2>&1 || fail "qpdf --check reports errors in $out"
mv "$out" "$work/first.pdf"

# A later launch in the folder hands the two over by their bare names, in
# the other order, and ends at once.
(cd "$folder" && "$program" "$png_name" "$pdf_name") >"$work/handing.log" 2>&1 ||
  fail "the handing launch failed: $(cat "$work/handing.log")"
wait_for_runs 2
[ -f "$out" ] || fail "the second run wrote no PDF under the first file's name (found: $(ls "$work/pdf"))"
[ "$("$probe" pages "$out" 2>/dev/null)" = 6 ] || fail "$out does not have the three pages of each batch"
shows_numbered "$out" 1 1
shows_numbered "$out" 2 2
shows_picture "$out" 3
shows_picture "$out" 4
shows_numbered "$out" 5 1
shows_numbered "$out" 6 2

kill -TERM "$pid"
expect_clean_exit "$ending_limit" "the program did not end after SIGTERM"
[ "$(grep -c '^message: ' "$work/log")" -eq 2 ] || fail "more messages than the two outcomes"

echo "names that are not UTF-8: listed readably, exported, as arguments and handed over"
