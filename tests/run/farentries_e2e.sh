#!/bin/sh
# Files of some hundred bytes whose cross-reference data makes poppler make
# room for 30,000,000 entries (1.2 GB), handed to the built program ($1)
# beside a valid one, under an address-space limit of 1.6 GB (prlimit --as):
# five free entries numbered from 29,999,995 in a table's subsection, the
# same in an xref stream's /Index, a trailer's /XRefStm naming a stream of
# /Size 30000000, and the subsection in a file whose page has content
# (tests/support/oddpdfs.h farEntriesPdf). poppler's allocation failed when
# each was added, it freed its table twice and the program aborted. Now the
# file list refuses each before poppler opens it, with the reading rule's
# reason; the unattended run exports the valid file and the program ends by
# itself with status 0.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")
start_run_folders

kinds="subsection index xrefstm content"
files=
for kind in $kinds; do
  "$probe" far-entries "$work/in/far-$kind.pdf" "$kind" 2>/dev/null
  files="$files $work/in/far-$kind.pdf"
done
"$probe" numbered "$work/in/valid.pdf" 2 1 210 297 2>/dev/null
write_preferences "$settings" 1 'Press' 1
write_press_template "$settings" 'Press' "$work/pdf" "$work/indd"

# shellcheck disable=SC2086
prlimit --as=1600000000 -- "$program" $files "$work/in/valid.pdf" >"$work/log" 2>&1 &
pid=$!
# Status 0: no signal (134, an abort, before).
expect_clean_exit 1200 "the program did not end within 2 minutes"
for kind in $kinds; do
  grep -qF "[far-$kind.pdf] ページを読み取れなかったため、リストに追加しませんでした。\\nオブジェクト番号 29,999,999 が大きすぎます（この大きさのファイルでは 1,048,576 までです）" "$work/log" ||
    fail "far-$kind.pdf was not refused with its reason"
done
grep -q '^message: PDFの書出し、およびIndd書類の保存を完了しました。$' "$work/log" || fail "the run did not export and save"
[ "$("$probe" pages "$work/pdf/valid_unattended.pdf" 2>/dev/null)" = 2 ] || fail "the valid file was not exported"

echo "four files whose cross-reference data would take 1.2 GB refused at the add under 1.6 GB, the valid file beside them exported"
