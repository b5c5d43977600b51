#!/usr/bin/env bash
# Listing benchmark: the bare fetch of a large listing answer (curl) side by side with the
# skyherd listings of the same answer, in one hyperfine run, then the peak memory of each
# listing under /usr/bin/time -v.
#
#   bench/listing/run.sh [path/to/skyherd]
#
# Builds the program (Release, as scripts/build does) and the stand-in service in build-bench/.
# The stand-in answers GET /api/v3/projects with PROJECTS projects (50,000 by default) and the
# cluster listing with CLUSTERS clusters (10,000). Results go to build-bench/bench-listing/.
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/lib.sh
PROJECTS=${PROJECTS:-50000}
CLUSTERS=${CLUSTERS:-10000}
RUNS=${RUNS:-10}
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYHERD_BENCH=ON >/dev/null
cmake --build build-bench --target skyherd listing_serve
bin=$(realpath "${1:-build-bench/skyherd}")
out=build-bench/bench-listing
mkdir -p "$out"
home=$(mktemp -d)
coproc SERVE { build-bench/bench/listing/listing_serve "$PROJECTS" "$CLUSTERS"; }
trap 'exec {SERVE[1]}>&-; wait; rm -rf "$home"' EXIT
read -r port ca <&"${SERVE[0]}"
export APPDATA=$home
service_login "$bin" "$port" "$ca" key-bench
project=$("$bin" project show -o json | sed -n 's/.*"projectId": "\(.*\)".*/\1/p' | awk "NR == 1")
# The cluster listings run with a credential that sees one project (see serve.cpp).
clusterHome=$home/clusters
mkdir -p "$clusterHome"
APPDATA=$clusterHome service_login "$bin" "$port" "$ca" key-clusters

url=https://127.0.0.1:$port/api/v3
fetch="curl -sS --fail --cacert $ca -H x-access-key:key-bench -o /dev/null $url/projects"
fetchClusters="curl -sS --fail --cacert $ca -H x-access-key:key-bench -o /dev/null $url/projects/$project/clusters"
cmds=("$fetch" "$bin project show -o json" "$bin project show -o yaml" "$bin project show")
names=("curl (projects)" "project show -o json" "project show -o yaml" "project show (table)")
# The cluster listing joins in once the program has it.
if "$bin" cluster show --help 2>&1 | grep -q "cluster show"; then
  cmds+=("$fetchClusters" "env APPDATA=$clusterHome $bin cluster show -P project-0 -o json"
    "env APPDATA=$clusterHome $bin cluster show -P project-0")
  names+=("curl (clusters)" "cluster show -o json" "cluster show (table)")
fi
args=()
for i in "${!cmds[@]}"; do args+=(-n "${names[$i]}" "${cmds[$i]}"); done
hyperfine -N -w 2 -r "$RUNS" --export-markdown "$out/hyperfine.md" --export-json "$out/hyperfine.json" "${args[@]}"

echo "answer sizes:"
curl -sS --cacert "$ca" -H x-access-key:key-bench "$url/projects" | wc -c | sed 's/^/  projects: /'
curl -sS --cacert "$ca" -H x-access-key:key-bench "$url/projects/$project/clusters" | wc -c | sed 's/^/  clusters: /'
echo "peak RSS (largest of three runs):"
for i in "${!cmds[@]}"; do
  printf '  %-24s %8.1f MB\n' "${names[$i]}" "$(peak_mb "${cmds[$i]}")"
done
