#!/bin/sh
# The built program ($1) with a source that goes between its add and the
# run, end to end: launched with two PDFs for an unattended run (single
# pages on A4 with a 3 mm bleed, exported with [プレス品質] and saved), the
# first file (pages 1 and 2) goes once both are listed, before the run
# places them:
#   1. deleted;
#   2. renamed, as a shared folder tidied up moves it;
#   3. made unreadable (chmod 000). Permissions do not stop root, so when
#      the test runs as root the program runs as the plain user nobody
#      (setpriv), its folders given to that user.
# The order is the program's own: with the test seam
# PLAKATO_UNATTENDED_HOLD the run, once due (both files listed, the launch
# timer run out), says that it is held and waits for the hold's file; the
# file goes then, and only then is the hold's file made.
# Each time the run goes on without it: the PDF holds the second file's
# page and two empty pages where the first file's were, the outcome message
# names the first file's pages with the reason in Japanese, and the saved
# layout document keeps that reason with the frames left empty.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")
start_run_folders
write_preferences "$settings" 1 'Press' 1
write_press_template "$settings" 'Press' "$work/pdf" "$work/indd"
export PLAKATO_UNATTENDED_HOLD="$work/hold"

# run_case <label> <what is done to a.pdf> <reason> [<command that runs the program>...]
run_case() {
  label=$1
  change=$2
  reason=$3
  shift 3
  rm -rf "$work/pdf"/* "$work/indd"/* "$work/in"/* "$work/hold"
  "$probe" numbered "$work/in/a.pdf" 2 1 210 297 2>/dev/null
  "$probe" numbered "$work/in/b.pdf" 1 3 210 297 2>/dev/null
  chmod a+r "$work/in/a.pdf" "$work/in/b.pdf"
  launch "$@" "$program" "$work/in/a.pdf" "$work/in/b.pdf"
  wait_for_line "^unattended run: held until $work/hold exists\$" "$run_limit" \
    "$label: the run was not held once both files were listed"
  grep -q '^message: ' "$work/log" && fail "$label: the run began before the first file went"
  $change "$work/in/a.pdf"
  : >"$work/hold"
  expect_clean_exit "$run_limit" "$label: the program did not quit by itself after the run"

  expected="message: PDFの書出し、およびIndd書類の保存を完了しました。\\n次のページは配置できなかったため、枠を空けてあります：\\na.pdf の 1〜2 ページ目：$reason"
  [ "$(grep '^message: ' "$work/log")" = "$expected" ] || fail "$label: the message does not name the first file with its reason"

  out="$work/pdf/a_unattended.pdf"
  [ -f "$out" ] || fail "$label: no PDF at $out"
  qpdf --check "$out" >/dev/null 2>&1 || fail "$label: qpdf --check reports errors in $out"
  [ "$("$probe" pages "$out" 2>/dev/null)" = 3 ] || fail "$label: the PDF does not have 3 pages"
  for page in 1 2 3; do
    shown=$("$probe" identify "$out" "$page" 3 3 3 210 297 2>/dev/null)
    if [ "$page" = 3 ]; then want="3 0"; else want="0 0"; fi
    [ "$shown" = "$want" ] || fail "$label: page $page of the PDF shows '$shown', not '$want'"
  done

  saved="$work/indd/a_unattended.indd"
  [ -f "$saved" ] || fail "$label: the layout document was not saved"
  [ "$(grep -o "\"leftOut\": *\"$reason\"" "$saved" | wc -l)" -eq 2 ] ||
    fail "$label: the saved document does not keep the reason of the two empty frames"
  echo "$label: the second file exported, the first named: $reason"
}

deleted() { rm "$1"; }
renamed() { mv "$1" "$1.old"; }
unreadable() { chmod 000 "$1"; }

run_case "deleted" deleted "ファイルが見つかりません"
run_case "renamed" renamed "ファイルが見つかりません"

denied="アクセス権がありません（Permission denied）"
if [ "$(id -u)" -ne 0 ]; then
  run_case "unreadable" unreadable "$denied"
else
  # A plain user of its own: nobody, with the folders it works in.
  command -v setpriv >/dev/null || fail "running as root without setpriv: no plain user for the unreadable case"
  mkdir -p "$work/home"
  chown -R 65534:65534 "$work"
  export HOME="$work/home"
  run_case "unreadable, run as nobody" unreadable "$denied" setpriv --reuid=65534 --regid=65534 --clear-groups --
fi
