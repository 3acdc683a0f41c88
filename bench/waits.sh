#!/bin/sh
# How long the program's waits take, each against its bound (the tests check
# that each ends, and why, on conditions; the times are here): the update
# check with no answer, Ghostscript over an EPS that never ends and stopped
# by a request to end, the preview's time for such an EPS, a FIFO refused
# where a file is read, and the start-up over a FIFO, over an update server
# that never answers and over an update address that may not be used. Each
# line: the median of RUNS, its bound, OVER beyond it (the status is then 1).
#
#   bench/waits.sh [build folder]          (default: build)
#   RUNS=5 bench/waits.sh ...              runs of each (default 3)
set -eu
. "$(dirname "$0")/allocator.sh"

build=${1:-build}
bench=$build/bench/waits_bench
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
QT_QPA_PLATFORM=offscreen PLAKATO_NONINTERACTIVE=1 "$bench" "${RUNS:-3}"
