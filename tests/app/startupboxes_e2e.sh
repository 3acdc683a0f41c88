#!/bin/sh
# SIGTERM while a message box of the start-up is on screen, the built program
# ($1): the preferences it cannot read ("XML error: ...") and the update
# server it cannot reach ("インターネットに接続出来ません。", PLAKATO_UPDATE_URL at
# a loopback port nobody listens on: 1, which only root may open). The boxes
# are on screen, not on standard error (no PLAKATO_NONINTERACTIVE): once on
# an X display of the test's own (Xvfb, no window manager), where the box is
# seen before the signal, once on the offscreen platform, where the program
# tells that its box waits (the test seam PLAKATO_BOX_TRACE=1: "box: <text>"
# on standard error once the box's event loop runs). Then SIGTERM a moment
# after the launch, before the main window exists. Each time the program
# must end in order with status 0, its preferences and both lists written,
# and nothing it said waiting for OK. bench/stop_startup.sh measures how
# long it takes.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
start_run_folders
unset PLAKATO_NONINTERACTIVE

# The closed port: nobody may listen on it but root, and nobody does.
closed_update_url=http://127.0.0.1:1

# launch_on <platform> [<variable=value>...]: the program with a fresh settings
# folder (the files given by the case are written before), its output in
# $work/log.
launch_on() {
  platform=$1
  shift
  : >"$work/log"
  env QT_QPA_PLATFORM="$platform" "$@" "$program" >"$work/log" 2>&1 &
  pid=$!
}

# still_running <what>: the program $pid has not ended before the signal
# (its box waits for OK).
still_running() {
  kill -0 "$pid" 2>/dev/null || fail "$1: the program ended before the signal"
}

# ended_in_order <what> <automatic run> <template name> <quit after run>:
# SIGTERM to $pid; the program ends in order with status 0; the
# preferences file holds the three values (as the close writes them: each
# line ended), both lists are written, and no message went to standard
# error in place of the box.
ended_in_order() {
  kill -TERM "$pid"
  expect_clean_exit "$ending_limit" "$1: the program did not end after SIGTERM"
  write_preferences "$work" "$2" "$3" "$4"
  printf '\n' >>"$work/doririvazi.xml"
  cmp -s "$settings/doririvazi.xml" "$work/doririvazi.xml" || fail "$1: the preferences were not written at the end"
  [ -s "$settings/sizelist.xml" ] || fail "$1: the size list was not written"
  [ -s "$settings/tmplist.xml" ] || fail "$1: the templates were not written"
  ! grep -q '^message: XML error\|^message: インターネット' "$work/log" || fail "$1: the box's text went to standard error"
}

# fresh <case>: an empty settings folder, with unreadable preferences for
# the case "unreadable".
fresh() {
  rm -rf "$settings"
  mkdir -p "$settings"
  if [ "$1" = unreadable ]; then printf '<pdf-plakato><Coefficient' >"$settings/doririvazi.xml"; fi
}

start_display
for box in unreadable update; do
  fresh "$box"
  if [ "$box" = update ]; then
    launch_on xcb PLAKATO_UPDATE_URL="$closed_update_url"
  else
    launch_on xcb
  fi
  wait_for_message_box "$start_limit" "$box, on a display: the start-up's box did not come"
  # The preferences read are none for the unreadable file, the defaults for
  # a first start.
  if [ "$box" = update ]; then
    ended_in_order "$box, on a display" 0 '' 0
  else
    kept_aside || fail "the unreadable preferences were not kept aside"
    ended_in_order "$box, on a display" '' '' ''
  fi
done
stop_display

fresh unreadable
launch_on offscreen PLAKATO_BOX_TRACE=1
wait_for_line '^box: XML error: ' "$start_limit" "unreadable, offscreen: the box did not wait"
kept_aside || fail "unreadable, offscreen: the unreadable preferences were not kept aside"
still_running "unreadable, offscreen"
ended_in_order "unreadable, offscreen" '' '' ''

fresh update
launch_on offscreen PLAKATO_UPDATE_URL="$closed_update_url" PLAKATO_BOX_TRACE=1
wait_for_line '^box: インターネットに接続出来ません。' "$start_limit" "update, offscreen: the box did not wait"
still_running "update, offscreen"
ended_in_order "update, offscreen" 0 '' 0

# Before the main window exists: as soon as the program catches SIGTERM
# (its mask of caught signals in /proc shows it), the signal is sent; it is
# kept, the start-up goes on without asking anyone (no update check), and the
# close comes first in the event loop. The mask is looked at without a pause
# between looks, so that the signal comes as early as it can.
fresh update
launch_on offscreen PLAKATO_UPDATE_URL="$closed_update_url"
n=0
looks=$(scaled 10000)
until catches_sigterm; do
  n=$((n + 1))
  [ $n -le "$looks" ] || fail "the program never caught SIGTERM (in $looks looks)"
  kill -0 "$pid" 2>/dev/null || fail "the program ended before it caught SIGTERM"
done
ended_in_order "at the launch" 0 '' 0

echo "SIGTERM over the start-up's boxes and at the launch: the program ended in order"
