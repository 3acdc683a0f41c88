#!/bin/sh
# Takes screenshots under Xvfb of the main window, one per mode tab; of the
# preview in every mode with a 12-page PDF in the list, and of the file
# preview of one of its pages; of 多丁付 after ページ順 has been chosen, its
# sheet label back; of the template manager and the size list editor; of the
# update window and the about box; of the file dialog of "ファイルを開く" (Qt's
# own, in Japanese, in the documents folder); and of the stand-in's document
# window with a booklet and with a multi-up document, and with the failure
# message of an export to a folder that does not exist:
#   scripts/screenshot.sh [output folder]      (default: build/screenshots)
# Runs the built program (build/plakato, or $PLAKATO) with an empty settings
# folder and nothing waiting for a person and a 12-page PDF in its list,
# grabs the window with xwd after clicking each tab and the controls of each
# mode, opens the template manager with "テンプレート" (two
# templates registered in it) and the size list editor with the size popup's
# last entry, and converts the pictures to PNG with ImageMagick. For
# the update window the program asks a stand-in update server on this machine
# (build/plakato_updateserver, or $PLAKATO_UPDATESERVER), which reports a
# newer version; the about box is opened from the menu ファイル. The document
# window is shown by build/plakato_standinscreens (or $PLAKATO_STANDINSCREENS),
# which imposes each document with the program's engine for it.
set -eu
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
program=$(realpath "${PLAKATO:-build/plakato}")
updateserver=$(realpath "${PLAKATO_UPDATESERVER:-build/plakato_updateserver}")
pdfprobe=$(realpath "${PLAKATO_PDFPROBE:-build/plakato_pdfprobe}")
standinscreens=$(realpath "${PLAKATO_STANDINSCREENS:-build/plakato_standinscreens}")
mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"

# Shell functions the sessions under Xvfb share (each evaluates them):
# wait_named waits for a window of that name (naming it $2 when it does not
# come); main_window_place sets left, top and menu (the menu bar's height)
# from where the main window lies. The tab captions and controls sit at
# fixed points in it.
window_helpers='
  wait_named() {
    tries=0
    until xwininfo -name "$1" >/dev/null 2>&1; do
      tries=$((tries + 1))
      if [ $tries -gt 200 ]; then echo "$2 did not appear" >&2; kill $pid; exit 1; fi
      sleep 0.1
    done
  }
  main_window_place() {
    geometry=$(xwininfo -name "Plakato Ver.2.2.1")
    left=$(echo "$geometry" | sed -n "s/.*Absolute upper-left X: *//p")
    top=$(echo "$geometry" | sed -n "s/.*Absolute upper-left Y: *//p")
    menu=$(( $(echo "$geometry" | sed -n "s/.*Height: *//p") - 600 ))
  }
'

