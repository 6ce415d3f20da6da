#!/bin/sh
# The window frontend on a virtual X server: the time from start to the first
# frame in the window (goal: at most 150 ms), the renderer it chose, its peak
# memory (goal: at most 40 MB), and the CPU the program uses while it waits
# ten seconds for a key (goal: under 1% of one core).
#
#   bench/window_idle.sh [BUILD_DIR [PICTURE-TEST OPTIONS...]]   (default: build)
set -eu

. "$(dirname "$0")/common.sh"
use_build "${1:-}"
[ $# -gt 0 ] && shift
need_tools Xvfb xdotool

work=$(mktemp -d)
xvfb=
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp "$root/samples/TEST_FT.PUT" "$work/"
cd "$work"

start_xvfb 1024x768x24

# Seen from outside as well: when the X server first shows the program's
# drawing at the centre of the screen, the time a person sees it.
watcher=
if cc -O2 "$root/bench/first_content.c" -lX11 -o first_content 2>/dev/null; then
  ./first_content 100 >seen.txt &
  watcher=$!
  for _ in $(seq 100); do grep -q ready seen.txt && break; sleep 0.02; done
fi

started=$(date +%s.%N)
PT_TRACE_PRESENT=1 SDL_AUDIODRIVER=dummy "$binary" --display=window "$@" TEST_FT.PUT \
  2>stderr.txt &
program=$!
for _ in $(seq 100); do
  grep -q "first frame shown" stderr.txt 2>/dev/null && break
  sleep 0.05
done
shown=$(sed -n 's/.*first frame shown at //p' stderr.txt)
[ -n "$shown" ] || { echo "no frame was shown" >&2; cat stderr.txt >&2; exit 1; }
echo "first frame: $(awk "BEGIN { printf \"%.0f\", ($shown - $started) * 1000 }") ms after start (goal: at most 150)"
for _ in $(seq 100); do
  grep -q "first content shown" stderr.txt 2>/dev/null && break
  sleep 0.05
done
if [ -n "$watcher" ] && wait "$watcher"; then
  seen=$(sed -n 2p seen.txt)
  echo "first frame with content on the X server: $(awk "BEGIN { printf \"%.0f\", ($seen - $started) * 1000 }") ms after start (goal: at most 60)"
fi
content=$(sed -n 's/.*first content shown at //p' stderr.txt)
[ -n "$content" ] &&
  echo "first frame with content, traced: $(awk "BEGIN { printf \"%.0f\", ($content - $started) * 1000 }") ms after start (goal: at most 60)"
renderer=$(sed -n 's/.*renderer: //p' stderr.txt)
[ -n "$renderer" ] && echo "renderer: $renderer"

# CPU of all the program's threads, in clock ticks, and in nanoseconds.
ticks() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }
nanoseconds() { cat /proc/"$program"/task/*/schedstat | awk '{ n += $1 } END { print n }'; }

sleep 3  # the frame's opening animation is over; the program waits for a key
t0=$(ticks)
n0=$(nanoseconds)
sleep 10
t1=$(ticks)
n1=$(nanoseconds)
hz=$(getconf CLK_TCK)
percent=$(awk "BEGIN { printf \"%.2f\", ($t1 - $t0) * 100 / $hz / 10 }")
precise=$(awk "BEGIN { printf \"%.3f\", ($n1 - $n0) / 10000000 / 10 }")
echo "waiting 10 s: $percent% of one core ($precise% by scheduler time)"
echo "peak memory: $(awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$program/status") MB resident (goal: at most 40)"

xdotool key Return
for _ in $(seq 100); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.05
done
if wait "$program"; then status=0; else status=$?; fi
program=
echo "exit status after Return: $status"
