#!/bin/sh
# Start-up benchmark: the program up to its main window shown, beside a
# minimal Qt widgets program up to its window shown. Both end right after
# their first paint (bench/firstpaint.h), so each process's whole wall time is
# its start-up: loading and linking its libraries, the application object, the
# fonts, the settings, the windows and the first paint.
#
#   bench/startup.sh [build folder]          (default: build)
#   RUNS=21 bench/startup.sh ...             runs of each (default 15)
#   XVFB=1 bench/startup.sh ...              on an X server (xvfb-run) instead
#                                            of the offscreen platform
#   PAGES=50000 bench/startup.sh ...         the program started with a
#                                            numbered PDF of that many pages
#                                            on its command line (made with
#                                            build/plakato_pdfprobe): its
#                                            pages are counted off the main
#                                            thread, the window paints at once
#
# The program is build/bench/startup_bench (src/main.cpp with that ending,
# linked as build/plakato-program is; the launcher's own start, which only
# puts the allocator's options in the environment as bench/allocator.sh
# does here, and executes the program, is not counted), over a fresh settings folder, without a person
# (PLAKATO_NONINTERACTIVE=1). The minimal program (bench/startup_minimal.cpp)
# is compiled here with Qt's own flags. The two run in turns; the script
# prints the median wall and CPU time of each, the ratio of the medians, the
# median of the turns' own ratios, and how many shared libraries each loads.
set -eu
. "$(dirname "$0")/allocator.sh"

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
runs=${RUNS:-15}
program=$build/bench/startup_bench
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
timer=/usr/bin/time
[ -x "$timer" ] || { echo "no $timer (install the time package)" >&2; exit 1; }

if [ "${XVFB:-0}" = 1 ] && [ -z "${STARTUP_UNDER_X:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "no xvfb-run" >&2; exit 1; }
  STARTUP_UNDER_X=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
[ -n "${STARTUP_UNDER_X:-}" ] || export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
minimal=$work/startup_minimal
c++ -std=c++20 -O2 -fPIC -I"$here" $(pkg-config --cflags Qt6Widgets) "$here/startup_minimal.cpp" \
  -o "$minimal" $(pkg-config --libs Qt6Widgets)

export XDG_DATA_HOME=$work/data HOME=$work/home PLAKATO_NONINTERACTIVE=1
mkdir -p "$XDG_DATA_HOME" "$HOME"

# The document of the launch, when one is asked for.
set --
if [ -n "${PAGES:-}" ]; then
  probe=$build/plakato_pdfprobe
  [ -x "$probe" ] || { echo "no $probe: build the tests first" >&2; exit 1; }
  "$probe" numbered "$work/pages.pdf" "$PAGES" 1 210 297 2>/dev/null
  set -- "$work/pages.pdf"
  echo "the program is started with a PDF of $PAGES pages"
fi

wall() {
  sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$1" |
    awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.3f\n", s }'
}
cpu() { awk -F': ' '/User time \(seconds\)|System time \(seconds\)/ { s += $2 } END { printf "%.3f\n", s }' "$1"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# /usr/bin/time rounds the wall time to 10 ms: the script's own clock is used for it.
now_ms() { date +%s%N | awk '{ printf "%.3f\n", $1 / 1e6 }'; }
timed() { # timed NAME RUN [ARGUMENTS]: runs the program NAME, appends its wall ms and cpu s
  name=$1
  shift
  start=$(now_ms)
  "$timer" -v "$@" 2> "$work/time.txt" > /dev/null || { cat "$work/time.txt" >&2; exit 1; }
  end=$(now_ms)
  echo "$end $start" | awk '{ printf "%.3f\n", $1 - $2 }' >> "$work/$name.wall"
  cpu "$work/time.txt" >> "$work/$name.cpu"
}

# One of each first: the settings folder is made, the caches are warm.
"$program" "$@" > /dev/null 2>&1 || true
"$minimal" > /dev/null 2>&1 || true
r=1
while [ "$r" -le "$runs" ]; do
  timed plakato "$program" "$@"
  timed minimal "$minimal"
  r=$((r + 1))
done
paste "$work/plakato.wall" "$work/minimal.wall" | awk '{ print $1 / $2 }' > "$work/ratios"

libraries() { LD_TRACE_LOADED_OBJECTS=1 "$1" 2>/dev/null | grep -c '=>' || true; }
printf '%-10s %12s %10s %10s\n' program 'wall ms' 'cpu ms' libraries
printf '%-10s %12.1f %10.1f %10d\n' plakato "$(median < "$work/plakato.wall")" \
  "$(median < "$work/plakato.cpu" | awk '{ print $1 * 1000 }')" "$(libraries "$program")"
printf '%-10s %12.1f %10.1f %10d\n' minimal "$(median < "$work/minimal.wall")" \
  "$(median < "$work/minimal.cpu" | awk '{ print $1 * 1000 }')" "$(libraries "$minimal")"
echo "$(median < "$work/plakato.wall") $(median < "$work/minimal.wall") $(median < "$work/ratios")" |
  awk -v runs="$runs" '{ printf "ratio of the medians %.2f, median of the turns'"'"' ratios %.2f (%d turns)\n", $1 / $2, $3, runs }'
echo "target: ratio <= 1.5"
