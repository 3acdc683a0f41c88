#!/bin/sh
# Launches of the built program ($1) at the same moment: in each of 20
# trials four launches start together, each with a one-page PDF of its own,
# with the unattended run on (a template that exports the PDF, quit after the
# run). Exactly one of them may run; the other three hand their documents
# over. So every trial ends with every launch gone with status 0, one
# outcome message, and one PDF holding all four pages. The one that runs
# holds its run (the test seam PLAKATO_UNATTENDED_HOLD) until the other
# three have ended, their documents handed over: a launch slow to start on
# a busy machine still comes before the run, as the four meant to.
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

# at_gate: each launch ($pids) holds the gate open.
at_gate() {
  for p in $pids; do
    [ -n "$(find "/proc/$p/fd" -lname "$t/gate" -print -quit 2>/dev/null)" ] || return 1
  done
}
# ended_but_one: all launches ($pids) but one have ended.
ended_but_one() {
  running=0
  for p in $pids; do
    if kill -0 "$p" 2>/dev/null; then running=$((running + 1)); fi
  done
  [ $running -le 1 ]
}
# expect_all <tenths of a second> <failure text> <test>: waits until the test
# holds (poll_until), failing with the text when it does not in time.
expect_all() { poll_until "$1" "$3" || fail "$2 (within $(seconds_of "$1") s)"; }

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
  # line for each arrives at once, so that they meet at the same moment:
  # the lines go once all four have the gate open (each reads its line from
  # it; the script's own end of it is closed in them).
  mkfifo "$t/gate"
  exec 3<>"$t/gate"
  pids=
  for n in 1 2 3 4; do
    XDG_DATA_HOME="$t/data" XDG_RUNTIME_DIR="$t/run" PLAKATO_UNATTENDED_HOLD="$t/hold" \
      sh -c 'read -r go <"$1"; shift; exec "$@"' gate "$t/gate" "$program" "$work/in/p$n.pdf" >"$t/log$n" 2>&1 3>&- &
    pids="$pids $!"
  done
  expect_all "$start_limit" "the four launches did not come to the gate" at_gate
  printf 'go\ngo\ngo\ngo\n' >&3
  # Three hand their documents over and end; then the run may go.
  expect_all "$start_limit" "three launches did not end (more than one ran, or a hand-over hung)" ended_but_one
  : >"$t/hold"
  for p in $pids; do
    wait_for_exit "$p" "$run_limit" || fail "a launch did not end (within $(seconds_of "$run_limit") s)"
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
