#!/bin/sh
# SIGTERM and SIGINT while the built program ($1) is inside a run that waits
# for Ghostscript: the program is launched with an EPS that never ends, the
# unattended run exports it (quit after the run off), and once Ghostscript is
# at work the signal is sent. The conversion, the run and the program must
# end in order, without waiting for the conversion that never ends: the run
# reports its failure, the settings are written, the status is 0 and no
# Ghostscript is left behind.
#
# Then SIGTERM with the messages on screen (no PLAKATO_NONINTERACTIVE), as at
# a logout: with a display (Xvfb, no window manager) while the run's outcome
# message waits for OK and after OK was pressed, and without a display
# (offscreen) while the outcome message waits. The program must end all the
# same, without anyone pressing OK on what the ending says (the
# document it kept, or left out): that goes to standard error.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")

work=$(mktemp -d)
pid=
display_server=
trap 'if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi; for p in $(ghostscripts); do kill -KILL "$p"; done; stop_display; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen PLAKATO_NONINTERACTIVE=1
unset PLAKATO_SCRIPT_RUNNER PLAKATO_UPDATE_URL

fail() { echo "FAIL: $signal: $*" >&2; [ -f "$work/log" ] && sed 's/^/  log: /' "$work/log" >&2; exit 1; }

# Ghostscript processes working for this test: in its folders, or on its EPS.
ghostscripts() {
  for p in $(pgrep -x gs || true); do
    seen="$(readlink "/proc/$p/cwd" 2>/dev/null || true) $(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null || true)"
    case "$seen" in *"$work"*) echo "$p" ;; esac
  done
}
ghostscript_at_work() { [ -n "$(ghostscripts)" ]; }

printf '%s\n' '%!PS-Adobe-3.0 EPSF-3.0' '%%BoundingBox: 0 0 100 100' '%%EndComments' '{ } loop' 'showpage' \
  >"$work/forever.eps"

for signal in TERM INT; do
  t="$work/$signal"
  settings="$t/data/Velmora/doririvazi"
  mkdir -p "$t/pdf" "$t/indd" "$settings"
  mkdir -m 700 "$t/run"
  write_preferences "$settings" 1 'Press' 0
  write_press_template "$settings" 'Press' "$t/pdf" "$t/indd"

  launch env XDG_DATA_HOME="$t/data" XDG_RUNTIME_DIR="$t/run" TMPDIR="$t" "$program" "$work/forever.eps"
  expect_until "$run_limit" "Ghostscript never started" ghostscript_at_work

  kill -"$signal" "$pid"
  expect_clean_exit "$ending_limit" "the program did not end after SIG$signal"
  [ -z "$(ghostscripts)" ] || fail "Ghostscript was left running"

  grep -q '^message: PDFの書出しに失敗しました。\\nPDFを書き出せませんでした：プログラムが終了するため、.*Ghostscriptを止めました。$' "$work/log" ||
    fail "the run did not report its failure with its reason"
  [ -z "$(ls "$t/pdf")" ] || fail "a PDF was written"
  # The settings were written on the way out (the preferences now end with a line end).
  write_preferences "$work" 1 'Press' 0
  printf '\n' >>"$work/doririvazi.xml"
  cmp -s "$settings/doririvazi.xml" "$work/doririvazi.xml" || fail "the preferences were not written at the end"
  [ -f "$settings/sizelist.xml" ] || fail "the size list was not written"
done

# The messages on screen from here on.
signal=TERM
"$probe" numbered "$work/a.pdf" 2 1 210 297 2>/dev/null
# fresh_settings <case> [<export switch>] [<保存しない>]: a settings folder of
# its own for one case ($t): the unattended run of 'Press' on, no quit.
fresh_settings() {
  t="$work/$1"
  settings="$t/data/Velmora/doririvazi"
  mkdir -p "$t/pdf" "$t/indd" "$settings"
  mkdir -m 700 "$t/run"
  write_preferences "$settings" 1 'Press' 0
  write_press_template "$settings" 'Press' "$t/pdf" "$t/indd" "${2:-1}" "${3:-0}"
}
# on_screen_program: the program with the messages on screen, launched with
# a.pdf on the settings of $t, its output in $work/log.
on_screen_program() {
  launch env -u PLAKATO_NONINTERACTIVE XDG_DATA_HOME="$t/data" XDG_RUNTIME_DIR="$t/run" TMPDIR="$t" "$@" \
    "$program" "$work/a.pdf"
}

# With a display: the export switch off, so the imposed document stays open
# and the ending keeps it.
start_display
for moment in "while the outcome message waits" "after OK"; do
  fresh_settings "display-$(echo "$moment" | tr ' ' '-')" 0
  on_screen_program QT_QPA_PLATFORM=xcb
  wait_for_message_box "$run_limit" "the outcome message did not come on screen"
  [ "$moment" = "after OK" ] && press_ok
  kill -TERM "$pid"
  expect_clean_exit "$ending_limit" "the program did not end after SIGTERM with a display, $moment"
  grep -q '^message: 保存されていない書類（1件）を次のフォルダに保存しました：\\n.*/unsaved-documents\\n名称未設定-1.indd$' "$work/log" ||
    fail "with a display, $moment: the ending did not say on standard error where it kept the document"
  [ -f "$settings/unsaved-documents/名称未設定-1.indd" ] || fail "with a display, $moment: the document was not kept"
  [ -f "$settings/sizelist.xml" ] || fail "with a display, $moment: the size list was not written"
done
stop_display

# Without a display: the PDF is exported and the document not saved
# (保存しない), so once the PDF is there the outcome message waits, and the
# ending leaves the document out and says why.
fresh_settings offscreen 1 1
on_screen_program QT_QPA_PLATFORM=offscreen
expect_until "$run_limit" "the run did not export its PDF (offscreen)" test -s "$t/pdf/a_unattended.pdf"
kill -TERM "$pid"
expect_clean_exit "$ending_limit" "the program did not end after SIGTERM without a display"
grep -q '^message: 次の書類はPDFに書き出し済みのため、保存しませんでした：\\n名称未設定-1$' "$work/log" ||
  fail "without a display: the ending did not say on standard error why it kept nothing"
[ -f "$settings/sizelist.xml" ] || fail "without a display: the size list was not written"

echo "SIGTERM and SIGINT during a Ghostscript conversion, and SIGTERM with the messages on screen: the program ended at once, in order"
