#!/bin/sh
# Fuzzes one target with libFuzzer for SECONDS seconds (default 600):
#
#   fuzz/run.sh TARGET [SECONDS]
#
# TARGET is standin_script_fuzzer, settings_files_fuzzer or
# standin_document_fuzzer (fuzz/CMakeLists.txt). Installs clang and its
# fuzzer runtime when missing, configures build-fuzz with clang, builds the
# target and its starting corpus, and runs it over:
#   build-fuzz/corpus/TARGET        the run's corpus: what earlier runs found,
#                                   where this run adds what it finds
#   build-fuzz/fuzz/corpus/TARGET   the starting corpus, written at build time
#   fuzz/corpus/TARGET              inputs kept in the repository, if any
# Crashes, leaks and hangs land in build-fuzz/artifacts/TARGET/. The run works
# in a temporary folder of its own (mktemp -d), removed when it ends, and the
# target makes its scratch folder inside it with mkdtemp; no two runs share
# one. Prints the size of the run's corpus before and after.
set -eu

targets="standin_script_fuzzer settings_files_fuzzer standin_document_fuzzer"
target=${1:-}
seconds=${2:-600}
case " $targets " in
  *" $target "*) ;;
  *)
    echo "usage: $0 TARGET [SECONDS]; targets: $targets" >&2
    exit 2
    ;;
esac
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
cmake --build "$build" --target "$target"

corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
set -- "$corpus" "$build/fuzz/corpus/$target"
[ -d "$root/fuzz/corpus/$target" ] && set -- "$@" "$root/fuzz/corpus/$target"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
count() { find "$1" -type f | wc -l; }
before=$(count "$corpus")

export TMPDIR="$work" QT_QPA_PLATFORM=offscreen PLAKATO_NONINTERACTIVE=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
status=0
"$build/fuzz/$target" \
  -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=16384 \
  -dict="$root/fuzz/$target.dict" -artifact_prefix="$artifacts/" \
  -print_final_stats=1 \
  "$@" || status=$?

echo "$target: the run's corpus held $before inputs before and $(count "$corpus") after;" \
  "$(count "$artifacts") artifacts in $artifacts"
exit $status
