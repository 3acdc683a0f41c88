#!/bin/sh
# The program's launcher ($1, build/plakato), copied beside a stand-in for
# the program that prints what it was started with: the launcher starts the
# program beside it, else the one in ../lib/plakato/ (the installation), in
# the same process, its arguments unchanged, with the allocator's options in
# the environment once, the user's own options after them (they win) and
# kept apart for the processes the program starts (unset when the user had
# none); without a program it says so and ends with 127.
set -eu
launcher=$1
options=$(cat "$(dirname "$0")/../../src/launcher/allocator-options")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
fail() { echo "FAIL: $*" >&2; exit 1; }

write_program() {
  mkdir -p "$(dirname "$1")"
  cat >"$1" <<'EOF'
#!/bin/sh
printf '%s\n' "pid $$" "tunables $GLIBC_TUNABLES" "marked $PLAKATO_MALLOC_TUNED" \
  "kept ${PLAKATO_USER_GLIBC_TUNABLES-<none>}" "arguments $*"
EOF
  chmod +x "$1"
}

# check <folder of the launcher> <expected GLIBC_TUNABLES> [GLIBC_TUNABLES given]
check() {
  out=$(env -u PLAKATO_MALLOC_TUNED -u GLIBC_TUNABLES -u PLAKATO_USER_GLIBC_TUNABLES ${3:+GLIBC_TUNABLES=$3} \
    sh -c 'echo "pid $$"; exec "$0" "a b" c' "$1/plakato")
  shell=$(echo "$out" | sed -n 1p)
  echo "$out" | sed -n 2p | grep -qx "$shell" || fail "$1: not started in the launcher's process: $out"
  echo "$out" | grep -qx "tunables $2" || fail "$1: the options were not handed on as '$2': $out"
  echo "$out" | grep -qx "marked 1" || fail "$1: the environment was not marked: $out"
  echo "$out" | grep -qx "arguments a b c" || fail "$1: the arguments changed: $out"
  echo "$out" | grep -qx "kept ${3:-<none>}" || fail "$1: the user's own options were not kept as '${3:-<none>}': $out"
}

# In the build: the program beside the launcher.
mkdir -p "$work/build"
cp "$launcher" "$work/build/plakato"
write_program "$work/build/plakato-program"
check "$work/build" "$options"
check "$work/build" "$options:glibc.malloc.mxfast=0" "glibc.malloc.mxfast=0"

# Installed: bin/plakato and lib/plakato/plakato-program.
mkdir -p "$work/install/bin"
cp "$launcher" "$work/install/bin/plakato"
write_program "$work/install/lib/plakato/plakato-program"
check "$work/install/bin" "$options"

# No program: a message and 127.
mkdir -p "$work/alone"
cp "$launcher" "$work/alone/plakato"
status=0
"$work/alone/plakato" 2>"$work/said" || status=$?
[ "$status" -eq 127 ] || fail "without a program the launcher ended with $status"
grep -q "plakato-program" "$work/said" || fail "without a program the launcher said: $(cat "$work/said")"

echo "the launcher starts the program beside it or installed, in its own process, the options once, the user's after them and kept apart"