# Twelve A4 pages, handed to the program at launch, fill the file list.
"$pdfprobe" numbered "$work/book.pdf" 12 1 210 297
XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" PLAKATO_NONINTERACTIVE=1 \
xvfb-run -a -s "-screen 0 800x700x24" sh -eu -c '
  program=$1; work=$2; eval "$3"
  "$program" "$work/book.pdf" 2>"$work/program.log" &
  pid=$!
  title="Plakato Ver.2.2.1"
  wait_named "$title" "the main window"
  sleep 3
  main_window_place
  page=1
  for x in 310 400 488 542; do
    if [ $page -gt 1 ]; then
      xdotool mousemove $((left + x)) $((top + menu + 250)) click 1
      sleep 0.5
    fi
    xwd -silent -name "$title" > "$work/page$page.xwd"
    page=$((page + 1))
  done

  # The preview of every mode. The controls are clicked where the window
  # places them: the controls of a tab page lie at their design place plus
  # (282, 264).
  click() { xdotool mousemove $((left + $1)) $((top + menu + $2)) click 1; sleep 0.5; }
  shot() { xwd -silent -name "$title" > "$work/$1.xwd"; }
  # Types text into the number field at (x, y) and confirms it with Tab.
  enter() { click $1 $2; xdotool key ctrl+a; xdotool type "$3"; xdotool key Tab; sleep 0.5; }
  click 310 250; shot preview-single            # 貼り込み, 単ページ
  click 310 313; shot preview-contact           # コンタクトシート
  click 401 288; shot preview-spread            # 見開きページ
  click 400 250; shot preview-booklet           # ブックレット機能
  click 461 232; shot preview-booklet-next      # 次頁
  click 488 250                                 # 多丁付
  enter 333 294 2; enter 424 294 3; shot preview-multiup
  click 542 250                                 # 2面付
  click 335 285; xdotool key Down Return; sleep 0.5   # 2面付 of the kind popup
  enter 365 341 5; shot preview-twoup
  click 345 10                                  # ファイルプレビュー
  click 100 165; shot preview-file              # a row of the list
  click 345 10                                  # ファイルプレビュー off
  click 400 250                                 # ブックレット機能
  click 380 292; xdotool key Down Down Down Return; sleep 0.5   # ページ順 of the kind popup
  click 488 250; shot preview-multiup-after-pageorder   # 多丁付: its sheet label back

  # The editors are 470 x 400; the one on screen is the one just opened.
  editor_on_screen() {
    tries=0
    while :; do
      for id in $(xdotool search --onlyvisible --pid $pid 2>/dev/null); do
        if xwininfo -id "$id" | grep -q "Width: 470\$" && xwininfo -id "$id" | grep -q "Height: 400\$"; then
          echo "$id"; return 0
        fi
      done
      tries=$((tries + 1))
      if [ $tries -gt 200 ]; then echo "no editor appeared" >&2; kill $pid; exit 1; fi
      sleep 0.1
    done
  }
  click_in() {  # window, x, y within it
    geometry=$(xwininfo -id "$1")
    x0=$(echo "$geometry" | sed -n "s/.*Absolute upper-left X: *//p")
    y0=$(echo "$geometry" | sed -n "s/.*Absolute upper-left Y: *//p")
    xdotool mousemove $((x0 + $2)) $((y0 + $3)) click 1
    sleep 0.5
  }

  # "テンプレート", then "登録" twice, each name typed over "名称未設定".
  xdotool mousemove $((left + 531)) $((top + menu + 518)) click 1
  manager=$(editor_on_screen)
  sleep 0.5
  for name in "チラシ A4" "朝刊 B4"; do
    click_in "$manager" 100 350
    xdotool key ctrl+a
    xdotool type --delay 20 "$name"
    xdotool key Return
    sleep 0.3
  done
  click_in "$manager" 100 30
  xwd -silent -id "$manager" > "$work/templatemanager.xwd"
  click_in "$manager" 405 372

  # The last entry of the size popup, "サイズ編集…".
  xdotool mousemove $((left + 175)) $((top + menu + 44)) click 1
  sleep 0.5
  xdotool key End Return
  sizes=$(editor_on_screen)
  sleep 0.5
  click_in "$sizes" 100 70
  xwd -silent -id "$sizes" > "$work/sizelisteditor.xwd"
  click_in "$sizes" 405 356

  kill -TERM $pid
  wait $pid || true
' sh "$program" "$work" "$window_helpers"

for page in 1 2 3 4; do
  convert "xwd:$work/page$page.xwd" "png:$out/mainwindow-tab$page.png"
done
convert "xwd:$work/templatemanager.xwd" "png:$out/templatemanager.png"
convert "xwd:$work/sizelisteditor.xwd" "png:$out/sizelisteditor.png"
for name in single contact spread booklet booklet-next multiup twoup file multiup-after-pageorder; do
  convert "xwd:$work/preview-$name.xwd" "png:$out/preview-$name.png"
done


"$updateserver" "true:Plakato230.dmg:" >"$work/server.txt" &
server=$!
trap 'kill $server 2>/dev/null || true; rm -rf "$work"' EXIT
tries=0
until [ -s "$work/server.txt" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ]; then echo "the update server did not start" >&2; exit 1; fi
  sleep 0.1
done
rm -rf "$work/data" "$work/run"
mkdir -m 700 "$work/run"

PLAKATO_UPDATE_URL=$(head -n 1 "$work/server.txt") \
XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" PLAKATO_NONINTERACTIVE=1 \
xvfb-run -a -s "-screen 0 800x700x24" sh -eu -c '
  program=$1; work=$2
  "$program" 2>"$work/program-update.log" &
  pid=$!
  # The first window of the program of the given size in pixels.
  window_of_size() {
    for id in $(xdotool search --onlyvisible --pid $pid 2>/dev/null); do
      if xwininfo -id "$id" | grep -q "Width: $1\$" && xwininfo -id "$id" | grep -q "Height: $2\$"; then
        echo "$id"; return 0
      fi
    done
    return 1
  }
  wait_for() {
    tries=0
    until id=$(window_of_size $1 $2); do
      tries=$((tries + 1))
      if [ $tries -gt 200 ]; then echo "no window of $1 x $2 appeared" >&2; kill $pid; exit 1; fi
      sleep 0.1
    done
    echo "$id"
  }
  update=$(wait_for 310 130)
  sleep 1
  xwd -silent -id "$update" > "$work/update.xwd"
  # "閉じる" closes it, which leaves the main window alone under the title.
  geometry=$(xwininfo -id "$update")
  left=$(echo "$geometry" | sed -n "s/.*Absolute upper-left X: *//p")
  top=$(echo "$geometry" | sed -n "s/.*Absolute upper-left Y: *//p")
  xdotool mousemove $((left + 262)) $((top + 103)) click 1
  sleep 0.5
  # ファイル ▸ Plakatoについて in the main window.
  geometry=$(xwininfo -name "Plakato Ver.2.2.1")
  left=$(echo "$geometry" | sed -n "s/.*Absolute upper-left X: *//p")
  top=$(echo "$geometry" | sed -n "s/.*Absolute upper-left Y: *//p")
  menu=$(( $(echo "$geometry" | sed -n "s/.*Height: *//p") - 600 ))
  xdotool mousemove $((left + 25)) $((top + menu / 2)) click 1
  sleep 0.5
  xdotool mousemove $((left + 50)) $((top + menu + 14)) click 1
  about=$(wait_for 300 200)
  sleep 1
  xwd -silent -id "$about" > "$work/about.xwd"
  kill -TERM $pid
  wait $pid || true
