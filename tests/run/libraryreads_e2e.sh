#!/bin/sh
# The built program ($1) under address-space limits (prlimit --as), with
# files whose cost lies in what qpdf reads of them, not in their pages:
#
# 1. 8 pages each with an ink path of 249,000 points, every object but the
#    streams in object streams (some 7 MB), beside a valid file, under
#    1.5 GB: qpdf parses an object stream whole as it reads any object of
#    it, so reading the first page parsed every path (some 1.1 GB) before
#    the file's budget of drawn points saw one. Now the object streams are
#    counted before qpdf reads them: the file is refused at the add with
#    the budget's reason, the valid file is exported, status 0.
# 2. 8 such pages, each mark with an appearance of its own, in object
#    streams (some 220 KB), under 1.6 GB: qpdf's allocation failed while it
#    parsed them, it read the page as null, and the file was refused as a
#    broken page. Now the file is either read whole and exported or refused
#    for memory; never as broken, never on a signal.
# 3. 3 pages and 400,000 small objects no page uses, under 2 GB: reckoned
#    at 5 KB an object once read again (1.9 GB) the run was refused, though
#    it grows some 40 MB. Now only the objects reached from the pages count
#    so: exported.
# 4. 10 pages of 1,000 multi-line fields of 22 x 19 pt in Helvetica at 6
#    points, each valued by one text of 100,000 characters, under 4 GB:
#    reckoned at 4 bytes for every byte of every value (4 GB) the run was
#    refused, though the layout reads only what each box shows. Now a value
#    counts up to what its box shows: exported.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")
start_limited_run_folders

"$probe" mark "$work/in/ink.pdf" ink 249000 8 own objstm 2>/dev/null
"$probe" mark "$work/in/inkap.pdf" ink 249000 8 own appearance objstm 2>/dev/null
"$probe" numbered "$work/in/valid.pdf" 2 1 210 297 2>/dev/null
"$probe" unused "$work/in/unused.pdf" 3 400000 2>/dev/null
"$probe" longvalues "$work/in/long.pdf" 10 1000 100000 2>/dev/null

# run_under <bytes> <document>...: one unattended run that quits after it,
# under that address-space limit, ended with status 0 (no signal).
run_under() {
  limit=$1
  shift
  rm -rf "$settings" "$work/pdf" "$work/indd"
  mkdir -p "$settings" "$work/pdf" "$work/indd"
  write_preferences "$settings" 1 'Press' 1
  write_press_template "$settings" 'Press' "$work/pdf" "$work/indd" 1 1
  prlimit --as="$limit" -- "$program" "$@" >"$work/log" 2>&1 &
  pid=$!
  expect_clean_exit 6000 "the program did not end within 10 minutes"
}

# 1. Refused at the add by the file's budget, the valid file exported.
run_under 1500000000 "$work/in/ink.pdf" "$work/in/valid.pdf"
grep -q '^message: \[ink\.pdf\] ページを読み取れなかったため、リストに追加しませんでした。\\n外観のない注釈の図形がファイル全体で大きすぎます（ここまでで描くと [0-9,]* 点になり、1 つのファイルで 1,000,000 点までです）$' "$work/log" ||
  fail "the ink in object streams was not refused by the file's budget"
grep -q '^message: PDFの書出しを完了しました。$' "$work/log" || fail "the valid file was not exported"
[ "$("$probe" pages "$work/pdf/valid_unattended.pdf" 2>/dev/null)" = 2 ] || fail "the valid file's PDF is not whole"

# 2. Exported, refused at the add for memory (the valid file exported), or
#    the run refused for memory before it starts; never a broken page.
run_under 1600000000 "$work/in/inkap.pdf" "$work/in/valid.pdf"
! grep -q '壊れています' "$work/log" || fail "the marks with appearances were taken for a broken file"
if grep -q '^message: \[inkap\.pdf\] ' "$work/log"; then
  grep -q '^message: \[inkap\.pdf\] ページを読み取れなかったため、リストに追加しませんでした。\\nメモリが足りないため、最後まで読めませんでした$' "$work/log" ||
    fail "the marks with appearances were refused for another reason than memory"
  grep -q '^message: PDFの書出しを完了しました。$' "$work/log" || fail "the valid file was not exported"
  inkap="refused at the add for memory"
elif grep -q '^message: メモリが足りないため、貼り込めません。' "$work/log"; then
  [ -z "$(ls -A "$work/pdf")" ] || fail "the run refused for memory left a file: $(ls -A "$work/pdf")"
  inkap="refused before the run for memory"
else
  grep -q '^message: PDFの書出しを完了しました。$' "$work/log" || fail "the marks with appearances were not exported"
  # (one PDF of both files' pages)
  [ "$("$probe" pages "$(ls "$work"/pdf/*.pdf)" 2>/dev/null)" = 10 ] || fail "the marks with appearances' PDF is not whole"
  inkap="exported"
fi

# 3. and 4. Exported whole.
run_under 2000000000 "$work/in/unused.pdf"
grep -q '^message: PDFの書出しを完了しました。$' "$work/log" || fail "the file of unused objects was not exported"
[ "$("$probe" pages "$work/pdf/unused_unattended.pdf" 2>/dev/null)" = 3 ] || fail "the file of unused objects' PDF is not whole"

run_under 4000000000 "$work/in/long.pdf"
grep -q '^message: PDFの書出しを完了しました。$' "$work/log" || fail "the form of long values was not exported"
[ "$("$probe" pages "$work/pdf/long_unattended.pdf" 2>/dev/null)" = 10 ] || fail "the form of long values' PDF is not whole"

echo "under prlimit: ink in object streams refused by the file's budget under 1.5 GB; with appearances $inkap under 1.6 GB; 400,000 unused objects exported under 2 GB; 10,000 long values exported under 4 GB"
