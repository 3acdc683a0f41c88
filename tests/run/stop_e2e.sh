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
# 3. SIGTERM while eight files of 50,000 pages each are being added: the
#    reading under way gives up, and the program ends without waiting for
#    the readings (status 0; how soon is bench/stop_midexport.sh's figure).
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
# has begun.
launch_and_wait_for_export() {
  # shellcheck disable=SC2086
  "$program" $documents >"$work/log" 2>&1 &
  pid=$!
  wait_for_export 0.2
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
"$program" >"$work/log" 2>&1 &
pid=$!
n=0
until grep -q "^plakato: removed a temporary file an earlier run left behind: $work/pdf/$left\$" "$work/log"; do
  n=$((n + 1))
  [ $n -le 300 ] || fail "the next start did not remove the temporary file the kill left"
  sleep 0.1
done
kill -TERM "$pid"
expect_clean_exit 100 "the program did not end within 10 s of SIGTERM"
[ "$(ls -A "$work/pdf" | sort | tr '\n' ' ')" = ".notes.txt .other.pdf.AbCd1234 " ] ||
  fail "the start removed something other than the temporary file: $(ls -A "$work/pdf")"

# 3. SIGTERM while eight large files are being added.
rm -f "$work/in/job.pdf"
write_large_copies 8 50000
# shellcheck disable=SC2086
"$program" $large >"$work/log" 2>&1 &
pid=$!
# The first of the eight takes over a second to read; the signal comes
# while the adding is under way. A quit that waited for the readings took
# tens of seconds; how long it takes now, bench/stop_midexport.sh measures.
sleep 1.5
kill -0 "$pid" 2>/dev/null || fail "the program ended before the signal"
kill -TERM "$pid"
expect_clean_exit 100 "the program did not end within 10 s of SIGTERM while documents were being added"

echo "SIGTERM during an export: stopped with its reason, nothing left, the document kept; a kill's temporary file removed at the next start; SIGTERM while documents are added: ended without waiting for the readings"
