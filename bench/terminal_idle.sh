#!/bin/sh
# CPU the program uses while it waits ten seconds for a key, in a real xterm
# (sixel, on a virtual X server) with each way of showing the picture:
# --graphics=frame (the whole screen as pixels), sixel (the picture's cells),
# and symbols; and in kitty with its own graphics. Goal: at most 0.1% of one
# core in every mode.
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
# Starts the program with --graphics=GRAPHICS in the terminal command given,
# waits out the opening animation, and prints the share of one core it takes
# over ten seconds.
idle_share() {
  label=$1 graphics=$2
  shift 2
  rm -f pid
  "$@" sh -c 'echo $$ > pid; exec "$@"' sh "$binary" --display=terminal --graphics="$graphics" \
    TEST_FT.PUT >/dev/null 2>&1 &
  terminal=$!
  for _ in $(seq 200); do [ -s pid ] && break; sleep 0.05; done
  if [ ! -s pid ]; then
    kill "$terminal" 2>/dev/null || true
    printf '%-18s %12s\n' "$label" "(did not start)"
    return
  fi
  program=$(cat pid)
  sleep 3  # past the opening animation
  before=$(cpu_ns "$program")
  sleep 10
  after=$(cpu_ns "$program")
  kill "$terminal" 2>/dev/null; wait "$terminal" 2>/dev/null || true
  printf '%-18s %12s\n' "$label" "$(awk -v ns=$((after - before)) 'BEGIN { printf "%.3f", ns / 1e9 / 10 * 100 }')"
}

printf '%-18s %12s\n' graphics "idle CPU %"
for mode in frame sixel symbols; do
  idle_share "$mode (xterm)" "$mode" xterm -ti vt340 -fa Monospace -fs 10 -geometry 100x30 -e
done
if command -v kitty >/dev/null; then
  # kitty draws with OpenGL: Mesa's software renderer on the virtual server.
  idle_share "kitty (kitty)" kitty env LIBGL_ALWAYS_SOFTWARE=1 kitty --config=NONE \
    -o font_size=10 -o initial_window_width=100c -o initial_window_height=30c \
    -o remember_window_size=no
fi
