#!/usr/bin/env bash
# Starts the window program on a virtual X display (Xvfb, 96 dpi), waits
# until its window is on screen and painted, and saves a picture of the
# window as a user sees it.
#
#   scripts/screenshot.sh [program] [output.png]
#
# Defaults: build/bin/title-scrambler and docs/window.png.
# Needs: xvfb, x11-utils (xwininfo), imagemagick (import), and Qt's X11
# platform plugin (qt6-qpa-plugins).
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build/bin/title-scrambler}
output=${2:-docs/window.png}

for tool in Xvfb xwininfo import; do
  if ! command -v "$tool" >/dev/null; then
    echo "screenshot: $tool is missing (apt-get install xvfb x11-utils imagemagick)" >&2
    exit 1
  fi
done
if [[ ! -x $program ]]; then
  echo "screenshot: $program is not built" >&2
  exit 1
fi

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1600x900x24 -dpi 96 -nolisten tcp \
  3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
if [[ ! -s $work/display ]]; then
  echo "screenshot: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
app_pid=$!

# The window is found by its class, which is the program's name.
class=$(basename "$program")
window=
for _ in $(seq 150); do
  window=$(xwininfo -root -tree 2>/dev/null |
    awk -v c="(\"$class\" " 'index($0, c) && / [0-9]+x[0-9]+\+/ { print $1; exit }')
  [[ -n $window ]] && break
  if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "screenshot: $program ended early:" >&2
    cat "$work/app.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [[ -z $window ]]; then
  echo "screenshot: no window of $class appeared" >&2
  exit 1
fi
sleep 1  # let the first paint finish

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "screenshot: saved $output ($(xwininfo -id "$window" | awk '/Width|Height/ { printf "%s ", $2 }'))"
