#!/bin/sh
# CPU the program uses while it waits ten seconds for a key, in a real xterm
# (sixel, on a virtual X server) with each way of showing the picture:
# --graphics=frame (the whole screen as pixels), sixel (the picture's cells),
# and symbols. Goal: at most 0.1% of one core in every mode.
#
#   bench/terminal_idle.sh [BUILD_DIR]   (default: build)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
binary=$build/picture-test
[ -x "$binary" ] || { echo "no $binary: build first" >&2; exit 1; }
for tool in Xvfb xterm; do
  command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp "$root/samples/TEST_FT.PUT" "$work/"
cd "$work"

mkfifo display.fifo
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.fifo 2>xvfb.log &
xvfb=$!
read -r number <display.fifo || true
[ -n "$number" ] || { echo "Xvfb did not start" >&2; cat xvfb.log >&2; exit 1; }
export DISPLAY=":$number"

# Nanoseconds on a CPU: finer than the clock ticks of /proc/PID/stat.
cpu_ns() { cut -d' ' -f1 "/proc/$1/schedstat"; }
printf '%-10s %12s\n' graphics "idle CPU %"
for mode in frame sixel symbols; do
  rm -f pid
  xterm -ti vt340 -fa Monospace -fs 10 -geometry 100x30 \
    -e sh -c 'echo $$ > pid; exec "$@"' sh "$binary" --display=terminal --graphics=$mode TEST_FT.PUT &
  terminal=$!
  for _ in $(seq 100); do [ -s pid ] && break; sleep 0.05; done
  program=$(cat pid)
  sleep 3  # past the opening animation
  before=$(cpu_ns "$program")
  sleep 10
  after=$(cpu_ns "$program")
  kill "$terminal" 2>/dev/null; wait "$terminal" 2>/dev/null || true
  printf '%-10s %12s\n' "$mode" "$(awk -v ns=$((after - before)) 'BEGIN { printf "%.3f", ns / 1e9 / 10 * 100 }')"
done
