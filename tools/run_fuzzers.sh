#!/bin/sh
# Runs every fuzzer (or the ones named) for SECONDS of processor time each
# (default 60), so that a busy machine does not shorten a run, starting
# from the seeds committed in tests/fuzz/seeds and the corpus earlier runs in
# the same build grew (BUILD_DIR/fuzz-corpus), and prints for each how long it ran, how many
# inputs it ran and at what rate, and the coverage it reached (edges, and
# libFuzzer's finer features). A fuzzer that crashes, or finds an input that
# breaks one of its checks, fails the run; the input is kept beside the log.
#
#   tools/run_fuzzers.sh [SECONDS] [BUILD_DIR] [FUZZER...]   (BUILD_DIR default: build-fuzz)
#
# Runs for different fuzzers may go side by side, one a core: each keeps its
# log and findings in BUILD_DIR/fuzz-runs/FUZZER.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${2:-build-fuzz}
[ $# -gt 2 ] && shift 2 || set --
case $build in /*) ;; *) build=$root/$build ;; esac
# Each with the longest input worth trying: one byte past the largest the
# program takes where there is one (a picture holds 4100 bytes, a screen
# 4000), a few reads' worth of terminal input, images big enough for many
# chunks and scans. Inputs may reach that length from the start
# (-len_control=0) instead of growing towards it over hours.
fuzzers="picture-file-fuzz:4101 demo-playback-fuzz:4096 key-script-fuzz:4096 screen-image-fuzz:4001
terminal-input-fuzz:16384 window-stream-fuzz:8192 put-convert-fuzz:65536 image-source-fuzz:65536"

# Libraries that keep memory for the life of the process are no finding.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}"

work=$build/fuzz-runs
failed=0
hz=$(getconf CLK_TCK)
# Processor seconds of a process and the children it waited for.
processor_seconds() {
  awk -v hz="$hz" '{ print int(($14 + $15 + $16 + $17) / hz) }' "/proc/$1/stat" 2>/dev/null || echo 0
}

printf '%-20s %8s %8s %10s %10s %8s %8s  %s\n' fuzzer cpu-s wall-s inputs inputs/s edges features result
for entry in $fuzzers; do
  fuzzer=${entry%%:*}
  max_len=${entry#*:}
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$fuzzer"; then continue; fi
  binary=$build/tests/fuzz/$fuzzer
  if [ ! -x "$binary" ]; then
    printf '%-20s not built\n' "$fuzzer"
    failed=1
    continue
  fi
  corpus=$build/fuzz-corpus/$fuzzer
  rm -rf "${work:?}/$fuzzer"
  mkdir -p "$corpus" "$work/$fuzzer/tmp"
  for seeds in "$root/tests/fuzz/seeds/$fuzzer" "$build/tests/fuzz/seeds/$fuzzer"; do
    [ -d "$seeds" ] && cp "$seeds"/* "$corpus"/ 2>/dev/null || true
  done
  log=$work/$fuzzer/log.txt
  start=$(date +%s)
  # The fuzzers that run the program work in a folder of their own under TMPDIR.
  # libFuzzer's own limit is wall time, a backstop here: once the processor
  # time is spent, SIGUSR1 asks it to stop, which it does cleanly, with its
  # final figures.
  TMPDIR=$work/$fuzzer/tmp "$binary" -max_total_time=$((seconds * 4 + 60)) -max_len="$max_len" \
    -len_control=0 -print_final_stats=1 -timeout=30 -artifact_prefix="$work/$fuzzer/" \
    "$corpus" >"$log" 2>&1 &
  pid=$!
  cpu=0
  while kill -0 "$pid" 2>/dev/null; do
    cpu=$(processor_seconds "$pid")
    if [ "$cpu" -ge "$seconds" ]; then
      kill -USR1 "$pid" 2>/dev/null || true
      break
    fi
    sleep 1
  done
  if wait "$pid"; then
    result=clean
  else
    result="FAILED (see $log)"
    failed=1
  fi
  ran=$(( $(date +%s) - start ))
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  printf '%-20s %8s %8s %10s %10s %8s %8s  %s\n' "$fuzzer" "$cpu" "$ran" "${inputs:--}" "${rate:--}" \
    "${edges:--}" "${features:--}" "$result"
done
exit $failed
