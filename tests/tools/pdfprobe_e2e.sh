#!/bin/sh
# The PDF probe the scripted checks rely on: a PDF it cannot look at (locked
# with a password, not a PDF, a page it does not have) is reported on
# standard error with status 1, never a crash; a good PDF still answers; a
# command line it does not understand gets its usage and status 2.
set -eu
program=$1
. "$(dirname "$0")/../support/endtoend.sh"
probe=$(probe_beside "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

fail() { echo "FAIL: $*" >&2; exit 1; }

"$probe" numbered "$work/good.pdf" 2 1 100 150 2>/dev/null
qpdf --encrypt secret secret 256 -- "$work/good.pdf" "$work/locked.pdf"
printf 'just some text\n' >"$work/text.pdf"

[ "$("$probe" pages "$work/good.pdf")" = 2 ] || fail "a good PDF is not counted"

# command line, what the message must say
check() {
  expected=$1
  shift
  status=0
  "$probe" "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || fail "'$*' ended with status $status, not 1"
  grep -q "$expected" "$work/err" || fail "'$*' said: $(cat "$work/err")"
}
check 'locked with a password' pages "$work/locked.pdf"
check 'locked with a password' size "$work/locked.pdf" 1
check 'locked with a password' identify "$work/locked.pdf" 1 2 0 0 10 10
check 'not a PDF file' pages "$work/text.pdf"
check 'has no page 3' size "$work/good.pdf" 3
check 'has no page 0' identify "$work/good.pdf" 0 2 0 0 10 10
check 'has no page 3' colour "$work/good.pdf" 3 10 10

# Without arguments, or with a command it does not know: its usage, naming
# every command, and status 2.
for args in "" "measure $work/good.pdf"; do
  status=0
  # shellcheck disable=SC2086
  "$probe" $args >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 2 ] || fail "'$args' ended with status $status, not 2"
  for command in numbered pages size identify colour standin-export; do
    grep -q "^ *\(usage: \)\?plakato_pdfprobe $command " "$work/err" ||
      fail "the usage does not name $command: $(cat "$work/err")"
  done
done
echo "PDF probe: what it cannot look at is reported with status 1, a wrong command line with its usage"
