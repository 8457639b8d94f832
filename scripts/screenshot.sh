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

for tool in Xvfb xwininfo import xdotool xclip iconv; do
  if ! command -v "$tool" >/dev/null; then
    echo "screenshot: $tool is missing (scripts/deps.sh --all installs it)" >&2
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
Xvfb -displayfd 3 -screen 0 "${screen}x24" -dpi 96 -nolisten tcp \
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

# The window's place and size: where the frame's corner is, and the client.
read -r x y width height < <(xwininfo -id "$window" |
  awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
       /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
echo "screenshot: the window opens at $x,$y, ${width}x$height, on a ${screen} screen"

if [[ -z ${EMPTY:-} ]]; then
  # Paste the example titles into the left pane, then press the scramble
  # button ("打乱标题", 584,7 147x25 in the bottom strip of height 41).
  iconv -f CP936 -t UTF-8 "$titles" | xclip -selection clipboard -i 2>/dev/null
  xdotool mousemove --window "$window" 200 150 click 1
  sleep 0.3
  xdotool key --window "$window" ctrl+v
  sleep 0.5
  xdotool mousemove --window "$window" $((584 + 73)) $((height - 41 + 7 + 12)) click 1
  sleep 1
  xdotool mousemove --window "$window" $((width - 5)) $((height - 5))  # the pointer out of the way
  sleep 0.5
fi

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "screenshot: saved $output ($(xwininfo -id "$window" | awk '/Width|Height/ { printf "%s ", $2 }'))"
