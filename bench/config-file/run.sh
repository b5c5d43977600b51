#!/usr/bin/env bash
# Configuration-file benchmark: `skyherd cluster create -F FILE --yes` against the stand-in
# service for the worst shapes of file within the size limit (4 MiB), side by side with a plain
# file, in one hyperfine run; then the peak memory of each under /usr/bin/time -v.
#
#   bench/config-file/run.sh [path/to/skyherd]
#
# Each file is a valid cluster configuration, then keys the record does not have holding the
# shape (the list below). Builds the program (Release) and the stand-in in build-bench/; the
# files and the results go to build-bench/bench-config-file/. The program's answer to each file
# is printed first: a file read is a cluster created, a refusal names the limit.
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/lib.sh
RUNS=${RUNS:-10}
limit=$((4 << 20))
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYHERD_BENCH=ON -DSKYHERD_STANDIN=ON >/dev/null
cmake --build build-bench --target skyherd skyherd_standin
bin=$(realpath "${1:-build-bench/skyherd}")
out=build-bench/bench-config-file
rm -rf "$out"
mkdir -p "$out"
home=$(mktemp -d)
coproc STANDIN { exec build-bench/skyherd_standin --lifetime 3600; }
trap 'exec {STANDIN[1]}>&-; wait; rm -rf "$home"' EXIT
read -r port ca <&"${STANDIN[0]}"
export APPDATA=$home
service_login "$bin" "$port" "$ca" key-bench

base='clusterArchitecture: single
provider: aws
clusterName: bench-cluster
password: bench-password-2024
postgresType: postgres
postgresVersion: 16
region: us-east-1
instanceType: aws:m5.large
volumeType: gp3
networking: public
backupRetentionPeriod: 30d
'
# shape NAME AWK-STATEMENTS: the base configuration, then what the statements print; `room` is
# what is left of the size limit, `most` the most values a file may hold less the base
# configuration's and the keys'. list(n) prints a flow list of n tiny values, "[1,1,...]",
# refs(n) a key holding n references to the anchor "a", chars(n, c) n times the character c.
functions='function list(n,   i) { printf "[1"; for (i = 1; i < n; i++) printf ",1"; printf "]\n" }
  function refs(n,   i) { printf "refs: [*a"; for (i = 1; i < n; i++) printf ",*a"; printf "]\n" }
  function chars(n, c,   i) { for (i = 0; i < n; i++) printf "%s", c }'
shape() {
  { printf '%s' "$base"; awk -v room=$((limit - ${#base})) -v most="$most" "$functions BEGIN { $2 }"; } >"$out/$1.yaml"
  [ "$(stat -c %s "$out/$1.yaml")" -le "$limit" ] || { echo "$1.yaml is past the size limit" >&2; exit 1; }
}
most=99970
shape plain ''
# Refused: two million tiny values; the same list copied by 70 aliases; a list and a long text as
# long as the limits allow, copied by 70 aliases.
shape values 'printf "unused: "; list(int((room - 12) / 2))'
shape values-aliases 'printf "unused: &a "; list(int((room - 300) / 2)); refs(70)'
shape list-aliases 'printf "unused: &a "; list(most - 72); refs(70)'
shape text-aliases 'printf "unused: &a "; chars(room - 300, "x"); printf "\n"; refs(70)'
# Read: the most values, in flow and in block style, then line feeds up to the size limit; line
# feeds only; a text of characters written six times longer in JSON, under a key the record does
# not have and in a field the service is sent; a text and a list copied by aliases nearly as far
# as the caps allow, the list into a field the service is sent (in a file long enough for the
# caps to count: a shorter one may expand less).
shape most-values 'printf "unused: "; list(most); chars(room - 2 * most - 10, "\n")'
shape most-block 'printf "unused:\n"; for (i = 0; i < most; i++) printf "- 1\n"; chars(room - 4 * most - 8, "\n")'
shape line-feeds 'chars(room, "\n")'
shape escaped-text 'printf "unused: "; chars(room - 10, "<"); printf "\n"'
shape sent-text 'printf "pgConfigMap: {k: "; chars(room - 20, "<"); printf "}\n"'
shape expanded 'printf "pad: "; chars(120000, "x"); printf "\nunused: &a \""; chars(17000, "<");
  printf "\"\nlist: &b "; list(5400); refs(70); printf "pgConfigMap: {k0: *b";
  for (i = 1; i < 70; i++) printf ", k%d: *b", i; printf "}\n"'

names=(plain values values-aliases list-aliases text-aliases most-values most-block line-feeds escaped-text sent-text
  expanded)
echo "what each file gives (the first line of the output):"
for n in "${names[@]}"; do
  answer=$("$bin" cluster create -F "$out/$n.yaml" --yes 2>&1 | head -n 1) || true
  printf '  %-16s %8d bytes  %s\n' "$n" "$(stat -c %s "$out/$n.yaml")" "${answer:0:90}"
done
args=()
for n in "${names[@]}"; do args+=(-n "$n" "$bin cluster create -F $out/$n.yaml --yes"); done
hyperfine -N -i -w 1 -r "$RUNS" --export-markdown "$out/hyperfine.md" --export-json "$out/hyperfine.json" "${args[@]}"
echo "peak RSS (largest of three runs):"
for n in "${names[@]}"; do
  printf '  %-16s %8.1f MB\n' "$n" "$(peak_mb "$bin cluster create -F $out/$n.yaml --yes")"
done
