#!/usr/bin/env bash
# pelmora-cli per process: `pelmora-cli encode ringtone` of a 19-note tune
# against `gammu displaysms RINGTONE` of the same tune (Debian's gammu with a
# configuration that opens no phone), and against the floor of a process that
# loads nothing (/bin/true). Alternating; each sample is the mean of BATCH
# processes, each figure the median of RUNS samples (defaults 20 and 11).
#
# Usage: bench/cli_bench.sh [BUILD_DIR]   (default build-bench, Release)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
cli=$build/bin/pelmora-cli
runs=${RUNS:-11}
batch=${BATCH:-20}
[ -x "$cli" ] || { echo "missing $cli" >&2; exit 1; }
command -v gammu >/dev/null || { echo "gammu is not installed (scripts/setup.sh installs it)" >&2; exit 1; }

work=$(mktemp -d /tmp/pelmora-cli-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
printf 'Intro:d=4,o=5,b=125:8g,8a,8b,8c6,8d6,8e6,8f#6,8g6,8g,8a,8b,8c6,8d6,8e6,8f#6,8g6,4g6,8p,2g\n' >"$work/tune.txt"
printf '[gammu]\ndevice = %s/none\nconnection = none\n' "$work" >"$work/gammurc"

# Mean microseconds per process over one batch.
sample() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < batch; i++)); do "$@" >/dev/null 2>&1 || true; done
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 / batch ))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/results"
for ((r = 0; r < runs; r++)); do
  echo "pelmora $(sample "$cli" encode ringtone "$work/tune.txt")" >>"$work/results"
  echo "gammu $(sample gammu -c "$work/gammurc" displaysms RINGTONE 12345 "$work/tune.txt")" >>"$work/results"
  echo "true $(sample /bin/true)" >>"$work/results"
done

pelmora=$(awk '$1 == "pelmora" { print $2 }' "$work/results" | median)
gammu=$(awk '$1 == "gammu" { print $2 }' "$work/results" | median)
floor=$(awk '$1 == "true" { print $2 }' "$work/results" | median)
echo "per process, median of $runs samples of $batch:"
printf '  %-40s %8s us\n' "/bin/true" "$floor"
printf '  %-40s %8s us\n' "gammu displaysms RINGTONE" "$gammu"
printf '  %-40s %8s us   %s x gammu\n' "pelmora-cli encode ringtone" "$pelmora" \
  "$(awk -v a="$pelmora" -v b="$gammu" 'BEGIN { printf "%.2f", a / b }')"
