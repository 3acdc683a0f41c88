#!/bin/sh
# The built program ($1) under an address-space limit (prlimit --as) set
# against what its run is reckoned to need, from what the adding measured
# of its sources (runMemoryNeed(), src/run/runcontrol.h), end to end:
#
# 1. 40 pages of 1,000 text fields without an appearance each, which the
#    export draws (some 330 MB beyond what the program holds), under
#    1.4 GB: the run is refused before it starts, with the figures, and the
#    program quits in order (status 1: a run without a person that could not
#    start); nothing is exported, no document is made. (Counted by its pages
#    alone, 161 MB, the run started and failed for memory part way.)
# 2. One file of 50,000 plain pages under 2.5 GB: exported (counted at 24 KB
#    a page and 160 MB beyond, 1.4 GB, it was refused, though it adds some
#    330 MB).
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")
start_limited_run_folders

"$probe" fields "$work/in/forms.pdf" 40 1000 2>/dev/null
"$probe" numbered "$work/in/pages.pdf" 50000 1 210 297 2>/dev/null

# run_under <bytes> <document>: one unattended run that quits after it,
# under that address-space limit, within 10 minutes; its status goes to
# $status.
run_under() { run_unattended_under "$1" 6000 "$2"; }

# 1. Refused before it starts.
run_under 1400000000 "$work/in/forms.pdf"
grep -q '^message: メモリが足りないため、貼り込めません。\\n40ページの貼り込みには.*ほどのメモリが要りますが、このプログラムが使えるアドレス空間の残りは' "$work/log" ||
  fail "the run of 40,000 fields was not refused before it started"
[ "$status" -eq 1 ] || fail "the refused run ended with status $status"
! grep -q '^message: PDFの書出し' "$work/log" || fail "the refused run reached the export"
[ -z "$(ls -A "$work/pdf")" ] || fail "the refused run left a file: $(ls -A "$work/pdf")"
[ ! -e "$settings/unsaved-documents" ] || fail "the refused run made a document"

# 2. Exported.
run_under 2500000000 "$work/in/pages.pdf"
[ "$status" -eq 0 ] || fail "the run of 50,000 pages ended with status $status"
grep -q '^message: PDFの書出しを完了しました。$' "$work/log" || fail "the run of 50,000 pages was not exported"
pages=$("$probe" pages "$work/pdf/pages_unattended.pdf") || fail "no PDF of the 50,000 pages"
[ "$pages" -eq 50000 ] || fail "the PDF has $pages pages, not 50,000"

echo "under prlimit: 40 x 1,000 fields refused before the run under 1.4 GB; 50,000 pages exported under 2.5 GB"
