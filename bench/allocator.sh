# Sourced by the benchmark scripts: the options of the program's allocator in
# the environment, as the program's launcher puts them there
# (src/allocatoroptions.h), so that a benchmark measures the program as it
# runs and does not start itself again to take them.
# Once: a script that starts itself again (under xvfb-run) keeps them.
if [ -z "${PLAKATO_MALLOC_TUNED:-}" ]; then
  bench_allocator_options=$(cat "$(dirname "$0")/../src/allocator-options")
  GLIBC_TUNABLES="$bench_allocator_options${GLIBC_TUNABLES:+:$GLIBC_TUNABLES}"
  PLAKATO_MALLOC_TUNED=1
  export GLIBC_TUNABLES PLAKATO_MALLOC_TUNED
fi
