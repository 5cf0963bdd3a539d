#!/usr/bin/env bash
# Installs what is missing, builds Pelmora twice (normal, and with the address
# and undefined-behaviour sanitizers) and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

echo "== normal build"
# Release: the tests need optimised code, not debug information.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

echo "== sanitizer build (address, undefined behaviour)"
# Line tables (-g1) are all a sanitizer report needs, and far cheaper than full debug information.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DPELMORA_SANITIZE=ON \
  -DPELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
# Qt and fontconfig keep caches until exit; leak reports from them say nothing about us.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --timeout 900
