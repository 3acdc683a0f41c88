#!/bin/sh
# Downloads one large file (1 GiB unless given) from the stand-in update
# server, a process of its own, through the program's update download, and
# prints the process's resident size idle and at its peak during the
# download, then the whole process's peak as the system counts it.
#
#   bench/update_download.sh [BUILD_DIR] [BYTES]
set -eu
. "$(dirname "$0")/allocator.sh"
build=${1:-build}
bytes=${2:-1073741824}
dir=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT INT TERM

"$build/plakato_updateserver" "false::" "$bytes" >"$dir/address" &
server=$!
tries=0
while [ ! -s "$dir/address" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 300 ]; then
    echo "the update server did not start" >&2
    exit 1
  fi
  sleep 0.1
done
address=$(head -n 1 "$dir/address")

/usr/bin/time -v "$build/bench/update_download_bench" "$address" "$dir/Desktop" 2>"$dir/time" ||
  { cat "$dir/time" >&2; exit 1; }
grep "Maximum resident set size" "$dir/time" | sed 's/^[[:space:]]*/whole process: /'
