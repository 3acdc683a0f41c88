#!/bin/sh
# The built program end to end ($1): a first start with an empty settings
# folder writes the default preferences file byte for byte; a later launch
# hands its document to the running instance and ends; SIGTERM closes the
# program in order, writing the preferences; and stored values survive quit
# and restart.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
pid=
mkdir -m 700 "$work/run"
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
export QT_QPA_PLATFORM=offscreen PLAKATO_NONINTERACTIVE=1 PLAKATO_SCRIPT_RUNNER=none
unset PLAKATO_UPDATE_URL
prefs="$XDG_DATA_HOME/Velmora/doririvazi/doririvazi.xml"

fail() { echo "FAIL: $*" >&2; [ -f "$work/log" ] && sed 's/^/  log: /' "$work/log" >&2; exit 1; }

wait_for() {  # wait_for <what> <test command...>
  what=$1; shift
  poll_until "$start_limit" "$@" || fail "timed out waiting for $what (within $(seconds_of "$start_limit") s)"
}

stop_program() {
  kill -TERM "$pid"
  wait_for_exit "$pid" "$ending_limit" || fail "the program did not end after SIGTERM (within $(seconds_of "$ending_limit") s)"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "the program ended with status $status after SIGTERM"
  pid=
}

# 1. First start: the exact default bytes (eight lines, LF between, none after the last).
launch "$program"
wait_for "the preferences file" test -f "$prefs"
printf '%s\n%s\n%s\n%s\n%s\n%s\n%s\n%s' \
  '<?xml version="1.0" encoding="UTF-8"?>' \
  '<pdf-plakato>' \
  '<Coefficient name="StartUP">' \
  '<Item name="起動時設定" value="0" />' \
  '<Item name="テンプレート名" value="" />' \
  '<Item name="作業終了後" value="0" />' \
  '</Coefficient>' \
  '</pdf-plakato>' >"$work/expected"
cmp "$prefs" "$work/expected" || fail "the first start did not write the default bytes"
wait_for "the start-up message" grep -q '^message: InDesignを起動して下さい。$' "$work/log"

# 2. A later launch hands its document over and ends at once.
: >"$work/notes.xyz"
"$program" "$work/notes.xyz" >"$work/second.log" 2>&1 || fail "the second launch failed"
wait_for "the forwarded document" grep -q '^message: \[notes.xyz\] このタイプのファイルには対応していません。$' "$work/log"
kill -0 "$pid" || fail "the first instance ended"

# 3. SIGTERM closes the program and writes the preferences (now with a line end after every line).
stop_program
printf '\n' >>"$work/expected"
cmp "$prefs" "$work/expected" || fail "the preferences written at close differ"

# 4. Stored values with characters that need escaping survive a quit and a restart.
printf '%s\n%s\n%s\n%s\n%s\n%s\n%s\n%s\n' \
  '<?xml version="1.0" encoding="UTF-8"?>' \
  '<pdf-plakato>' \
  '<Coefficient name="StartUP">' \
  '<Item name="起動時設定" value="1" />' \
  '<Item name="テンプレート名" value="A&amp;B &lt;&quot;朝刊&quot;&gt;" />' \
  '<Item name="作業終了後" value="1" />' \
  '</Coefficient>' \
  '</pdf-plakato>' >"$prefs"
cp "$prefs" "$work/stored"
launch "$program"
wait_for "the second start to open" grep -q 'InDesignを起動して下さい' "$work/log"
stop_program
cmp "$prefs" "$work/stored" || fail "stored preferences changed across a quit"

# 5. A broken file is reported, kept aside, and replaced by a well-formed one at close.
printf '<pdf-plakato><Coefficient>' >"$prefs"
launch "$program"
wait_for "the XML error" grep -q '^message: XML error: ' "$work/log"
stop_program
ls "$XDG_DATA_HOME/Velmora/doririvazi/" | grep -q '^doririvazi\.unreadable-.*\.xml$' || fail "the broken file was not kept aside"
grep -q '^</pdf-plakato>$' "$prefs" || fail "the preferences file was not rewritten"

echo "preferences end to end: every check passed"
