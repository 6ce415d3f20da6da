#!/bin/sh
# Key scripts of 10 thousand to a million steps, read from a file with
# --keys=@FILE: the wall time and peak memory of a whole headless run, which
# should grow in proportion to the steps. Each script holds a wait before each
# key, and a capture at the end, so every step is parsed and the player walks
# them all.
#
#   bench/key_script_length.sh [BUILD_DIR]   (default: build)
set -eu

. "$(dirname "$0")/common.sh"
use_build "${1:-}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '%-10s %10s %10s %12s %14s\n' steps "script KB" seconds "peak MB" "us per step"
for steps in 10000 100000 1000000; do
  # Half waits, half keys: {wait:1}x repeated.
  awk -v n=$((steps / 2)) 'BEGIN { for (i = 0; i < n; i++) printf "{wait:1}x"; printf "{text:end.txt}" }' \
    >script.keys
  /usr/bin/time -f '%e %M' -o time.txt "$binary" --display=none --keys=@script.keys \
    "$root/samples/SPHERE.PUT" >/dev/null
  read -r seconds kilobytes <time.txt
  printf '%-10s %10s %10s %12s %14s\n' "$steps" "$(( $(wc -c <script.keys) / 1024 ))" "$seconds" \
    "$(awk -v k="$kilobytes" 'BEGIN { printf "%.1f", k / 1024 }')" \
    "$(awk -v s="$seconds" -v n="$steps" 'BEGIN { printf "%.2f", s * 1e6 / n }')"
done
