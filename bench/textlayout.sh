#!/bin/sh
# How the export's layout of a field's value grows with the value: for each
# kind of build/bench/textlayout_bench (a letter with many combining marks in
# a text, multi-line and comb field and a free text, a comb of many cells
# in mixed directions, bidi controls, one long word in a narrow multi-line
# field, plain words, opening brackets in fields tens of thousands of points
# wide), the median time of three layouts of a value of 1,000, 10,000,
# 100,000 and 1,000,000 characters (or the counts given), each size in a
# process of its own. Growth no faster than the value's is what it shows; it
# judges nothing.
#
# Then the opening brackets against their bounds: 100,000 random ( and [ in
# a field 40,000 pt wide, 1,000,000 ( in one 400,000 pt wide and 100,000
# random 「『（ in one 40,000 pt wide, each laid out within 2 s (5 s for the
# million) and within 200 MB of peak memory more than the same field empty
# (the process's peak under /usr/bin/time), printed beside their bounds.
# Then the whole export of a page holding each value no box shows whole (the
# form layout's test exports the same pages), its source read by qpdf, the
# median of three, against its bound of 5 s (OVER beyond it).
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
timer=/usr/bin/time
[ -x "$timer" ] || { echo "no $timer (install the time package)" >&2; exit 1; }
[ $# -gt 0 ] || set -- $("$bench" --list | cut -f1)
sizes=${SIZES:-1000 10000 100000 1000000}
kinds="$*"

for kind in "$@"; do
  "$bench" --list | grep "^$kind	" | sed 's/^[^	]*	/== /'
  for n in $sizes; do
    QT_QPA_PLATFORM=offscreen "$bench" "$kind" "$n"
  done
done

# bounded KIND N SECONDS: the layout's median time and the process's peak
# beyond the same field's empty, beside their bounds.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
peak_kb() {
  QT_QPA_PLATFORM=offscreen "$timer" -f '%M' -o "$work/peak" "$bench" "$1" "$2" > "$work/out"
  tail -n 1 "$work/peak"
}
bounded() {
  case " $kinds " in *" $1 "*) ;; *) return 0 ;; esac
  empty=$(peak_kb "$1" 0)
  full=$(peak_kb "$1" "$2")
  ms=$(cut -f3 "$work/out" | cut -d' ' -f1)
  awk -v k="$1" -v n="$2" -v ms="$ms" -v s="$3" -v e="$empty" -v f="$full" 'BEGIN {
    mb = (f - e) / 1024
    printf "%-24s %8d %7.2f s (bound %d s) %+7.1f MB (bound 200 MB)  %s\n", k, n, ms / 1000, s, mb,
           (ms <= s * 1000 && mb <= 200) ? "within" : "BEYOND" }'
}
echo "== opening brackets in wide fields, against their bounds"
bounded brackets-wide 100000 2
bounded parens-wider 1000000 5
bounded japanese-brackets-wide 100000 2
if [ "${EXPORTS:-1}" != 0 ]; then
  echo "== the whole export of a page holding each value no box shows whole"
  QT_QPA_PLATFORM=offscreen "$bench" --export
fi
