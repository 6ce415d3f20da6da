#!/bin/sh
# Installs the page tests' npm packages as package-lock.json pins them, once
# per lock file, into the build's folder. With no built page there is
# nothing to test, and nothing is installed.
#
#   tests/web/install.sh SOURCE_DIR INSTALL_DIR WEB_DIR
set -eu
source=$1
target=$2
web=$3
if [ ! -f "$web/index.html" ]; then
  echo "no built page in $web (make web builds it): the page tests will be skipped"
  exit 0
fi
mkdir -p "$target"
if [ -d "$target/node_modules" ] && cmp -s "$source/package-lock.json" "$target/installed-lock.json"; then
  exit 0
fi
cp "$source/package.json" "$source/package-lock.json" "$target/"
cd "$target"
# No install scripts: nothing may fetch a browser of its own.
npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
cp package-lock.json installed-lock.json
