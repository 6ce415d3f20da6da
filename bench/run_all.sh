#!/bin/sh
# Every benchmark in one go, each under a heading: the figures the README
# quotes, beside their peers' where a peer does the same job. A benchmark
# that cannot run here (a tool missing) says why, and the rest go on.
#
#   bench/run_all.sh [BUILD_DIR [WEB_DIR]]   (defaults: build, build-web)
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
web=${2:-build-web}
case $build in /*) ;; *) build=$root/$build ;; esac
case $web in /*) ;; *) web=$root/$web ;; esac
failed=""

run() {  # title, command...
  title=$1
  shift
  printf '\n== %s\n' "$title"
  "$@" || failed="$failed
  $title"
}

for program in render_bench zoom_time_bench sound_recording_bench put_convert_bench put_convert_quality_bench \
    symbol_tone_bench terminal_symbols_bench; do
  run "$program" "$build/bench/$program"
done
run "captures and start-up" sh "$root/bench/capture_speed.sh" "$build"
run "put-convert: start-up and a small image" sh "$root/bench/convert_start.sh" "$build"
run "key scripts of any length" sh "$root/bench/key_script_length.sh" "$build"
run "key to screen" python3 "$root/bench/key_latency.py" "$build"
run "the window: first frame, idle, memory" sh "$root/bench/window_idle.sh" "$build"
run "a terminal run" sh "$root/bench/terminal_run.sh" "$build"
run "a terminal idle" sh "$root/bench/terminal_idle.sh" "$build"
run "a whole terminal repaint" sh "$root/bench/terminal_repaint.sh" "$build"
run "the web page" sh "$root/bench/web_page.sh" "$web" "$build"

if [ -n "$failed" ]; then
  printf '\nThese did not finish:%s\n' "$failed"
  exit 1
fi
