#!/bin/sh
# The allocator's options are the program's alone, and the program file run
# directly stays the process that was started. The program imposes an EPS
# unattended, exports it and quits; Ghostscript is a recorder first on PATH
# that notes its parent, its own environment and the environment its parent
# was started with (/proc/<parent>/environ), then runs the real gs.
# - Through the launcher ($1): the program was started with the options and
#   the launcher's mark; its Ghostscript gets the user's GLIBC_TUNABLES (the
#   value given, or none) and none of the launcher's variables.
# - plakato-program run directly (as under a memory checker): it is the
#   process started, never started again with the options (the environment
#   it runs on holds neither them nor the mark), and its Ghostscript gets the
#   user's GLIBC_TUNABLES, or none.
set -eu
launcher=$1
program=$(dirname "$launcher")/plakato-program
. "$(dirname "$0")/../support/endtoend.sh"
options=$(cat "$(dirname "$0")/../../src/launcher/allocator-options")
real_gs=$(command -v gs) || { echo "FAIL: no gs on PATH" >&2; exit 1; }
start_run_folders

mkdir "$work/bin" "$work/records"
# The C library splits GLIBC_TUNABLES at its colons in the environment it was
# started with: the parts are joined again here.
cat >"$work/bin/gs" <<'EOF'
#!/bin/sh
{
  echo "parent $PPID"
  echo "tunables ${GLIBC_TUNABLES-<none>}"
  echo "marked ${PLAKATO_MALLOC_TUNED-<none>}"
  echo "kept ${PLAKATO_USER_GLIBC_TUNABLES-<none>}"
  tr '\0' '\n' </proc/$PPID/environ | awk '
    tunables != "" && /^glibc\./ { tunables = tunables ":" $0; next }
    /^GLIBC_TUNABLES=/ { tunables = substr($0, 16); next }
    /^PLAKATO_MALLOC_TUNED=/ { print "started marked" }
    END { if (tunables != "") print "started with " tunables }'
} >"RECORDS/$$.txt"
exec REAL_GS "$@"
EOF
sed -i -e "s|RECORDS|$work/records|" -e "s|REAL_GS|$real_gs|" "$work/bin/gs"
chmod +x "$work/bin/gs"
printf '%s\n' '%!PS-Adobe-3.0 EPSF-3.0' '%%BoundingBox: 0 0 100 100' '%%EndComments' \
  '0 0 1 setrgbcolor 10 10 80 80 rectfill' 'showpage' '%%EOF' >"$work/in/box.eps"
write_preferences "$settings" 1 'Press' 1
write_press_template "$settings" 'Press' "$work/pdf" "$work/indd"

# check <case> <what to start> <expected GLIBC_TUNABLES of Ghostscript, or
# <none>> <expected line about the program's start> <its mark: yes or no>
# [GLIBC_TUNABLES given]
check() {
  rm -f "$work/records/"* "$work/pdf/"*
  env -u GLIBC_TUNABLES -u PLAKATO_MALLOC_TUNED -u PLAKATO_USER_GLIBC_TUNABLES ${6:+GLIBC_TUNABLES=$6} \
    PATH="$work/bin:$PATH" "$2" "$work/in/box.eps" >"$work/log" 2>&1 &
  pid=$!
  started=$pid
  expect_clean_exit "$run_limit" "$1: the program did not end after its run"
  [ -n "$(ls "$work/pdf")" ] || fail "$1: nothing was exported"
  records=$(ls "$work/records")
  [ -n "$records" ] || fail "$1: Ghostscript was never started"
  for record in $records; do
    said=$(cat "$work/records/$record")
    echo "$said" | grep -qx "parent $started" || fail "$1: Ghostscript's parent is not the process started ($started): $said"
    echo "$said" | grep -qx "tunables $3" || fail "$1: Ghostscript did not get GLIBC_TUNABLES '$3': $said"
    echo "$said" | grep -qx "marked <none>" || fail "$1: Ghostscript got the launcher's mark: $said"
    echo "$said" | grep -qx "kept <none>" || fail "$1: Ghostscript got the user's options as the launcher kept them: $said"
    if [ -n "$4" ]; then
      echo "$said" | grep -qx "started with $4" || fail "$1: the program was not started with '$4': $said"
    else
      ! echo "$said" | grep -q "^started with" || fail "$1: the program ran with GLIBC_TUNABLES: $said"
    fi
    if [ "$5" = yes ]; then
      echo "$said" | grep -qx "started marked" || fail "$1: the program's environment was not marked: $said"
    else
      ! echo "$said" | grep -q "^started marked" || fail "$1: the program was started again with the options: $said"
    fi
  done
}

mine=glibc.malloc.mxfast=0
check "launcher, no options of the user's" "$launcher" '<none>' "$options" yes
check "launcher, the user's options" "$launcher" "$mine" "$options:$mine" yes "$mine"
check "the program run directly" "$program" '<none>' '' no
check "the program run directly with the user's options" "$program" "$mine" "$mine" no "$mine"

echo "the program runs with the allocator's options only through the launcher, never starts itself again, and its Ghostscript gets the user's GLIBC_TUNABLES"
