#!/bin/sh
# The README's test command on a busy machine: keeps twice as many CPU-bound
# processes of its own as the machine has processors (shell loops) running
# while it runs ./scripts/test.sh with the arguments given (CTest's), then
# ends them by their process ids, also when it is interrupted, and reports
# the tests that failed and how long the command took. The tests wait on
# conditions with generous deadlines; PLAKATO_TEST_DEADLINE_FACTOR gives a
# slower machine longer (tests/support/endtoend.sh).
#
#   ./scripts/test-under-load.sh [ctest arguments...]   (as root on a fresh machine, as the test command)
set -eu
cd "$(dirname "$0")/.."

busy=
work=$(mktemp -d)
stop_busy() {
  for p in $busy; do kill "$p" 2>/dev/null || true; done
  for p in $busy; do wait "$p" 2>/dev/null || true; done
  busy=
}
trap 'stop_busy; rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

processors=$(nproc)
count=$((2 * processors))
n=0
while [ $n -lt "$count" ]; do
  sh -c 'while :; do :; done' &
  busy="$busy $!"
  n=$((n + 1))
done
echo "test-under-load: $count busy processes on $processors processors"

started=$(date +%s)
{
  status=0
  ./scripts/test.sh "$@" 2>&1 || status=$?
  echo "$status" >"$work/status"
} | tee "$work/log"
took=$(($(date +%s) - started))
stop_busy
status=$(cat "$work/status")

if [ "$status" -eq 0 ]; then
  echo "test-under-load: every test passed under the load; the test command took $took s"
  exit 0
fi
failed=$(sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \(.*\)$/\1/p' "$work/log")
echo "test-under-load: the test command ended with status $status after $took s"
if [ -n "$failed" ]; then
  echo "test-under-load: failed under the load:"
  echo "$failed" | sed 's/^/  /'
fi
exit "$status"
