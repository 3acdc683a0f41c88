#!/bin/sh
# How the export's layout of a field's value grows with the value: for each
# kind of build/bench/textlayout_bench (a letter with many combining marks in
# a text, multi-line and comb field and a free text, a comb of many cells
# in mixed directions, bidi controls, one long word in a narrow multi-line
# field, plain words), the median time of three layouts of a value of
# 1,000, 10,000, 100,000 and 1,000,000 characters (or the counts given),
# each size in a process of its own. Growth no faster than the value's is
# what it shows; it judges nothing. Then the whole export of a page holding
# each value no box shows whole (the form layout's test exports the same
# pages), its source read by qpdf, the median of three, against its bound
# of 5 s (OVER beyond it).
#
#   bench/textlayout.sh [build folder] [kind ...]
#   SIZES="1000 10000" bench/textlayout.sh ...
#   EXPORTS=0 bench/textlayout.sh ...      without the whole exports
set -eu
. "$(dirname "$0")/allocator.sh"

build=${1:-build}
[ $# -gt 0 ] && shift
bench=$build/bench/textlayout_bench
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
[ $# -gt 0 ] || set -- $("$bench" --list | cut -f1)
sizes=${SIZES:-1000 10000 100000 1000000}

for kind in "$@"; do
  "$bench" --list | grep "^$kind	" | sed 's/^[^	]*	/== /'
  for n in $sizes; do
    QT_QPA_PLATFORM=offscreen "$bench" "$kind" "$n"
  done
done

if [ "${EXPORTS:-1}" != 0 ]; then
  echo "== the whole export of a page holding each value no box shows whole"
  QT_QPA_PLATFORM=offscreen "$bench" --export
fi
