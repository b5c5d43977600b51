#!/usr/bin/env bash
# Start-up benchmark: times `skyherd --version` and `skyherd --help` against /bin/true in one
# hyperfine run, then takes the peak memory of each under /usr/bin/time -v and prints the ratios.
# Usage: bench/startup/run.sh [path/to/skyherd]   (default build/skyherd, built if missing)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/skyherd}
if [ $# -eq 0 ] && [ ! -x "$bin" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build --target skyherd
fi
out=build/bench-startup
mkdir -p "$out"

# One application folder, made once, so that every timed run finds its default files in place.
APPDATA=$(mktemp -d)
export APPDATA
trap 'rm -rf "$APPDATA"' EXIT
"$bin" --version >/dev/null

commands=(/bin/true "$bin --version" "$bin --help")
hyperfine -N --warmup 50 --runs "${RUNS:-500}" --export-csv "$out/times.csv" \
  --export-json "$out/times.json" "${commands[@]}"

# Largest peak RSS over a few runs of each command, in KiB (the command split at blanks).
peak() {
  local max=0 kb
  for _ in 1 2 3 4 5; do
    kb=$(/usr/bin/time -v $1 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}')
    [ "$kb" -gt "$max" ] && max=$kb
  done
  echo "$max"
}

echo
printf '%-28s %10s %7s %10s %7s %9s\n' command "median ms" ratio "cpu ms" ratio "peak MB"
base=""
for cmd in "${commands[@]}"; do
  # hyperfine's columns: command, mean, stddev, median, user, system, ...
  read -r median cpu < <(awk -F, -v c="$cmd" 'NR > 1 && $1 == c {print $4, $5 + $6}' "$out/times.csv")
  [ -n "$base" ] || base="$median $cpu"
  awk -v c="$cmd" -v m="$median" -v u="$cpu" -v b="$base" -v kb="$(peak "$cmd")" 'BEGIN {
    split(b, z, " ")
    printf "%-28s %10.3f %6.2fx %10.3f %6.2fx %9.1f\n", c, m * 1000, m / z[1], u * 1000, u / z[2], kb / 1024
  }'
done | tee "$out/summary.txt"
echo "cpu: mean user + system time. Goal: median within 3x of /bin/true, peak under 8 MB."
echo "Results in $out/."
