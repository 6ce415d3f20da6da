#!/bin/sh
# How fast captures and start-up are, side by side with a peer that turns the
# same 4000-byte screen into a PNG (ansilove, installed here when missing) and
# with a hello-world built here:
#   - a whole process that draws a saved screen to PNG,
#   - one {shot} inside a run (100 shots, less the same run without them),
#   - --version against hello-worlds in C and in C++ (which loads the shared
#     C++ runtime, as the program does).
# Rendering against a memcpy of the frame is in render_bench.
#
#   bench/capture_speed.sh [BUILD_DIR]   (default: build)
set -eu

. "$(dirname "$0")/common.sh"
use_build "${1:-}"
runs=50

if ! command -v ansilove >/dev/null; then
  sudo=$([ "$(id -u)" = 0 ] || echo sudo)
  $sudo apt-get install -y -qq ansilove >/dev/null 2>&1 || echo "(ansilove could not be installed: no peer figures)"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$binary" --display=none --keys='{dump:screen.bin}{Esc}' "$root/samples/TEST_FT.PUT" >/dev/null
printf 'int main(void) { return 0; }\n' > hello.c
cc -O2 -o hello hello.c
printf '#include <iostream>\nint main() { std::cout << "hello\\n"; }\n' > hello.cpp
c++ -O2 -o hello-cpp hello.cpp

# Milliseconds per run of the command, over $runs runs.
per_run() {
  start=$(date +%s%N)
  i=0
  while [ $i -lt $runs ]; do "$@" >/dev/null 2>&1; i=$((i + 1)); done
  end=$(date +%s%N)
  echo "scale=2; ($end - $start) / $runs / 1000000" | bc
}

shots=""
i=0
while [ $i -lt 100 ]; do shots="$shots{shot:s$i.png}"; i=$((i + 1)); done
one_run() { "$binary" --display=none --screen=screen.bin --keys="$1{Esc}" X.PUT; }
with_shots=$(runs=5 per_run one_run "$shots")
without=$(runs=5 per_run one_run "")
in_run=$(echo "scale=3; ($with_shots - $without) / 100" | bc)

ours=$(per_run "$binary" --display=none --screen=screen.bin --keys='{shot:x.png}{Esc}' X.PUT)
# Start-up times are a millisecond or two: measured turn about, round after
# round, by a small timer of our own, so a busy spell of the machine weighs
# on all three alike.
cc -O2 -o start_time "$root/bench/start_time.c"
set -- $(./start_time 300 "$binary --version" ./hello ./hello-cpp)
version=$1 hello=$2 hello_cpp=$3
printf '%-44s %10s\n' "figure" "ms"
printf '%-44s %10s\n' "screen to PNG, whole process (ours)" "$ours"
if command -v ansilove >/dev/null; then
  peer=$(per_run ansilove -q -b 9 -c 80 -o peer.png screen.bin)
  printf '%-44s %10s\n' "screen to PNG, whole process (ansilove)" "$peer"
  printf '%-44s %10s\n' "  ours / ansilove (goal <= 0.5)" "$(echo "scale=2; $ours / $peer" | bc)"
  printf '%-44s %10s\n' "  one {shot} in a run / ansilove (goal <= 0.08)" "$(echo "scale=3; $in_run / $peer" | bc)"
fi
printf '%-44s %10s\n' "one {shot} inside a run" "$in_run"
printf '%-44s %10s\n' "--version" "$version"
printf '%-44s %10s\n' "hello-world in C" "$hello"
printf '%-44s %10s\n' "hello-world in C++ (iostream)" "$hello_cpp"
printf '%-44s %10s\n' "  --version less C hello-world (goal <= 1)" "$(echo "scale=2; $version - $hello" | bc)"
printf '%-44s %10s\n' "  --version less C++ hello-world" "$(echo "scale=2; $version - $hello_cpp" | bc)"
printf '%-44s %10s\n' "PNG size of a shot, bytes" "$(wc -c < x.png)"
