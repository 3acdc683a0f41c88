#!/bin/sh
# A file whose damaged table poppler would rebuild with twenty million
# entries, handed to the built program ($1) beside a valid one, under an
# address-space limit of 1.6 GB (prlimit --as): tests/fixtures/
# rebuilt-table-20000000.pdf (885 bytes, found by the PDF reading fuzzer)
# holds "20000000 0 obj" in a content stream. poppler was handed it when it
# was added, failed to allocate its table of 1.2 GB under the limit, freed
# twice and the program aborted. Now the file list refuses it before poppler
# opens it, with the reading rule's reason; the unattended run exports the
# valid file and the program ends by itself with status 0.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")
start_run_folders

cp "$(dirname "$0")/../fixtures/rebuilt-table-20000000.pdf" "$work/in/"
"$probe" numbered "$work/in/valid.pdf" 2 1 210 297 2>/dev/null
write_preferences "$settings" 1 'Press' 1
write_press_template "$settings" 'Press' "$work/pdf" "$work/indd"

prlimit --as=1600000000 -- "$program" "$work/in/rebuilt-table-20000000.pdf" "$work/in/valid.pdf" >"$work/log" 2>&1 &
pid=$!
# Status 0: no signal (134, an abort, before).
expect_clean_exit "$run_limit" "the program did not end by itself"
grep -qF 'message: [rebuilt-table-20000000.pdf] ページを読み取れなかったため、リストに追加しませんでした。\nオブジェクト番号 20,000,000 が大きすぎます（この大きさのファイルでは 1,048,576 までです）' "$work/log" ||
  fail "the file poppler would rebuild was not refused with its reason"
grep -q '^message: PDFの書出し、およびIndd書類の保存を完了しました。$' "$work/log" || fail "the run did not export and save"
[ "$("$probe" pages "$work/pdf/valid_unattended.pdf" 2>/dev/null)" = 2 ] || fail "the valid file was not exported"

echo "a file whose rebuilt table would take 1.2 GB refused at the add under 1.6 GB, the valid file beside it exported"
