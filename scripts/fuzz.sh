#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, address and undefined-behaviour
# sanitizers) in build-fuzz and runs each for SECONDS (default 60), one after
# the other. Inputs that crash or break a property land in fuzz/findings;
# the script fails when any harness found one.
#
#   scripts/fuzz.sh [SECONDS|seeds] [HARNESS...]    e.g. scripts/fuzz.sh 30 rtttl ott
#   scripts/fuzz.sh seeds    replays the seeds and fixtures once (CI)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
# "seeds": run every harness once over its seeds and fixtures, and explore
# nothing new: the same inputs on every run, as CI needs.
replay_only=0
if [ "$seconds" = seeds ]; then
  replay_only=1
  seconds=1
fi
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: $0 [SECONDS] [HARNESS...]" >&2
  exit 2
fi

./scripts/setup.sh

build=build-fuzz
# Two cores are shared with everyone else on the machine.
jobs=2
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DPELMORA_BUILD_FUZZ=ON -DPELMORA_BUILD_TESTS=OFF -DPELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target pelmora_fuzzers

if (($#)); then
  harnesses=("$@")
else
  harnesses=()
  for source in fuzz/*_fuzzer.cpp; do
    name=$(basename "$source" _fuzzer.cpp)
    harnesses+=("$name")
  done
fi

# Test fixtures that are also good first inputs, by harness.
declare -A fixtures=(
  [rtttl]="tests/fixtures/ringtone"
  [logo_file]="tests/fixtures/picture"
  [otb]="tests/fixtures/picture"
  [image_import]="tests/fixtures/picture"
  [picture_corner]="tests/fixtures/picture"
  [text_codec]="tests/fixtures/ringtone"
)

findings=fuzz/findings
mkdir -p "$findings"
# The file readers write every input to a scratch folder: memory is faster.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=/dev/shm/pelmora-fuzz-$$
else
  scratch="$PWD/$build/fuzz-tmp"
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=offscreen

passed=0
failed=0
summary=()
for name in "${harnesses[@]}"; do
  binary="$build/fuzz/fuzz_$name"
  if [ ! -x "$binary" ]; then
    echo "no harness $name" >&2
    failed=$((failed + 1))
    summary+=("$name: missing")
    continue
  fi
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  inputs=("$corpus")
  [ -d "fuzz/seeds/$name" ] && inputs+=("fuzz/seeds/$name")
  for dir in ${fixtures[$name]:-}; do inputs+=("$dir"); done
  options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1
           -artifact_prefix="$findings/$name-")
  ((replay_only)) && options=(-runs=0 -timeout=20 -rss_limit_mb=2560 -print_final_stats=1
                              -artifact_prefix="$findings/$name-")
  [ -f "fuzz/dicts/$name.dict" ] && options+=(-dict="fuzz/dicts/$name.dict")

  rm -rf "$scratch" && mkdir -p "$scratch"
  log="$build/fuzz-$name.log"
  echo "== fuzz_$name, ${seconds}s"
  status=0
  TMPDIR="$scratch" "$binary" "${options[@]}" "${inputs[@]}" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if ((status == 0)); then
    passed=$((passed + 1))
    summary+=("$name: ${runs:-?} runs")
  else
    failed=$((failed + 1))
    summary+=("$name: FOUND A FAULT after ${runs:-?} runs (exit $status), see $log")
    # What went wrong, and the input that shows it.
    grep -E -m 5 'ERROR: |runtime error|property broken|Test unit written' "$log" >&2 || tail -n 20 "$log" >&2
  fi
done
rm -rf "$scratch"

echo "== fuzz summary"
printf '  %s\n' "${summary[@]}"
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
