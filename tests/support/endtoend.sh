# Shell helpers for the end-to-end checks: sourced, not run. The settings
# writers write into the folder given as their first argument.
#
# The checks wait on conditions (a file that appears, a line in the log, a
# process that ends), never a fixed time in the hope that something has
# happened by then. Each wait has a deadline, in tenths of a second, meant
# for a machine busy with other work, and every deadline is multiplied by
# PLAKATO_TEST_DEADLINE_FACTOR (a positive number, 1 when unset; 3 gives a
# slow or very busy machine three times as long). A deadline only tells a
# wait that will never end: no check passes or fails by how soon something
# came (how soon is the benchmarks' business, bench/).

# The deadlines most waits use (tenths of a second, before the factor): a
# start (the preferences made, a box on screen, a channel open), a run from
# the launch to its end, and the program's end after SIGTERM or after its
# run's outcome.
start_limit=1200
run_limit=6000
ending_limit=600

# read_deadline_factor: PLAKATO_TEST_DEADLINE_FACTOR, checked (1 when unset).
read_deadline_factor() {
  factor=${PLAKATO_TEST_DEADLINE_FACTOR:-1}
  case $factor in
    '' | *[!0-9.]* | *.*.* | . ) factor= ;;
  esac
  if [ -z "$factor" ] || ! awk -v f="$factor" 'BEGIN { exit !(f > 0) }'; then
    echo "FAIL: PLAKATO_TEST_DEADLINE_FACTOR must be a positive number, not '${PLAKATO_TEST_DEADLINE_FACTOR}'" >&2
    exit 1
  fi
  echo "$factor"
}
deadline_factor=$(read_deadline_factor) || exit 1

# scaled <count>: the count (of tenths, or of looks) times the factor,
# rounded up.
scaled() { awk -v n="$1" -v f="$deadline_factor" 'BEGIN { s = n * f; r = int(s); if (r < s) r++; print r }'; }

# seconds_of <tenths>: the deadline of that many tenths, scaled, in seconds
# (for the failure texts).
seconds_of() { awk -v n="$(scaled "$1")" 'BEGIN { printf "%g", n / 10 }'; }

# launch <command...>: the command in the background, its standard output
# and error in $work/log, its process in $pid. The log is emptied here,
# before the command starts: emptied only by the background child, the log
# could still hold an earlier run's lines when the script first looks.
launch() {
  : >"$work/log"
  "$@" >"$work/log" 2>&1 &
  pid=$!
}

# probe_beside <program>: the PDF probe built beside the program (its path on
# standard output); false, with a FAIL line, when it is missing.
probe_beside() {
  found="$(dirname "$1")/plakato_pdfprobe"
  [ -x "$found" ] || { echo "FAIL: $found is missing" >&2; return 1; }
  echo "$found"
}

# start_run_folders: a fresh folder $work (removed on exit, with the program
# $pid when it still runs) holding the runtime folder, in/, pdf/ and indd/,
# and an isolated data home whose settings folder is $settings; the switches
# of a start without a person; and fail <text>, which shows $work/log.
start_run_folders() {
  work=$(mktemp -d)
  pid=
  display_server=
  trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; stop_display; rm -rf "$work"' EXIT
  mkdir -m 700 "$work/run"
  mkdir -p "$work/in" "$work/pdf" "$work/indd"
  export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
  export QT_QPA_PLATFORM=offscreen PLAKATO_NONINTERACTIVE=1
  unset PLAKATO_SCRIPT_RUNNER PLAKATO_UPDATE_URL
  settings="$XDG_DATA_HOME/Velmora/doririvazi"
  mkdir -p "$settings"
}

# start_limited_run_folders: start_run_folders for a run under an
# address-space limit (prlimit --as), with one decoder thread (OpenMP's),
# as on a small machine; the script is skipped (status 0) where there is no
# prlimit.
start_limited_run_folders() {
  command -v prlimit >/dev/null || { echo "SKIP: no prlimit"; exit 0; }
  start_run_folders
  export OMP_NUM_THREADS=1
}

fail() { echo "FAIL: $*" >&2; [ -f "$work/log" ] && sed 's/^/  log: /' "$work/log" >&2; exit 1; }

# write_preferences <folder> <automatic run> <template name> <quit after run>
# The start-up preferences, no line end after the last line; the values are
# written as given (escape them for XML yourself).
write_preferences() {
  printf '%s\n%s\n%s\n%s\n%s\n%s\n%s\n%s' \
    '<?xml version="1.0" encoding="UTF-8"?>' \
    '<pdf-plakato>' \
    '<Coefficient name="StartUP">' \
    "<Item name=\"起動時設定\" value=\"$2\" />" \
    "<Item name=\"テンプレート名\" value=\"$3\" />" \
    "<Item name=\"作業終了後\" value=\"$4\" />" \
    '</Coefficient>' \
    '</pdf-plakato>' >"$1/doririvazi.xml"
}

