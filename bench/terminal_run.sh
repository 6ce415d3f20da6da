#!/bin/sh
# The terminal frontend in a real terminal (tmux): bytes written to the
# terminal for a whole run, CPU used while the program waits ten seconds for
# a key. How well symbols draw picture cells is bench/symbol_tone_bench's.
#
#   bench/terminal_run.sh [BUILD_DIR]      (default: build)
set -eu

. "$(dirname "$0")/common.sh"
use_build "${1:-}"
need_tools tmux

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
