# Sourced by the benchmark scripts: the options of the program's allocator in
# the environment, as the program's launcher puts them there
# (src/launcher/allocatoroptions.h: the user's own GLIBC_TUNABLES kept in
# PLAKATO_USER_GLIBC_TUNABLES), so that a benchmark measures the program as
# it runs. Nothing else gives them: a benchmark started without this runs with
# the C library's defaults.
# Once: a script that starts itself again (under xvfb-run) keeps them.
if [ -z "${PLAKATO_MALLOC_TUNED:-}" ]; then
  bench_allocator_options=$(cat "$(dirname "$0")/../src/launcher/allocator-options")
  if [ -n "${GLIBC_TUNABLES+set}" ]; then
    PLAKATO_USER_GLIBC_TUNABLES=$GLIBC_TUNABLES
    export PLAKATO_USER_GLIBC_TUNABLES
  else
    unset PLAKATO_USER_GLIBC_TUNABLES
  fi
  GLIBC_TUNABLES="$bench_allocator_options${GLIBC_TUNABLES:+:$GLIBC_TUNABLES}"
  PLAKATO_MALLOC_TUNED=1
  export GLIBC_TUNABLES PLAKATO_MALLOC_TUNED
fi
