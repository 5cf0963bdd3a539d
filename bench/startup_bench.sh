#!/usr/bin/env bash
# Start-up benchmark: wall time from exec to the first painted frame and peak
# resident memory, for Pelmora with an empty phone book and with one of
# 100,000 entries (3.2 MB), against the floor program floor_window (a minimal
# Qt 6 three-tab main window) measured in the same run. Runs alternate; each
# figure is the median of RUNS (default 11) runs.
#
# Usage: bench/startup_bench.sh [BUILD_DIR]   (default build-bench, Release)
# Runs offscreen, and under Xvfb too when Xvfb is installed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
bin=$build/bin
runs=${RUNS:-11}
for program in pelmora floor_window; do
  [ -x "$bin/$program" ] || { echo "missing $bin/$program (build with -DPELMORA_BUILD_BENCH=ON)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/pelmora-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty" "$work/big"
# "Name | 46 70 1234567", CR LF, 100,000 lines.
awk 'BEGIN { for (i = 0; i < 100000; i++) printf "Contact %06d | 46 70 %07d\r\n", i, (i * 7919) % 10000000 }' \
  >"$work/big/phone.dat"

# One run: prints "milliseconds max-RSS-KiB".
run_once() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -o "$work/rss" -f '%M' "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 )) $(tail -n 1 "$work/rss")"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

bench_platform() {
  local label=$1; shift
  local prefix=("$@")
  local cases=(floor empty big)
  : >"$work/results"
  for ((r = 0; r < runs; r++)); do
    for c in "${cases[@]}"; do
      case $c in
        floor) cmd=("$bin/floor_window") ;;
        *) cmd=("$bin/pelmora" --folder "$work/$c" --quit-after-first-paint) ;;
      esac
      echo "$c $(run_once "${prefix[@]}" "${cmd[@]}")" >>"$work/results"
    done
  done
  local floor_t floor_m
  floor_t=$(awk '$1 == "floor" { print $2 }' "$work/results" | median)
  floor_m=$(awk '$1 == "floor" { print $3 }' "$work/results" | median)
  echo "== $label: exec to first frame, median of $runs alternating runs"
  printf '%-28s %10s %8s %12s %8s\n' case "time (ms)" ratio "max RSS (MiB)" ratio
  for c in "${cases[@]}"; do
    local t m
    t=$(awk -v c="$c" '$1 == c { print $2 }' "$work/results" | median)
    m=$(awk -v c="$c" '$1 == c { print $3 }' "$work/results" | median)
    local name
    case $c in
      floor) name="floor (Qt 6 three tabs)" ;;
      empty) name="pelmora, empty phone book" ;;
      big) name="pelmora, 100,000 entries" ;;
    esac
    awk -v n="$name" -v t="$t" -v m="$m" -v ft="$floor_t" -v fm="$floor_m" \
      'BEGIN { printf "%-28s %10.1f %8.2f %12.1f %8.2f\n", n, t / 1000, t / ft, m / 1024, m / fm }'
  done
  local empty_t big_t
  empty_t=$(awk '$1 == "empty" { print $2 }' "$work/results" | median)
  big_t=$(awk '$1 == "big" { print $2 }' "$work/results" | median)
  awk -v e="$empty_t" -v b="$big_t" 'BEGIN { printf "100,000 entries / empty book: %.2f\n", b / e }'
}

bench_platform offscreen env QT_QPA_PLATFORM=offscreen
if command -v Xvfb >/dev/null; then
  # One X server for every run, so its own start-up is not measured.
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
  sleep 1
  bench_platform Xvfb env DISPLAY="$display" QT_QPA_PLATFORM=xcb
else
  echo "(Xvfb not installed: Xvfb figures skipped)"
fi
echo "load: $(uptime)"
