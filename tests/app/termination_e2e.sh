#!/bin/sh
# SIGTERM and SIGINT while the built program ($1) is inside a run that waits
# for Ghostscript: the program is launched with an EPS that never ends, the
# unattended run exports it (quit after the run off), and once Ghostscript is
# at work the signal is sent. The conversion, the run and the program must
# end at once, in order: the run reports its failure, the settings are
# written, the status is 0 and no Ghostscript is left behind.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"

work=$(mktemp -d)
pid=
trap 'if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi; for p in $(ghostscripts); do kill -KILL "$p"; done; rm -rf "$work"' EXIT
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

printf '%s\n' '%!PS-Adobe-3.0 EPSF-3.0' '%%BoundingBox: 0 0 100 100' '%%EndComments' '{ } loop' 'showpage' \
  >"$work/forever.eps"

for signal in TERM INT; do
  t="$work/$signal"
  settings="$t/data/Velmora/doririvazi"
  mkdir -p "$t/pdf" "$t/indd" "$settings"
  mkdir -m 700 "$t/run"
  write_preferences "$settings" 1 'Press' 0
  write_press_template "$settings" 'Press' "$t/pdf" "$t/indd"

  XDG_DATA_HOME="$t/data" XDG_RUNTIME_DIR="$t/run" TMPDIR="$t" "$program" "$work/forever.eps" >"$work/log" 2>&1 &
  pid=$!
  i=0
  until [ -n "$(ghostscripts)" ]; do
    i=$((i + 1))
    [ $i -le 600 ] || fail "Ghostscript never started"
    kill -0 "$pid" 2>/dev/null || fail "the program ended before Ghostscript started"
    sleep 0.1
  done

  kill -"$signal" "$pid"
  expect_clean_exit 100 "the program did not end within 10 s of SIG$signal"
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
echo "SIGTERM and SIGINT during a Ghostscript conversion: the run and the program ended at once, in order"
