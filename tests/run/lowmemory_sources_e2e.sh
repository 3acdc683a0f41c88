#!/bin/sh
# The built program ($1) under an address-space limit (prlimit --as) with
# sources whose writing or reading would run short of memory where no
# failure could be passed on, end to end:
#
# 1. One page drawn by an uncompressed image of 8192 x 8192 pixels of noise
#    (192 MB, as an uncompressed scan), under 1.3 GB: qpdf's writer holds the
#    stream whole, compressed, two to three times over, and memory that runs
#    short inside it ended the program (an abort, a hidden temporary file
#    left in the output folder; the check before the run reckoned 0 kB). The
#    run is refused before it starts, with the figures (or, should it fit,
#    exported): never a signal, nothing but a finished PDF in the output
#    folder.
# 2. Eight pages, each an ink path of 249,000 points with an appearance of
#    its own, in object streams (some 650 KB), under 1.6 GB: qpdf reads an
#    object it cannot allocate as null, and the page so read was refused as
#    a broken page. Refused for memory (or exported), never as broken, never
#    a signal.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")
start_limited_run_folders
command -v qpdf >/dev/null || { echo "SKIP: no qpdf"; exit 0; }

"$probe" rawimages "$work/in/scan.pdf" 1 8192 8192 2>/dev/null
"$probe" mark "$work/in/ink-plain.pdf" ink 249000 8 own appearance 2>/dev/null
qpdf --object-streams=generate "$work/in/ink-plain.pdf" "$work/in/ink.pdf"
rm "$work/in/ink-plain.pdf"

# run_under <bytes> <document>: one unattended run that quits after it,
# under that address-space limit, within 5 minutes; its status goes to
# $status.
run_under() { run_unattended_under "$1" 3000 "$2"; }

# 1. The uncompressed image.
run_under 1300000000 "$work/in/scan.pdf"
if grep -q '^message: PDFの書出しを完了しました。$' "$work/log"; then
  [ "$(ls -A "$work/pdf")" = scan_unattended.pdf ] || fail "the export left another file: $(ls -A "$work/pdf")"
else
  grep -q '^message: メモリが足りないため、貼り込めません。\\n1ページの貼り込みには.*ほどのメモリが要りますが、このプログラムが使えるアドレス空間の残りは' "$work/log" ||
    fail "the run of the uncompressed image was neither refused before it started nor exported"
  [ "$status" -eq 1 ] || fail "the refused run ended with status $status"
  [ -z "$(ls -A "$work/pdf")" ] || fail "the refused run left a file: $(ls -A "$work/pdf")"
fi

# 2. The ink in object streams.
run_under 1600000000 "$work/in/ink.pdf"
! grep -q '壊れています' "$work/log" || fail "a page was called broken"
grep -q '^message: PDFの書出しを完了しました。$\|^message: .*メモリが足りないため' "$work/log" ||
  fail "the run of the ink was neither refused for memory nor exported"
[ -z "$(ls -A "$work/pdf" | grep -v '^ink_unattended\.pdf$')" ] || fail "a file was left: $(ls -A "$work/pdf")"

echo "under prlimit: an uncompressed image of 192 MB under 1.3 GB and ink in object streams under 1.6 GB, no signal, told in words"