# write_press_template <folder> <template name> <PDF folder> <layout document folder> [<export switch>] [<保存しない>]
# One template, 57 items by position: single pages on A4 with a 3 mm bleed,
# PDF export on (unless the export switch is given as 0) with [プレス品質],
# both folders given, no folder questions, the layout document saved (unless
# 保存しない is given as 1); the
# output name is the first file's name, "_" and "unattended".
write_press_template() {
  item() { printf '<Item name="%s" value="%s" />\n' "$1" "$2"; }
  {
    printf '%s\n%s\n%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<pdf-plakato>' '<Coefficient name="Template">'
    item Name "$2"
    item TextField1 297; item TextField2 210; item TextField3 100; item TextField4 100
    item TextField5 0; item TextField6 0; item TextField7 3; item TextField8 4; item TextField9 3
    item TextField10 0; item TextField11 1; item TextField12 1
    item PopupMenu1 A4; item PopupMenu2 3; item PopupMenu3 0; item PopupMenu4 0; item PopupMenu5 0; item PopupMenu6 0
    item RadioButton1 0; item RadioButton2 1; item RadioButton3 1; item RadioButton4 0; item RadioButton5 0
    item TabPanel1 0; item CheckBox1 0
    item BevelButton11 1; item BevelButton12 0; item BevelButton13 0
    item BevelButton15 1; item BevelButton16 0; item BevelButton17 0; item BevelButton18 0
    item RadioButton6 1; item RadioButton7 0; item PopupMenu7 0; item PopupMenu8 0
    item TextField13 0; item RadioButton8 1; item CheckBox3 0; item CheckBox5 "${5:-1}"
    item 'Window6. PopupMenu1' '[プレス品質]'
    item Window6.TextField1 "$3"; item Window6.CheckBox1 0
    item Window6.TextField2 "$4"; item Window6.CheckBox2 0; item Window6.CheckBox3 "${6:-0}"
    item 'Window6.ComboBox1(0)' '先頭ファイル名'; item 'Window6.ComboBox1(1)' '_'
    item 'Window6.ComboBox1(2)' 'unattended'
    for i in 3 4 5 6 7 8 9; do item "Window6.ComboBox1($i)" 'なし'; done
    printf '%s\n%s' '</Coefficient>' '</pdf-plakato>'
  } >"$1/tmplist.xml"
}

# repeated <count> <word>: the word count times, separated by blanks (a
# document listed that many times on a command line).
repeated() {
  r=0
  while [ $r -lt "$1" ]; do
    printf '%s ' "$2"
    r=$((r + 1))
  done
}

# write_large_copies <count> <pages>: that many copies of one numbered PDF of
# that many pages in $work/in (large-1.pdf …), made with $probe; their paths
# go to $large.
write_large_copies() {
  "$probe" numbered "$work/in/large-1.pdf" "$2" 1 210 297 2>/dev/null
  large="$work/in/large-1.pdf"
  n=2
  while [ $n -le "$1" ]; do
    cp "$work/in/large-1.pdf" "$work/in/large-$n.pdf"
    large="$large $work/in/large-$n.pdf"
    n=$((n + 1))
  done
}

