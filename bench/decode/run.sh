#!/usr/bin/env bash
# Builds the decode benchmark optimised (no sanitizers) in build-bench/ and runs it: the timings
# side by side, then each path alone under /usr/bin/time -v for its peak memory.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYHERD_BENCH=ON >/dev/null
cmake --build build-bench --target decode_bench
bin=build-bench/bench/decode/decode_bench
"$bin" all "$@"
for mode in plain models; do
  /usr/bin/time -v "$bin" "$mode" "$@" 2> build-bench/decode_bench_$mode.time
  grep -E "Maximum resident set size" build-bench/decode_bench_$mode.time | sed "s/^\s*/  $mode: /"
done
