#!/bin/sh
# How soon put-convert starts and finishes a small job, side by side with
# ImageMagick doing the same job and a C hello-world built here:
#   - --version (and --help, and an option refused) against `convert -version`,
#   - a 320x240 PNG made into a picture (224x140 pixels) against `convert`
#     turning it gray, scaling it to the same size and dithering it to two
#     levels the same way (error diffusion, and ordered), written as PGM:
#     its own 1-bit PBM and -monochrome writers take ten times as long.
# Measured turn about, round after round, by bench/start_time.c, so a busy
# spell of the machine weighs on all of them alike.
#
#   bench/convert_start.sh [BUILD_DIR]   (default: build)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
binary=$build/put-convert
[ -x "$binary" ] || { echo "no $binary: build first" >&2; exit 1; }
magick=$(command -v convert || true)
[ -n "$magick" ] || { echo "no ImageMagick convert here: no peer figures" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'int main(void) { return 0; }\n' > hello.c
cc -O2 -o hello hello.c
cc -O2 -o start_time "$root/bench/start_time.c"
# A photo-like image: smooth shading with grain, as RGB.
"$magick" -size 320x240 plasma:fractal -seed 7 -depth 8 -type TrueColor small.png

set -- $(./start_time 200 ./hello "$binary --version" "$magick -version" "$binary --help" \
  "$binary --dither=sideways x.png")
hello=$1 version=$2 magick_version=$3 help=$4 refusal=$5
gray="$magick small.png -colorspace Gray -resize 224x140!"
set -- $(./start_time 50 "$binary small.png OUT.PUT" "$gray -dither FloydSteinberg -colors 2 out.pgm" \
  "$binary --dither=ordered small.png OUT.PUT" "$gray -ordered-dither o8x8 out.pgm")
ours=$1 theirs=$2 ours_ordered=$3 theirs_ordered=$4

printf '%-46s %8s %8s\n' "figure (ms, mean of runs)" "ours" "peer"
printf '%-46s %8s %8s\n' "C hello-world" "" "$hello"
printf '%-46s %8s %8s\n' "--version / convert -version" "$version" "$magick_version"
printf '%-46s %8s %8s\n' "--help" "$help" ""
printf '%-46s %8s %8s\n' "a refused option" "$refusal" ""
printf '%-46s %8s %8s\n' "320x240 PNG to 1 bit, error diffusion" "$ours" "$theirs"
printf '%-46s %8s %8s\n' "320x240 PNG to 1 bit, ordered dither" "$ours_ordered" "$theirs_ordered"
printf 'goals: --version within 2 ms of hello (%s) and <= convert -version; PNG < convert\n' \
  "$(echo "$version - $hello" | bc)"
