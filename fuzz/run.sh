#!/bin/sh
# Fuzzes the stand-in's AppleScript interpreter for SECONDS seconds
# (default 600): installs clang and its fuzzer runtime when missing,
# configures build-fuzz with clang, builds the target and its seeds, runs it.
# Crashes and hangs land in build-fuzz/artifacts/.
set -eu

seconds=${1:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

runtime_present() {
  ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1
}
missing=""
command -v clang >/dev/null 2>&1 || missing="clang"
command -v clang++ >/dev/null 2>&1 || missing="clang"
runtime_present || missing="$missing libclang-rt-14-dev"
if [ -n "$missing" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y $missing
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DPLAKATO_FUZZ=ON -DPLAKATO_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target standin_script_fuzzer standin_fuzz_seeds

mkdir -p "$build/corpus" "$build/artifacts"
rm -rf "$build/seeds"
"$build/fuzz/standin_fuzz_seeds" "$build/seeds"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
"$build/fuzz/standin_script_fuzzer" \
  -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=16384 \
  -dict="$root/fuzz/applescript.dict" -artifact_prefix="$build/artifacts/" \
  -print_final_stats=1 \
  "$build/corpus" "$build/seeds"
