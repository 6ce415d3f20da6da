#!/bin/sh
# The web page in headless chromium, served from localhost: the time from
# opening it to its first frame on the screen (goal: within 1 s), what it
# downloads, raw and compressed (goal: at most 2 MB compressed), and the CPU
# it uses while the program waits for a key (goal: none to speak of).
#
#   bench/web_page.sh [WEB_DIR [BUILD_DIR]]   (defaults: build-web, build)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
web=${1:-build-web}
build=${2:-build}
case $web in /*) ;; *) web=$root/$web ;; esac
case $build in /*) ;; *) build=$root/$build ;; esac
[ -f "$web/index.html" ] || { echo "no page in $web: make web first" >&2; exit 1; }
packages=$build/tests/web/packages
sh "$root/tests/web/install.sh" "$root/tests/web" "$packages" "$web"
NODE_PATH=$packages/node_modules PT_WEB_DIR=$web exec node "$root/bench/web_page.cjs"
