#!/usr/bin/env bash
# Builds Release into build-bench and runs every benchmark under bench/:
# the Google Benchmark programs (*_bench.cpp), the window's stalls and the
# scripts (start-up, pelmora-cli per process).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_BUILD_BENCH=ON >/dev/null
ninja -C "$build" -j"${JOBS:-2}" pelmora pelmora-cli floor_window window_stalls \
  $(cd "$root/bench" && ls ./*_bench.cpp | sed 's|^\./||; s|\.cpp$||')

export QT_QPA_PLATFORM=offscreen
for source in "$root"/bench/*_bench.cpp; do
  name=$(basename "$source" .cpp)
  echo "== $name"
  "$build/bin/$name"
done
echo "== window_stalls"
"$build/bin/window_stalls"
for script in "$root"/bench/*_bench.sh; do
  echo "== $(basename "$script")"
  "$script" "$build"
done
