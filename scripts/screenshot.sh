#!/bin/sh
# Takes screenshots of the main window under Xvfb, one per mode tab:
#   scripts/screenshot.sh [output folder]      (default: build/screenshots)
# Runs the built program (build/plakato, or $PLAKATO) with an empty settings
# folder and nothing waiting for a person, grabs the window with xwd after
# clicking each tab, and converts the pictures to PNG with ImageMagick.
set -eu
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
program=$(realpath "${PLAKATO:-build/plakato}")
mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"

XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" PLAKATO_NONINTERACTIVE=1 \
xvfb-run -a -s "-screen 0 800x700x24" sh -eu -c '
  program=$1; work=$2
  "$program" 2>"$work/program.log" &
  pid=$!
  title="Plakato Ver.2.2.1"
  tries=0
  until xwininfo -name "$title" >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ]; then echo "the main window did not appear" >&2; kill $pid; exit 1; fi
    sleep 0.1
  done
  sleep 1
  # The window lies where it opened; the tab captions sit at fixed points in it.
  geometry=$(xwininfo -name "$title")
  left=$(echo "$geometry" | sed -n "s/.*Absolute upper-left X: *//p")
  top=$(echo "$geometry" | sed -n "s/.*Absolute upper-left Y: *//p")
  menu=$(( $(echo "$geometry" | sed -n "s/.*Height: *//p") - 600 ))
  page=1
  for x in 310 400 488 542; do
    if [ $page -gt 1 ]; then
      xdotool mousemove $((left + x)) $((top + menu + 250)) click 1
      sleep 0.5
    fi
    xwd -silent -name "$title" > "$work/page$page.xwd"
    page=$((page + 1))
  done
  kill -TERM $pid
  wait $pid || true
' sh "$program" "$work"

for page in 1 2 3 4; do
  convert "xwd:$work/page$page.xwd" "png:$out/mainwindow-tab$page.png"
done
echo "screenshots in $out"
