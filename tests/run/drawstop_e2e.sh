#!/bin/sh
# A stop while the export draws marks that come without an appearance, end
# to end with the built program ($1): a job of ten PDFs whose pages each
# carry a squiggly underline of the most strokes a page may draw (248
# quadrilaterals of 1,000 strokes), four pages a file (what a file's marks
# may draw together: kMostDrawnPointsInAFile), imposed and exported by the
# unattended run with no quit after it. SIGTERM once the export has begun
# and the program has worked half a second at it, drawing: the drawing
# gives up at its next stroke, the export with its reason, and the program
# ends in order within its hang guard (status 0), no PDF left, the imposed
# document kept in unsaved-documents/.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")
start_run_folders

"$probe" mark "$work/in/marks1.pdf" squiggle 248 4 2>/dev/null
documents="$work/in/marks1.pdf"
for n in 2 3 4 5 6 7 8 9 10; do
  cp "$work/in/marks1.pdf" "$work/in/marks$n.pdf"
  documents="$documents $work/in/marks$n.pdf"
done
write_preferences "$settings" 1 'Press' 0
write_press_template "$settings" 'Press' "$work/pdf" "$work/indd" 1 1

# shellcheck disable=SC2086
launch "$program" $documents
# The pages' drawing begins as soon as the export has: half a second of the
# program's work into it, it is still drawing (bench/pdfcost.sh:
# squiggle-at-budget).
wait_for_export 5
kill -TERM "$pid"
expect_stopped_export "while its export drew"

echo "SIGTERM while the export drew marks without an appearance: stopped with its reason, nothing left, the document kept"