# processor_ticks: the processor time the program $pid has used so far, in
# clock ticks (utime and stime of /proc/<pid>/stat, after its name, which
# may hold blanks); nothing when it has ended.
processor_ticks() {
  ticks_stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  # shellcheck disable=SC2086
  set -- ${ticks_stat##*) }
  echo $((${12} + ${13}))
}

# export_begun: the export of the program $pid has begun (its hidden
# temporary file is in $work/pdf).
export_begun() { [ -n "$(ls -A "$work/pdf")" ]; }

# worked_to_or_told <ticks>: the program $pid has used that much processor
# time, or its run has told its outcome.
worked_to_or_told() {
  log_holds '^message: PDFの書出し' && return 0
  worked_ticks=$(processor_ticks) || return 1
  [ "$worked_ticks" -ge "$1" ]
}

# wait_for_export <tenths of a second of processor time into it>: waits
# until the export of the program $pid has begun (its hidden temporary file
# is in $work/pdf) and the program has then worked that long at it: time
# the program has worked, which a busy machine does not shorten as it
# shortens the work done in a time of the clock. Fails when the program
# ends first or the export has ended by then (its outcome is in $work/log).
wait_for_export() {
  expect_until "$run_limit" "the export never began" export_begun
  into_ticks=$(($(processor_ticks) + $1 * $(getconf CLK_TCK) / 10))
  expect_until "$run_limit" "the program did not work $1 tenths of a second into its export" worked_to_or_told "$into_ticks"
  ! log_holds '^message: PDFの書出し' || fail "the export had ended before the signal"
}

# run_unattended_under <bytes> <tenths of a second> <document>: one unattended
# run of 'Press' that exports (no layout document saved) and quits after it,
# under that address-space limit (prlimit --as), its output in $work/log;
# fails when it does not end within that time (expect_exit) or ends on a
# signal; its status goes to $status.
run_unattended_under() {
  rm -rf "$settings" "$work/pdf" "$work/indd"
  mkdir -p "$settings" "$work/pdf" "$work/indd"
  write_preferences "$settings" 1 'Press' 1
  write_press_template "$settings" 'Press' "$work/pdf" "$work/indd" 1 1
  launch prlimit --as="$1" "$program" "$3"
  expect_exit "$2" "the program did not end within $(($2 / 10)) s"
  [ "$status" -lt 128 ] || fail "a signal ended the program (status $status)"
}

# now_ms: the clock in milliseconds.
now_ms() { date +%s%3N; }

# stop_and_time [<tenths of a second>]: SIGTERM to the program $pid; the
# time until it has ended (looked at every hundredth of a second) goes to
# $stopped (ms), its status to $status; $pid is empty afterwards. A program
# that has not ended within the limit (default $ending_limit, scaled) is
# said so on standard error and killed (SIGKILL): $stopped is then the time
# until the kill, and $status that of the kill. (For the benchmarks: a check
# does not decide by the time.)
stop_and_time() {
  stop_limit=${1:-$ending_limit}
  sent=$(now_ms)
  kill -TERM "$pid"
  # wait_until's 2: the program ended between two looks.
  wait_until "$stop_limit" program_ended || [ $? -eq 2 ] || {
    echo "the program did not end within $(seconds_of "$stop_limit") s of SIGTERM: killed" >&2
    kill -KILL "$pid" 2>/dev/null || true
  }
  stopped=$(($(now_ms) - sent))
  status=0
  wait "$pid" || status=$?
  pid=
}

# poll_until <tenths of a second> <test...>: looks at the test every
# hundredth of a second until it holds (status 0), for as many looks as the
# deadline (scaled) has hundredths (status 1 when it did not hold in time).
# Every wait of these scripts looks through it: a deadline only ends a wait
# that is lost, a condition ends every other.
poll_until() {
  poll_looks=$(scaled $(($1 * 10)))
  shift
  poll_n=0
  until "$@"; do
    poll_n=$((poll_n + 1))
    [ $poll_n -le "$poll_looks" ] || return 1
    sleep 0.01
  done
}

# holds_or_ended <test...>: the test holds, or the program $pid has ended
# ($looked_ended is then 1).
holds_or_ended() {
  "$@" && return 0
  kill -0 "$pid" 2>/dev/null && return 1
  looked_ended=1
}

# wait_until <tenths of a second> <test...>: waits until the test holds while
# the program $pid runs (poll_until): status 0 once it holds, 1 when it does
# not in time, 2 when the program ended first.
wait_until() {
  looked_ended=0
  wait_limit=$1
  shift
  poll_until "$wait_limit" holds_or_ended "$@" || return 1
  [ $looked_ended -eq 0 ] && return 0
  # The program may have ended right after the test came to hold.
  "$@" && return 0
  return 2
}

# expect_until <tenths of a second> <failure text> <test...>: wait_until,
# failing with the text when the test does not hold in time, or when the
# program ends first.
expect_until() {
  expected_limit=$1
  expected_failure=$2
  shift 2
  wait_until "$expected_limit" "$@" && return 0
  [ $? -eq 2 ] && fail "$expected_failure (the program ended first)"
  fail "$expected_failure (within $(seconds_of "$expected_limit") s)"
}

# program_ended: the program $pid has ended.
program_ended() { ! kill -0 "$pid" 2>/dev/null; }

# log_holds <pattern>: $work/log holds a line matching the pattern (grep's
# basic expressions).
log_holds() { grep -q "$1" "$work/log" 2>/dev/null; }

# wait_for_line <pattern> <tenths of a second> <failure text>: waits until
# $work/log holds a line matching the pattern while the program $pid runs;
# fails with the text when it does not in time, or when the program ends
# first.
wait_for_line() { expect_until "$2" "$3" log_holds "$1"; }

# has_open <path>: the program $pid holds the file open (the path as the
# program opened it, without the characters * ? [ of a pattern).
has_open() { [ -n "$(find "/proc/$pid/fd" -lname "$1" -print -quit 2>/dev/null)" ]; }

# kept_aside: the unreadable preferences were kept aside under a name of
# their own in $settings (before their box comes).
kept_aside() { ls "$settings" | grep -q '^doririvazi\.unreadable-.*\.xml$'; }

# catches_sigterm: the program $pid catches SIGTERM (bit 15 - 1 of its mask
# of caught signals in /proc).
catches_sigterm() {
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && [ $((0x${mask#????????} & 0x4000)) -ne 0 ]
}

# process_ended <pid>: the process has ended.
process_ended() { ! kill -0 "$1" 2>/dev/null; }

# wait_for_exit <pid> <tenths of a second>: true when the process ended in
# time (the deadline scaled).
wait_for_exit() { poll_until "$2" process_ended "$1"; }

# expect_clean_exit <tenths of a second> <failure text>: waits for the program
# $pid to end (failing with the text when it does not in time) and fails when
# it ended with another status than 0; $pid is empty afterwards.
expect_clean_exit() {
  expect_exit "$1" "$2"
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# expect_stopped_export <while …>: the program $pid, sent SIGTERM while
# its export ran, ends in order (status 0); the run reports the export's
# stop with its reason, no PDF or temporary file is left in $work/pdf, and
# the imposed document is kept in unsaved-documents/.
expect_stopped_export() {
  expect_clean_exit "$ending_limit" "the program did not end after SIGTERM $1"
  grep -q '^message: PDFの書出しに失敗しました。\\nPDFを書き出せませんでした：プログラムが終了するため、途中で止めました。$' "$work/log" ||
    fail "the run did not report the export's stop with its reason"
  [ -z "$(ls -A "$work/pdf")" ] || fail "the stopped export left a file: $(ls -A "$work/pdf")"
  [ -s "$settings/unsaved-documents/名称未設定-1.indd" ] || fail "the imposed document was not kept"
}

# expect_exit <tenths of a second> <failure text>: waits for the program $pid
# to end (failing with the text when it does not in time); its exit status
# goes to $status, and $pid is empty afterwards.
expect_exit() {
  wait_for_exit "$pid" "$1" || fail "$2 (within $(seconds_of "$1") s)"
  status=0
  wait "$pid" || status=$?
  pid=
}

# start_display: an X server of the script's own (Xvfb, 1280 × 1024, no window
# manager) on a free display, for the program to put its windows on: DISPLAY
# names it, $display_server is its process (stop_display ends it; the trap of
# start_run_folders does). Uses $work.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  display_server=$!
  poll_until "$start_limit" display_told ||
    fail "Xvfb did not start (within $(seconds_of "$start_limit") s)"
  [ -s "$work/display" ] || fail "Xvfb ended at its start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(cat "$work/display")"
}
# display_told: Xvfb has written its display's number, or has ended.
display_told() { [ -s "$work/display" ] || ! kill -0 "$display_server" 2>/dev/null; }
stop_display() {
  if [ -n "${display_server:-}" ]; then kill "$display_server" 2>/dev/null || true; fi
  display_server=
}

# message_box_on_screen: the window id of a message box of the program on the
# display (titled "Plakato" as the progress window is, but not 280 × 60);
# false when there is none.
message_box_on_screen() {
  for id in $(xdotool search --onlyvisible --name '^Plakato$' 2>/dev/null); do
    geometry=$(xwininfo -id "$id" 2>/dev/null) || continue
    if echo "$geometry" | grep -q 'Width: 280$' && echo "$geometry" | grep -q 'Height: 60$'; then continue; fi
    echo "$id"
    return 0
  done
  return 1
}

# wait_for_message_box <tenths of a second> <failure text>: waits until a
# message box of the program $pid is on the display.
wait_for_message_box() { expect_until "$1" "$2" box_on_screen; }
box_on_screen() { message_box_on_screen >/dev/null; }
box_gone() { ! message_box_on_screen >/dev/null; }

# press_ok: presses Return in the message box on the display (it has the
# input: without a window manager the program gives it the focus itself) and
# waits until it has gone (the program may end right after).
press_ok() {
  xdotool key Return
  poll_until "$ending_limit" box_gone ||
    fail "the message box did not close on Return (within $(seconds_of "$ending_limit") s)"
}
