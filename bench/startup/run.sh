#!/usr/bin/env bash
# Start-up benchmark: times `skyherd --version` and `skyherd --help` against /bin/true in one
# hyperfine run, counts the page faults and the task clock of each with `perf stat` (averaged
# over PERF_RUNS runs; /usr/bin/time's minor faults when perf is missing), takes the peak memory
# of each under /usr/bin/time -v and prints the ratios.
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

# Page faults and task clock (ms) of a command (split at blanks), each the mean over the runs.
counts() {
  if command -v perf >/dev/null && perf stat -e page-faults true >/dev/null 2>&1; then
    perf stat -x, -r "${PERF_RUNS:-200}" -e page-faults,task-clock $1 2>&1 >/dev/null |
      awk -F, '$3 == "page-faults" {f = $1} $3 == "task-clock" {t = $1} END {print f, t}'
  else
    local faults=0 n=50
    for _ in $(seq $n); do
      faults=$((faults + $(/usr/bin/time -f %R $1 2>&1 >/dev/null | tail -n1)))
    done
    echo "$((faults / n)) nan"
  fi
}

echo
printf '%-28s %10s %7s %10s %7s %8s %7s %9s %7s %9s\n' command "median ms" ratio "cpu ms" ratio faults ratio "task ms" ratio \
  "peak MB"
base=""
for cmd in "${commands[@]}"; do
  # hyperfine's columns: command, mean, stddev, median, user, system, ...
  read -r median cpu < <(awk -F, -v c="$cmd" 'NR > 1 && $1 == c {print $4, $5 + $6}' "$out/times.csv")
  read -r faults task < <(counts "$cmd")
  [ -n "$base" ] || base="$median $cpu $faults $task"
  awk -v c="$cmd" -v m="$median" -v u="$cpu" -v f="$faults" -v t="$task" -v b="$base" -v kb="$(peak "$cmd")" 'BEGIN {
    split(b, z, " ")
    printf "%-28s %10.3f %6.2fx %10.3f %6.2fx %8d %6.2fx %9.3f %6.2fx %9.1f\n", c, m * 1000, m / z[1], u * 1000,
           u / z[2], f, f / z[3], t, t / z[4], kb / 1024
  }'
done | tee "$out/summary.txt"
echo "cpu: mean user + system time; faults and task ms: perf stat's page faults and task clock."
echo "Goals: median, faults and task clock within 3x of /bin/true, peak under 8 MB."
echo "Results in $out/."
