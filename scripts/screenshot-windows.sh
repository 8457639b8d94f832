#!/usr/bin/env bash
# The Windows window's picture: starts title-scrambler.exe under wine on a
# virtual X display (Xvfb, 96 dpi), pastes the example titles into its left
# pane, presses the scramble button as a user would, and saves a picture
# of the window with titles in both panes.
#
#   scripts/screenshot-windows.sh [program.exe] [output.png]
#
# Defaults: build-windows/bin/title-scrambler.exe and docs/window-windows.png.
# Uses the wine prefix scripts/build-windows.sh sets up (build-windows/wine,
# with a Chinese face standing in for "宋体"); run that first. EMPTY=1
# leaves the panes empty.
# Needs: wine, xvfb, x11-utils (xwininfo), imagemagick (import), xdotool,
# xclip.
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build-windows/bin/title-scrambler.exe}
output=${2:-docs/window-windows.png}
titles=examples/titles.txt

for tool in wine Xvfb xwininfo import xdotool xclip iconv; do
  if ! command -v "$tool" >/dev/null; then
    echo "screenshot-windows: $tool is missing (scripts/deps.sh --all installs it)" >&2
    exit 1
  fi
done
if [[ ! -f $program ]]; then
  echo "screenshot-windows: $program is not built (scripts/build-windows.sh)" >&2
  exit 1
fi
export WINEPREFIX=$(pwd)/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [[ ! -d $WINEPREFIX ]]; then
  echo "screenshot-windows: no wine prefix at $WINEPREFIX (scripts/build-windows.sh)" >&2
  exit 1
fi

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1600x900x24 -dpi 96 -nolisten tcp 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
if [[ ! -s $work/display ]]; then
  echo "screenshot-windows: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

wine "$program" >"$work/app.log" 2>&1 &
app_pid=$!

# wine names the X window's class after the program file.
class=$(basename "$program")
window=
for _ in $(seq 300); do
  window=$(xwininfo -root -tree 2>/dev/null |
    awk -v c="\"$class\"" 'index(tolower($0), tolower(c)) && / [0-9]+x[0-9]+\+/ { print $1; exit }')
  [[ -n $window ]] && break
  if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "screenshot-windows: $program ended early:" >&2
    cat "$work/app.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [[ -z $window ]]; then
  echo "screenshot-windows: no window of $class appeared" >&2
  exit 1
fi
sleep 2  # let the first paint finish

read -r width height < <(xwininfo -id "$window" |
  awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
echo "screenshot-windows: the window is ${width}x$height"

if [[ -z ${EMPTY:-} ]]; then
  # Paste the example titles into the left pane, then press the scramble
  # button ("打乱标题", 584,7 147x25 in the bottom strip of height 41).
  iconv -f CP936 -t UTF-8 "$titles" | xclip -selection clipboard -i 2>/dev/null
  xdotool mousemove --window "$window" 200 150 click 1
  sleep 0.5
  xdotool key --window "$window" ctrl+v
  sleep 1
  xdotool mousemove --window "$window" $((584 + 73)) $((height - 41 + 7 + 12)) click 1
  sleep 2
  xdotool mousemove --window "$window" $((width - 5)) $((height - 5))  # the pointer out of the way
  sleep 0.5
fi

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "screenshot-windows: saved $output"
