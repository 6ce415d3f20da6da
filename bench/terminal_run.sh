#!/bin/sh
# The terminal frontend in a real terminal (tmux): bytes written to the
# terminal for a whole run, CPU used while the program waits ten seconds for
# a key, and the mean pixel error of the symbols that draw picture cells.
#
#   bench/terminal_run.sh [BUILD_DIR]      (default: build)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
binary=$build/picture-test
[ -x "$binary" ] || { echo "no $binary: build first" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }

work=$(mktemp -d)
socket="$work/tmux.sock"  # in the work folder, which goes at the end
cleanup() { tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

cp "$root/samples/TEST_FT.PUT" "$work/"
cat >"$work/run.sh" <<SCRIPT
cd "$work"
# Output is recorded from the first byte: wait for the recorder.
while [ ! -e recording ]; do sleep 0.05; done
sh -c 'echo \$\$ > pid; exec "\$@"' sh "$binary" --display=terminal
echo \$? > status
exec sleep 60
SCRIPT

tmux -S "$socket" -u new-session -d -x 100 -y 30 "env LC_ALL=C.UTF-8 TERM=screen COLORTERM=${COLORTERM:-truecolor} sh $work/run.sh"
tmux -S "$socket" pipe-pane -o "cat > $work/output"
touch "$work/recording"

wait_for() {  # file, tenths of a second
  n=0
  while [ ! -s "$1" ] && [ $n -lt "$2" ]; do sleep 0.1; n=$((n + 1)); done
  [ -s "$1" ]
}
wait_for "$work/pid" 50 || { echo "the program did not start" >&2; exit 1; }
pid=$(cat "$work/pid")
# The frame opens with a zoom; give it time to settle into the key wait.
n=0
until tmux -S "$socket" capture-pane -p | grep -q "Тест модуля"; do
  sleep 0.1; n=$((n + 1)); [ $n -lt 50 ] || { echo "no screen" >&2; exit 1; }
done
sleep 1

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(date +%s.%N)
sleep 10
after=$(ticks)
end=$(date +%s.%N)

tmux -S "$socket" send-keys Enter
wait_for "$work/status" 50 || { echo "the program did not end" >&2; exit 1; }
sleep 0.3
bytes=$(wc -c < "$work/output")

awk -v t0="$start" -v t1="$end" -v c0="$before" -v c1="$after" -v hz="$hz" 'BEGIN {
  seconds = t1 - t0
  printf "cpu while waiting for a key: %.2f%% of one core (%d ticks in %.1f s)\n", (c1 - c0) / hz / seconds * 100, c1 - c0, seconds
}'
echo "bytes written to the terminal for the whole run: $bytes (exit status $(cat "$work/status"), COLORTERM=${COLORTERM:-truecolor})"

if [ -x "$build/bench/terminal_symbols_bench" ]; then
  echo "picture cells (differing pixels of 128 per cell; best = best symbol of the same set):"
  "$build/bench/terminal_symbols_bench" --benchmark_filter=MatchPicture 2>/dev/null |
    sed -n 's/^MatchPicture.* best_px_error=\([0-9.]*\) mean_px_error=\([0-9.]*\) symbol_cells=\([0-9]*\) \([A-Z_]*\.PUT\).*/  \4: mean error \2 px over \3 symbol cells (best possible \1)/p'
fi
