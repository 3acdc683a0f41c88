#!/bin/sh
# A stop in the middle of an export, end to end with the built program ($1):
# a job made by code (a numbered PDF of 3,000 pages listed 20 times: 60,000
# pages) imposed and exported by the unattended run with no quit after it.
#
# 1. SIGTERM once the export has begun (its hidden temporary file is in the
#    PDF folder): the export is given up with its reason, the program ends in
#    order (status 0, the settings written), no PDF and no temporary file is
#    left, and the imposed document is kept in unsaved-documents/. (How soon
#    it ends is bench/stop_midexport.sh's figure; here it only has to end.)
# 2. SIGKILL at the same moment leaves the hidden temporary file; the next
#    start removes it (and says so on standard error), and nothing else.
# 3. SIGTERM while eight files of 50,000 pages each are being added (once
#    the program has the first open: it reads them one after the other,
#    and keeps each open once read): the reading under way gives up, and
#    the program ends without waiting for the readings: it opens none of
#    the files after the next two it had not opened at the signal (status
#    0; how soon is bench/stop_midexport.sh's figure).
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")
start_run_folders

"$probe" numbered "$work/in/job.pdf" 3000 1 210 297 2>/dev/null
documents=$(repeated 20 "$work/in/job.pdf")
write_preferences "$settings" 1 'Press' 0
write_press_template "$settings" 'Press' "$work/pdf" "$work/indd" 1 1

# launch_and_wait_for_export: the program on the job; returns once its export
# has begun (and the program has worked a fifth of a second at it).
launch_and_wait_for_export() {
  # shellcheck disable=SC2086
  launch "$program" $documents
  wait_for_export 2
}

# 1. SIGTERM mid-export.
launch_and_wait_for_export
kill -TERM "$pid"
expect_stopped_export "during its export"
grep -q '^message: 保存されていない書類（1件）を次のフォルダに保存しました：' "$work/log" ||
  fail "the ending did not say where it kept the document"
[ -f "$settings/sizelist.xml" ] || fail "the size list was not written"
[ -z "$(ls -A "$settings/temporary-files" 2>/dev/null)" ] || fail "the record of temporary files was not emptied"

# 2. SIGKILL mid-export, then a start without documents.
rm -rf "$settings/unsaved-documents"
launch_and_wait_for_export
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
left=$(ls -A "$work/pdf")
case "$left" in
  .job_unattended.pdf.????????) ;;
  *) fail "the kill did not leave the export's hidden temporary file (the folder holds: $left)" ;;
esac
touch "$work/pdf/.notes.txt" "$work/pdf/.other.pdf.AbCd1234"
launch "$program"
wait_for_line "^plakato: removed a temporary file an earlier run left behind: $work/pdf/$left\$" "$start_limit" \
  "the next start did not remove the temporary file the kill left"
kill -TERM "$pid"
expect_clean_exit "$ending_limit" "the program did not end after SIGTERM"
[ "$(ls -A "$work/pdf" | sort | tr '\n' ' ')" = ".notes.txt .other.pdf.AbCd1234 " ] ||
  fail "the start removed something other than the temporary file: $(ls -A "$work/pdf")"

# 3. SIGTERM while eight large files are being added.
rm -f "$work/in/job.pdf"
write_large_copies 8 50000
# shellcheck disable=SC2086
launch "$program" $large
# The file list reads the eight one after the other, each for a second and
# more: once the first is open, the signal comes while the adding is under
# way. A quit that waited for the readings took tens of seconds; how long
# it takes now, bench/stop_midexport.sh measures.
expect_until "$start_limit" "the program did not begin to read the first file" has_open "$work/in/large-1.pdf"
# The files it has not opened yet, but for the next two (it may open them
# before its reading looks at the request).
unread=
skipped=0
for n in 2 3 4 5 6 7 8; do
  file="$work/in/large-$n.pdf"
  has_open "$file" && continue
  if [ $skipped -lt 2 ]; then skipped=$((skipped + 1)); else unread="$unread $file"; fi
done
[ -n "$unread" ] || fail "the program had read six of the eight files before the signal"
kill -0 "$pid" 2>/dev/null || fail "the program ended before the signal"
kill -TERM "$pid"
# read_on: the program opened one of those files after the signal.
read_on() {
  for file in $unread; do has_open "$file" && return 0; done
  return 1
}
if wait_until "$ending_limit" read_on; then fail "the program read on after SIGTERM: it opened another file"; fi
expect_clean_exit "$ending_limit" "the program did not end after SIGTERM while documents were being added"

echo "SIGTERM during an export: stopped with its reason, nothing left, the document kept; a kill's temporary file removed at the next start; SIGTERM while documents are added: ended without waiting for the readings"