' sh "$program" "$work"

convert "xwd:$work/update.xwd" "png:$out/updatewindow.png"
convert "xwd:$work/about.xwd" "png:$out/aboutbox.png"

# The file dialog of "ファイルを開く", with a person at the screen (no
# PLAKATO_NONINTERACTIVE): it opens in the documents folder, which holds the
# 12-page PDF.
kill $server 2>/dev/null || true
rm -rf "$work/data" "$work/run"
mkdir -m 700 "$work/run"
mkdir -p "$work/home/Documents"
cp "$work/book.pdf" "$work/home/Documents/book.pdf"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" \
xvfb-run -a -s "-screen 0 800x700x24" sh -eu -c '
  program=$1; work=$2; eval "$3"
  "$program" 2>"$work/program-dialog.log" &
  pid=$!
  wait_named "Plakato Ver.2.2.1" "the main window"
  sleep 2
  main_window_place
  xdotool mousemove $((left + 80)) $((top + menu + 479)) click 1   # ファイルを開く
  wait_named "ファイル選択" "the file dialog"
  sleep 1
  # xwd looks names up in the window'"'"'s Latin-1 name: the dialog by its id.
  dialog=$(xwininfo -name "ファイル選択" | sed -n "s/.*Window id: \(0x[0-9a-f]*\).*/\1/p")
  xwd -silent -id "$dialog" > "$work/filedialog.xwd"
  xdotool key Escape
  sleep 0.5
  kill -TERM $pid
  wait $pid || true
' sh "$program" "$work" "$window_helpers"
convert "xwd:$work/filedialog.xwd" "png:$out/filedialog.png"

for kind in booklet multiup failure; do
  mkdir -p "$work/$kind"
  XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" PLAKATO_NONINTERACTIVE=1 \
  xvfb-run -a -s "-screen 0 900x700x24" sh -eu -c '
    helper=$1; kind=$2; folder=$3
    "$helper" "$kind" "$folder" >"$folder/out.txt" 2>"$folder/err.txt" &
    pid=$!
    tries=0
    until grep -q "^ready\$" "$folder/out.txt" 2>/dev/null; do
      tries=$((tries + 1))
      if [ $tries -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
        echo "the document window with the $kind did not appear" >&2; cat "$folder/err.txt" >&2
        kill $pid 2>/dev/null || true; exit 1
      fi
      sleep 0.1
    done
    sleep 2
    if [ "$kind" = failure ]; then
      # The message lies over the window: the screen, with the message box
      # (titled "Plakato", grabbed by itself) laid where it is.
      xwd -silent -root > "$folder/window.xwd"
      box=$(xwininfo -name Plakato)
      xwd -silent -id "$(echo "$box" | sed -n "s/.*Window id: \(0x[0-9a-f]*\).*/\1/p")" > "$folder/box.xwd"
      echo "+$(echo "$box" | sed -n "s/.*Absolute upper-left X: *//p")+$(echo "$box" | sed -n "s/.*Absolute upper-left Y: *//p")" \
        > "$folder/box.at"
    else
      xwd -silent -name "Plakato Layout Stand-in" > "$folder/window.xwd"
    fi
    kill -TERM $pid
    wait $pid || true
  ' sh "$standinscreens" "$kind" "$work/$kind"
  if [ "$kind" = failure ]; then
    convert "xwd:$work/$kind/window.xwd" "xwd:$work/$kind/box.xwd" -geometry "$(cat "$work/$kind/box.at")" \
      -composite "png:$out/standinwindow-$kind.png"
  else
    convert "xwd:$work/$kind/window.xwd" "png:$out/standinwindow-$kind.png"
  fi
done
echo "screenshots in $out"
