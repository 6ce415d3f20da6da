#!/bin/sh
# CPU the program uses while it waits ten seconds for a key, in a real xterm
# (sixel, on a virtual X server) with each way of showing the picture:
# --graphics=frame (the whole screen as pixels), sixel (the picture's cells),
# and symbols. Goal: at most 0.1% of one core in every mode.
#
#   bench/terminal_idle.sh [BUILD_DIR]   (default: build)
set -eu

. "$(dirname "$0")/common.sh"
use_build "${1:-}"
need_tools Xvfb xterm

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp "$root/samples/TEST_FT.PUT" "$work/"
cd "$work"

start_xvfb 1280x1024x24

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
