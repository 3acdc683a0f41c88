#!/bin/sh
# Peak memory (maximum resident set, /usr/bin/time's %M) while the export
# places two TIFFs, each in a process of its own: a valid 783 KB TIFF of
# 23,170 x 23,170 pixels of YCbCr subsampled 2 x 2 (1.6 GB as RGB), and a
# 152-byte TIFF whose tags promise the same picture in one strip of 18
# bytes. The budget a decoder may hold is 2 GB (imageread/decodelimits.h).
#
#   bench/tiffmemory.sh [BUILD_DIR]
set -eu
. "$(dirname "$0")/allocator.sh"
build=${1:-build}
bench="$build/bench/tiffmemory_bench"
[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT INT TERM
"$bench" make "$dir"
for file in ycbcr-23170.tif promising-152.tif; do
  size=$(wc -c <"$dir/$file")
  outcome=$(/usr/bin/time -f '%M' -o "$dir/peak" "$bench" place "$dir/$file")
  peak=$(cat "$dir/peak")
  awk -v f="$file" -v s="$size" -v k="$peak" -v o="$outcome" \
    'BEGIN { printf "%-18s %9d bytes  peak %7.0f MB  %s\n", f, s, k / 1024, o }'
done
