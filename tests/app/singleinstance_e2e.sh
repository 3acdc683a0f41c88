#!/bin/sh
# Launches of the built program ($1) at the same moment: in each of 20
# trials four launches start together, each with a one-page PDF of its own,
# with the unattended run on (a template that exports the PDF, quit after the
# run). Exactly one of them may run; the other three hand their documents
# over. So every trial ends with every launch gone with status 0, one
# outcome message, and one PDF holding all four pages.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")

work=$(mktemp -d)
pids=
trap 'for p in $pids; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen PLAKATO_NONINTERACTIVE=1
unset PLAKATO_SCRIPT_RUNNER PLAKATO_UPDATE_URL

fail() {
  echo "FAIL: trial $trial: $*" >&2
  for log in "$work/t$trial"/log*; do [ -f "$log" ] && sed "s|^|  $(basename "$log"): |" "$log" >&2; done
  exit 1
}

mkdir -p "$work/in"
for n in 1 2 3 4; do "$probe" numbered "$work/in/p$n.pdf" 1 "$n" 210 297 2>/dev/null; done

trial=1
while [ $trial -le 20 ]; do
  t="$work/t$trial"
  mkdir -p "$t/pdf" "$t/indd" "$t/data/Velmora/doririvazi"
  mkdir -m 700 "$t/run"
  write_preferences "$t/data/Velmora/doririvazi" 1 'Press' 1
  write_press_template "$t/data/Velmora/doririvazi" 'Press' "$t/pdf" "$t/indd"

  # The four wait at a gate (a FIFO this script holds open) and start when a
  # line for each arrives at once, so that they meet at the same moment.
  mkfifo "$t/gate"
  exec 3<>"$t/gate"
  pids=
  for n in 1 2 3 4; do
    XDG_DATA_HOME="$t/data" XDG_RUNTIME_DIR="$t/run" \
      sh -c 'read -r go <"$1"; shift; exec "$@"' gate "$t/gate" "$program" "$work/in/p$n.pdf" >"$t/log$n" 2>&1 3>&- &
    pids="$pids $!"
  done
  sleep 0.3
  printf 'go\ngo\ngo\ngo\n' >&3
  for p in $pids; do
    wait_for_exit "$p" 600 || fail "a launch did not end"
    status=0
    wait "$p" || status=$?
    [ "$status" -eq 0 ] || fail "a launch ended with status $status"
  done
  pids=
  exec 3>&-

  outcomes=$(cat "$t"/log* | grep -c '^message: PDFの書出し、およびIndd書類の保存を完了しました。$' || true)
  [ "$outcomes" -eq 1 ] || fail "$outcomes runs reported their outcome"
  [ "$(cat "$t"/log* | grep -c '^message: ' || true)" -eq 1 ] || fail "more than one message was shown"
  set -- "$t"/pdf/*.pdf
  [ $# -eq 1 ] && [ -f "$1" ] || fail "$# PDFs were written: $(ls "$t/pdf")"
  [ "$("$probe" pages "$1" 2>/dev/null)" = 4 ] || fail "the PDF does not hold the four pages"
  rm -rf "$t"
  trial=$((trial + 1))
done
echo "simultaneous launches: one instance ran the one job in every trial"
