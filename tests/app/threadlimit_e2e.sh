#!/bin/sh
# The built program ($1) under a limit on its user's processes and threads
# (prlimit --nproc), run as a user of its own: a user id nothing else runs
# as, switched to by setpriv (so the test runs as root). The limit is raised
# one at a time from 1: while it keeps a thread of the start-up from
# starting (Qt's painting threads first, then the reading and the freeing
# thread of the opened sources), the program must end with status 1 and its
# message, waiting neither for the thread that did not start nor at its
# exit (each would wait for ever); at the first limit that lets them all start it runs,
# and ends on SIGTERM with status 0. Both refusals must have been met on the
# way. Without root the test cannot switch users, and a limit would count
# the tester's own processes: it is skipped (status 77).
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: run as root, to run the program as a user of its own under the limit"
  exit 77
fi
start_run_folders

# A user id with no process (nothing else counts against its limit).
user=$((150000 + $$ % 50000))
while pgrep -U "$user" >/dev/null 2>&1; do user=$((user + 1)); done
mkdir -p "$work/home"
chown -R "$user:$user" "$work"

painting_refused=
reading_refused=
limit=1
while :; do
  [ $limit -le 64 ] || fail "the program did not start under a limit of 64 processes and threads"
  rm -rf "$XDG_DATA_HOME"
  : >"$work/log"
  setpriv --reuid="$user" --regid="$user" --clear-groups prlimit --nproc="$limit" -- \
    env HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" TMPDIR="$work" "$program" >"$work/log" 2>&1 &
  pid=$!
  # Until it ends, or its preferences are made (it started).
  wait_until "$start_limit" test -s "$settings/doririvazi.xml" || [ $? -eq 2 ] ||
    fail "limit $limit: the program neither ended nor started (within $(seconds_of "$start_limit") s)"
  if [ -s "$settings/doririvazi.xml" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid"
    expect_clean_exit "$ending_limit" "limit $limit: the program that started did not end after SIGTERM"
    break
  fi
  expect_exit "$ending_limit" "limit $limit: the program did not end"
  [ "$status" -eq 1 ] || fail "limit $limit: the program ended with status $status, not 1"
  message=$(grep '^message: スレッドを開始できないため、プログラムを終了します。\\n開始できなかったスレッド：' "$work/log" || true)
  [ -n "$message" ] || fail "limit $limit: the program ended without its message"
  case $message in
    *スレッド：描画*) painting_refused=$limit ;;
    *スレッド：ファイルの読み込みと解放*) reading_refused=$limit ;;
    *) fail "limit $limit: the message names no thread" ;;
  esac
  limit=$((limit + 1))
done
[ -n "$painting_refused" ] || fail "no limit refused a painting thread"
[ -n "$reading_refused" ] || fail "no limit refused the reading or the freeing thread"
echo "under a limit on threads the program ended at once with its message (painting threads refused up to a limit of $painting_refused, the reading or the freeing thread up to $reading_refused) and started from $limit"
