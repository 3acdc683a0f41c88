#!/bin/sh
# The window tests of what must stand in front (tst_modalwindows: modal
# windows over windows that come forward; tst_messagesinfront: the messages
# of a run over the stand-in's document window), run on a real X server with
# no window manager: Xvfb, the xcb platform. There nothing but the program
# itself keeps a message box over a window that raises itself; the tests read
# the server's stacking order with xwininfo and ask it which window is seen
# in the middle of the box. ($1, the program, is not used: the tests start
# the program's windows themselves.)
set -eu
binaries=${PLAKATO_BINARY_DIR:?PLAKATO_BINARY_DIR names the build folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"

for test in tst_modalwindows tst_messagesinfront; do
  [ -x "$binaries/$test" ] || { echo "FAIL: $binaries/$test is missing" >&2; exit 1; }
  status=0
  XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    # No window manager: nothing has claimed the root window.
    if xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; then
      echo "a window manager is running" >&2; exit 3
    fi
    exec "$1"
  ' sh "$binaries/$test" >"$work/$test.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL: $test under Xvfb without a window manager (status $status)" >&2
    sed 's/^/  log: /' "$work/$test.log" >&2
    exit 1
  fi
  grep -q '^Totals: [1-9][0-9]* passed, 0 failed' "$work/$test.log" || {
    echo "FAIL: $test did not report its results" >&2; sed 's/^/  log: /' "$work/$test.log" >&2; exit 1
  }
done
echo "messages and modal windows stand in front under Xvfb without a window manager"
