#!/usr/bin/env bash
# Starts the window program on a virtual X display (Xvfb, 96 dpi), pastes
# the example titles into its left pane, presses the scramble button as a
# user would, and saves a picture of the window with titles in both panes.
#
#   scripts/screenshot.sh [program] [output.png]
#
# Defaults: build/bin/title-scrambler and docs/window.png. SCREEN=WxH sets
# the virtual screen (default 1600x900; e.g. SCREEN=1024x600 shows where
# the window opens on a small screen). EMPTY=1 leaves the panes empty.
# Needs: xvfb, x11-utils (xwininfo), imagemagick (import), xdotool, xclip,
# and Qt's X11 platform plugin (qt6-qpa-plugins).
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build/bin/title-scrambler}
output=${2:-docs/window.png}
screen=${SCREEN:-1600x900}
titles=examples/titles.txt

source scripts/lib/xvfb.sh
xvfb_name=screenshot
xvfb_need_tools Xvfb xwininfo import xdotool xclip iconv
if [[ ! -x $program ]]; then
  echo "screenshot: $program is not built" >&2
  exit 1
fi

work=$(mktemp -d)
app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  xvfb_stop
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

xvfb_start "$screen" "$work"

QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
app_pid=$!

# The window is found by its class, which is the program's name.
xvfb_find_window "$program" "(\"$(basename "$program")\" " 150 "$app_pid" "$work/app.log"
sleep 1  # let the first paint finish

# The window's place and size: where the frame's corner is, and the client.
read -r x y width height < <(xwininfo -id "$window" |
  awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
       /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
echo "screenshot: the window opens at $x,$y, ${width}x$height, on a ${screen} screen"

if [[ -z ${EMPTY:-} ]]; then
  xvfb_scramble_titles "$window" "$width" "$height" "$titles" 0.3 0.5 1
fi

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "screenshot: saved $output ($(xwininfo -id "$window" | awk '/Width|Height/ { printf "%s ", $2 }'))"
