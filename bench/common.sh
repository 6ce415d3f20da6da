# What the benchmark scripts share; sourced by them, after `set -eu`.

root=$(cd "$(dirname "$0")/.." && pwd)

# The build folder named by $1 (default: build), made absolute, and the
# program in it, which must be built.
use_build() {
  build=${1:-build}
  case $build in /*) ;; *) build=$root/$build ;; esac
  binary=$build/picture-test
  [ -x "$binary" ] || { echo "no $binary: build first" >&2; exit 1; }
}

# Each tool named must be installed.
need_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
  done
}

# A virtual X server of the given screen size, in the current folder; its pid
# in $xvfb for the caller's cleanup, its display in DISPLAY. Xvfb names the
# display it found free once it takes clients.
start_xvfb() {
  mkfifo display.fifo
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>display.fifo 2>xvfb.log &
  xvfb=$!
  read -r number <display.fifo || true
  [ -n "$number" ] || { echo "Xvfb did not start" >&2; cat xvfb.log >&2; exit 1; }
  export DISPLAY=":$number"
}
