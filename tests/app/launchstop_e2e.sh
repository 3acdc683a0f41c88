#!/bin/sh
# SIGTERM and SIGINT to a later launch of the built program ($1) while it
# waits to hand its documents over: the running instance holds the lock and
# its channel takes the connection, but is stopped (SIGSTOP) and never
# answers. Once the later launch is connected and waiting, the signal is
# sent: it must end with status 0 and a line on standard error saying it was
# asked to end (its own wait would give up after 30 s, with status 1 and a
# line saying the documents were not handed over). The running instance,
# let go on, ends on SIGTERM with status 0.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
start_run_folders
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do [ -f "$log" ] && sed "s|^|  $(basename "$log"): |" "$log" >&2; done
  exit 1
}
trap 'for p in ${pid:-} ${running:-}; do kill -CONT "$p" 2>/dev/null || true; kill -KILL "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

"$program" >"$work/running.log" 2>&1 &
running=$!
# The running instance's channel: the socket beside its lock.
channel_open() {
  socket=$(ls "$XDG_RUNTIME_DIR"/plakato-* 2>/dev/null | grep -v '\.lock$' || true)
  [ -n "$socket" ] && [ -S "$socket" ]
}
pid=$running
expect_until "$start_limit" "the running instance did not open its channel" channel_open
kill -STOP "$running"

# pending: the connections the channel has not taken yet (its socket is
# bound under another name and then renamed: it is found by its process).
pending() { ss -xlpH | awk -v owner="pid=$running," 'index($0, owner) { print $3; exit }'; }
pending_is() { [ "$(pending)" = "$1" ]; }

for signal in TERM INT; do
  "$program" >"$work/later.log" 2>&1 &
  pid=$!
  expect_until "$start_limit" "SIG$signal: the later launch did not connect to the running instance" pending_is 1
  kill -"$signal" "$pid"
  expect_clean_exit "$ending_limit" "SIG$signal: the later launch did not end after the signal"
  grep -q '^plakato: the launch was asked to end before the running instance took the documents$' "$work/later.log" ||
    fail "SIG$signal: the later launch did not say it was asked to end"
  # The running instance takes the connection once it goes on; the next
  # launch's connection is then the only one waiting.
  kill -CONT "$running"
  pid=$running
  expect_until "$start_limit" "SIG$signal: the running instance did not take the connection" pending_is 0
  kill -STOP "$running"
done

kill -CONT "$running"
pid=$running
running=
kill -TERM "$pid"
expect_clean_exit "$ending_limit" "the running instance did not end after SIGTERM"
echo "a later launch waiting on a running instance that did not answer ended at once on SIGTERM and SIGINT"
