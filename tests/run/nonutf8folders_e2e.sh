#!/bin/sh
# Output folders whose names are not UTF-8, given to the built program ($1)
# by the start-up template, as the program holds such a path (each byte that
# is not UTF-8 as the character U+EF00 + byte): the unattended run exports
# the PDF and saves the layout document into them by their bytes.
#
# - Folders named in Shift_JIS ("出力" for the PDF, "保存" for the layout
#   document): both files are written there, under the first file's name.
# - Latin-1 ("sortie_é", "données"): the same.
# - A PDF folder that does not exist, inside the Shift_JIS one: the export
#   fails, and the message names the path as the file list names files
#   ("…/出力/未作成/…"), never with the program's escape characters; the
#   imposed document is kept.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")

start_run_folders

"$probe" numbered "$work/in/a.pdf" 2 1 210 297 2>/dev/null
write_preferences "$settings" 1 'Press' 1

# escaped <bytes>: the program's text of a name's bytes, as the template
# holds it: ASCII as it is, every other byte b as U+EF00 + b in UTF-8.
escaped() {
  printf '%s' "$1" | od -An -v -tu1 | tr -s ' ' '\n' | while read -r b; do
    [ -n "$b" ] || continue
    if [ "$b" -lt 128 ]; then
      printf "\\$(printf '%03o' "$b")"
    else
      printf "\\356\\$(printf '%03o' $((188 + b / 64)))\\$(printf '%03o' $((128 + b % 64)))"
    fi
  done
}

# run_into <PDF folder> <layout document folder>: the unattended run with
# those folders (bytes) in the template, until the program has quit.
run_into() {
  write_press_template "$settings" 'Press' "$(escaped "$1")" "$(escaped "$2")"
  "$program" "$work/in/a.pdf" >"$work/log" 2>&1 &
  pid=$!
  expect_clean_exit "$run_limit" "the program did not quit by itself after the run"
}

# writes_both <PDF folder> <layout document folder>
writes_both() {
  mkdir -p "$1" "$2"
  run_into "$1" "$2"
  grep -q '^message: PDFの書出し、およびIndd書類の保存を完了しました。$' "$work/log" ||
    fail "the run into $(basename "$1") did not export and save"
  # The probe reads its arguments as UTF-8: it looks at a copy.
  cp "$1/a_unattended.pdf" "$work/exported.pdf" 2>/dev/null || fail "no PDF in the PDF folder (it holds: $(ls -A "$1"))"
  [ "$("$probe" pages "$work/exported.pdf" 2>/dev/null)" = 2 ] || fail "the PDF does not hold the two pages"
  qpdf --check "$work/exported.pdf" >/dev/null 2>&1 || fail "qpdf --check reports errors in the PDF"
  [ -s "$2/a_unattended.indd" ] || fail "no layout document in its folder (it holds: $(ls -A "$2"))"
  [ "$(ls -A "$1")" = a_unattended.pdf ] || fail "the PDF folder holds: $(ls -A "$1")"
  [ "$(ls -A "$2")" = a_unattended.indd ] || fail "the layout folder holds: $(ls -A "$2")"
  [ ! -e "$settings/unsaved-documents" ] || fail "a document was kept although it was saved"
}

sjis_out="$work/$(printf '\217o\227\315')"          # 出力
sjis_save="$work/$(printf '\225\333\221\266')"      # 保存
writes_both "$sjis_out" "$sjis_save"

writes_both "$work/$(printf 'sortie_\351')" "$work/$(printf 'donn\351es')"   # sortie_é, données

# A folder that is not there, named in Shift_JIS inside the Shift_JIS one.
rm -f "$sjis_out/a_unattended.pdf"
run_into "$sjis_out/$(printf '\226\242\215\354\220\254')" "$sjis_save"   # 未作成
message=$(grep '^message: PDFの書出しに失敗しました。' "$work/log") ||
  fail "the run did not report the failed export"
expected="PDFを書き出せませんでした：$work/出力/未作成/a_unattended.pdf に書き込めません：そのファイルまたはフォルダがありません"
case "$message" in
  *"$expected"*) ;;
  *) fail "the message does not name the folder readably: $message" ;;
esac
# U+EF80 to U+EFFF: the bytes EE BE 80 to EE BF BF.
! printf '%s' "$message" | LC_ALL=C grep -q "$(printf '\356[\276\277]')" ||
  fail "the message shows the program's escape characters: $message"
! grep -q '完了しました' "$work/log" || fail "the run reported success"
[ -z "$(ls -A "$sjis_out")" ] || fail "the export left a file: $(ls -A "$sjis_out")"
ls "$settings/unsaved-documents/"*.indd >/dev/null 2>&1 || fail "the imposed document was not kept"

echo "output folders that are not UTF-8: written by their bytes, named readably"
