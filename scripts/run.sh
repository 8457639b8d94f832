#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window program.
# Without a display it shows title-scramble on the example titles instead
# and saves a screenshot of the window taken on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD_DIR=build scripts/build.sh >/dev/null

echo "Example titles:"
iconv -f CP936 -t UTF-8 examples/titles.txt | sed 's/^/  /'
echo "Scrambled (level 2, start 1):"
build/bin/title-scramble examples/titles.txt | iconv -f CP936 -t UTF-8 | tr -d '\r' | sed 's/^/  /'

if [[ ! -x build/bin/title-scrambler ]]; then
  exit 0
fi
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec build/bin/title-scrambler
fi
echo "No display: saving a screenshot of the window from a virtual display instead."
scripts/deps.sh --all >/dev/null
scripts/screenshot.sh build/bin/title-scrambler build/window.png
echo "Saved build/window.png"
