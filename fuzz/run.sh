#!/bin/sh
# Fuzzes with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer:
#
#   fuzz/run.sh TARGET [SECONDS [OPTION...]]   fuzzes one target for SECONDS
#                                              seconds (default 600)
#   fuzz/run.sh all [SECONDS [OPTION...]]      builds every target and the
#                                              program, then fuzzes each target
#                                              in turn for SECONDS seconds
#                                              (default 30; what CI runs)
#
# OPTIONs go to libFuzzer as they are: to go on after a finding, say
# -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1.
#
# TARGET is one of the targets below (fuzz/CMakeLists.txt). Installs what is
# missing (scripts/install-deps.sh fuzz: the program's packages, clang 14, its
# fuzzer and sanitizer runtimes, the symbolizer; as root), configures
# build-fuzz with clang 14 (the core instrumented, the program and the
# targets built against it), builds, and runs each target over:
#   build-fuzz/corpus/TARGET        the run's corpus: what earlier runs found,
#                                   where this run adds what it finds
#   build-fuzz/fuzz/corpus/TARGET   the starting corpus, written at build time
#   fuzz/corpus/TARGET              inputs kept in the repository, if any
# Crashes, leaks, timeouts and memory beyond the budget land in
# build-fuzz/artifacts/TARGET/ (and inputs that took over 10 s, slow-unit-*,
# which are no finding). Each run works in a temporary folder of its
# own (mktemp -d), removed when it ends, and the target makes its scratch
# folder inside it with mkdtemp; no two runs share one. libFuzzer's whole
# output goes to build-fuzz/logs/TARGET.log; its own lines, without the ones
# for each new input, and any report are shown. After each run one
# line gives its figures: the inputs run, the coverage (cov: edges, ft:
# features) once it had read its corpus and when it ended, the size of the run's corpus
# before and after, and the findings. The status is 0 only when no run found
# anything.
set -eu

targets="standin_script_fuzzer settings_files_fuzzer standin_document_fuzzer eps_box_fuzzer pdf_reading_fuzzer
         picture_decoder_fuzzer poppler_tables_fuzzer"
target=${1:-}
[ $# -gt 0 ] && shift
if [ "$target" = all ]; then
  seconds=${1:-30}
  chosen=$targets
else
  seconds=${1:-600}
  chosen=$target
  case " $(echo $targets) " in
    *" $target "*) ;;
    *)
      echo "usage: $0 TARGET|all [SECONDS [OPTION...]]; targets: $(echo $targets)" >&2
      exit 2
      ;;
  esac
fi
[ $# -gt 0 ] && shift
options="$*"  # for libFuzzer
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

"$root/scripts/install-deps.sh" fuzz

echo "== fuzz build: clang 14, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer ($build)"
mkdir -p "$build"
(
  # One build at a time in the tree: two runs started together take turns.
  flock 9
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja \
    -DPLAKATO_FUZZ=ON -DPLAKATO_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
  if [ "$target" = all ]; then
    # Everything: the targets, their corpora and the program itself.
    cmake --build "$build"
  else
    cmake --build "$build" --target "$target"
  fi
) 9>"$build/.build-lock"

# Larger inputs for the formats whose starting files are larger.
max_len() {
  case $1 in
    pdf_reading_fuzzer | picture_decoder_fuzzer | poppler_tables_fuzzer) echo 65536 ;;
    *) echo 16384 ;;
  esac
}
count() { find "$1" -type f | wc -l; }
# Findings: crashes, sanitizer reports, leaks, timeouts, memory beyond the
# budget; inputs libFuzzer merely found slow (slow-unit-*, over 10 s) apart.
findings() { find "$1" -type f ! -name 'slow-unit-*' | wc -l; }
slow() { find "$1" -type f -name 'slow-unit-*' | wc -l; }
# A figure (cov, ft) of libFuzzer's status lines: of the first one, once it
# has read the corpus (INITED; with -fork, the first line), or of the last.
figure() {
  sed -n "s/^#[0-9]*[:[:space:]].* $2: \([0-9]*\).*/\1/p" "$3" >"$3.$2"
  if [ "$1" = start ]; then
    sed -n "s/^#[0-9]*[[:space:]]*INITED .* $2: \([0-9]*\).*/\1/p" "$3" | grep . || head -n 1 "$3.$2"
  else
    tail -n 1 "$3.$2"
  fi
  rm -f "$3.$2"
}

export QT_QPA_PLATFORM=offscreen PLAKATO_NONINTERACTIVE=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
[ -x /usr/bin/llvm-symbolizer-14 ] && export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
failed=""
summary=""
for t in $chosen; do
  corpus="$build/corpus/$t"
  artifacts="$build/artifacts/$t"
  mkdir -p "$corpus" "$artifacts" "$work/$t" "$build/logs"
  set -- "$corpus" "$build/fuzz/corpus/$t"
  [ -d "$root/fuzz/corpus/$t" ] && set -- "$@" "$root/fuzz/corpus/$t"
  before=$(count "$corpus")
  findings_before=$(findings "$artifacts")
  slow_before=$(slow "$artifacts")
  log="$build/logs/$t.log"
  echo "== $t: fuzzing for $seconds s"
  status=0
  TMPDIR="$work/$t" "$build/fuzz/$t" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len="$(max_len "$t")" \
    -dict="$root/fuzz/$t.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
    $options "$@" >"$log" 2>&1 || status=$?
  # libFuzzer's own lines and any report, not the libraries' chatter.
  grep -E '^(#[0-9]+|INFO:|==[0-9]+==|SUMMARY|stat::|artifact_prefix|Test unit written|MS:|Base64:| *#[0-9]+ 0x|.*(ERROR|WARNING|runtime error|Sanitizer|deadly signal|out-of-memory|timeout))' "$log" |
    grep -vE '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)' || true
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  # (with -fork, the last status line counts them)
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\)[:[:space:]].* cov: .*/\1/p' "$log" | tail -n 1)
  line="$t: ${runs:-?} runs, cov $(figure start cov "$log") -> $(figure end cov "$log"),"
  line="$line ft $(figure start ft "$log") -> $(figure end ft "$log"),"
  line="$line corpus $before -> $(count "$corpus") inputs, findings $(($(findings "$artifacts") - findings_before))"
  [ "$(slow "$artifacts")" -eq "$slow_before" ] || line="$line, slow inputs $(($(slow "$artifacts") - slow_before))"
  [ "$status" -eq 0 ] || line="$line (status $status: see above and $artifacts)"
  echo "$line"
  summary="$summary$line
"
  [ "$status" -eq 0 ] || failed="$failed $t"
done

echo "== fuzz runs of $seconds s"
printf '%s' "$summary"
if [ -n "$failed" ]; then
  echo "findings in:$failed" >&2
  exit 1
fi
