#!/usr/bin/env bash
# Kills a process that saves phone.dat, pelmora.ini and user.dat through the
# program's own store code with SIGKILL at a random moment, RUNS times, and
# checks after each kill that every file holds the old or the new content
# whole: never empty, never half. Run by hand; it is not part of CI.
#
#   scripts/kill_saves.sh [RUNS] [BUILD_DIR]     (defaults: 1000, build)
set -euo pipefail

runs=${1:-1000}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build}
helper=$build/tools/save-loop/pelmora-save-loop

if [ ! -d "$build" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target pelmora-save-loop >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

intact=0
mixed=0      # kills that left the files with different contents: between two files' saves
leftovers=0  # temporary files a kill left beside the data files
failures=()
for ((run = 1; run <= runs; run++)); do
  dir=$work/$run
  mkdir "$dir"
  "$helper" seed "$dir"
  "$helper" loop "$dir" &
  pid=$!
  # Once every file has been saved both ways, wait a random 0 to 49 ms.
  until [ -e "$dir/looping" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "kill_saves: the save loop ended by itself in run $run" >&2
      exit 2
    fi
    sleep 0.001
  done
  sleep "$(printf '0.%03d' $((RANDOM % 50)))"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true

  if state=$("$helper" check "$dir"); then
    intact=$((intact + 1))
    contents=$(tr ' ' '\n' <<<"$state" | cut -d= -f2 | sort -u | wc -l)
    [ "$contents" -gt 1 ] && mixed=$((mixed + 1))
  else
    failures+=("run $run: $state")
    cp -r "$dir" "$work/../kill_saves_failed_$run" 2>/dev/null || true
  fi
  extra=$(find "$dir" -mindepth 1 -maxdepth 1 ! -name phone.dat ! -name pelmora.ini ! -name user.dat ! -name looping | wc -l)
  leftovers=$((leftovers + extra))
  rm -rf "$dir"
done

echo "$intact of $runs intact ($mixed kills fell between two files' saves; $leftovers temporary files left behind)"
for failure in "${failures[@]}"; do
  echo "  damaged: $failure"
done
[ "$intact" -eq "$runs" ]
