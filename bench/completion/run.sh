#!/usr/bin/env bash
# Completion benchmark: one Tab that ends in a single match, in bash, zsh and fish at a terminal,
# with PROJECTS project names (20,000 by default) from the stand-in service of the listing
# benchmark:
#
#   bench/completion/run.sh [path/to/skyherd]
#
# Each shell starts with the completion script that the program prints (zsh with compinit), at a
# pseudo-terminal (tab.zsh), and runs "skyherd cluster show --project project-<PROJECTS-1>" with
# a Tab before Enter, then without; the difference of the two is what the Tab costs. The program
# itself answering the same completion request runs beside them. bash also completes the same
# word at the end of a line of LONG characters (5,000 by default: a long --name before it), with
# and without the Tab. One hyperfine run (-N, 1 warm-up
# run, RUNS runs, 10 by default); builds build-bench/skyherd (Release) and the stand-in first.
# Results go to build-bench/bench-completion/.
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/lib.sh
PROJECTS=${PROJECTS:-20000}
RUNS=${RUNS:-10}
LONG=${LONG:-5000}
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYHERD_BENCH=ON >/dev/null
cmake --build build-bench --target skyherd listing_serve
bin=$(realpath "${1:-build-bench/skyherd}")
out=$(realpath -m build-bench/bench-completion)
mkdir -p "$out"
home=$(mktemp -d)
coproc SERVE { build-bench/bench/listing/listing_serve "$PROJECTS" 0; }
trap 'exec {SERVE[1]}>&-; wait; rm -rf "$home"' EXIT
read -r port ca <&"${SERVE[0]}"
export APPDATA=$home/app HOME=$home TERM=xterm LC_ALL=C.UTF-8
mkdir -p "$APPDATA"
service_login "$bin" "$port" "$ca" key-bench
export PATH=$(dirname "$bin"):$PATH

cat >"$home/rc.bash" <<'RC'
PS1='<ready>'
unset HISTFILE
source <(skyherd completion bash)
skyherd() {
  if [[ $1 == __complete* ]]; then command skyherd "$@"; printf '<asked>' >/dev/tty; return; fi
  printf '<ran>'
}
RC
cat >"$home/.zshrc" <<'RC'
PS1='<ready>'
autoload -U compinit && compinit -u -D
source <(skyherd completion zsh)
skyherd() {
  if [[ $1 == __complete* ]]; then command skyherd "$@"; printf '<asked>' >/dev/tty; return; fi
  printf '<ran>'
}
RC
cat >"$home/rc.fish" <<'RC'
function fish_prompt; printf '<ready>'; end
function fish_greeting; end
skyherd completion fish | source
function skyherd
  if string match -q -- '__complete*' $argv[1]; command skyherd $argv; printf '<asked>' >/dev/tty; return; end
  printf '<ran>'
end
RC

word=project-$((PROJECTS - 1))
line="skyherd cluster show --project $word"
long="skyherd cluster show --name $(printf "%0$((LONG - ${#line} - 8))d" 0) --project $word"
args=(-n "program alone" "$bin __complete cluster show --project $word")
for shell in bash zsh fish; do
  for mode in notab tab; do
    args+=(-n "$shell $mode" "zsh -f bench/completion/tab.zsh $home $shell $mode '$line'")
  done
done
for mode in notab tab; do
  args+=(-n "bash $mode long" "zsh -f bench/completion/tab.zsh $home bash $mode '$long'")
done
hyperfine -N -w 1 -r "$RUNS" --export-csv "$out/hyperfine.csv" --export-markdown "$out/hyperfine.md" "${args[@]}"

echo "one Tab at $PROJECTS names (mean with the Tab less mean without):"
awk -F, -v long="$LONG" 'NR > 1 { mean[$1] = $2 }
  END { for (s = 1; s <= 3; s++) { shell = s == 1 ? "bash" : s == 2 ? "zsh" : "fish"
          printf "  %-5s %8.1f ms\n", shell, 1000 * (mean[shell " tab"] - mean[shell " notab"]) }
        printf "  bash, a line of %d characters: %.1f ms\n", long,
          1000 * (mean["bash tab long"] - mean["bash notab long"])
        printf "  (the program alone: %.1f ms)\n", 1000 * mean["program alone"] }' "$out/hyperfine.csv"
