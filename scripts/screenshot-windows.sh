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
# leaves the panes empty. SCREEN=WxH sets the virtual screen (default
# 1600x900), DPI the system's DPI (the prefix's LogPixels, default 96; put
# back to 96 afterwards): SCREEN=1366x768 DPI=144 is a laptop at 150 %.
# Needs: wine, xvfb, x11-utils (xwininfo), imagemagick (import), xdotool,
# xclip.
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build-windows/bin/title-scrambler.exe}
output=${2:-docs/window-windows.png}
titles=examples/titles.txt

source scripts/lib/xvfb.sh
xvfb_name=screenshot-windows
xvfb_need_tools wine Xvfb xwininfo import xdotool xclip iconv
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
app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  xvfb_stop
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
}
xvfb_start "${SCREEN:-1600x900}" "$work"
# On the display: wine's desktop takes the screen's size when it starts.
dpi=${DPI:-96}
if ((dpi != 96)); then
  set_dpi "$dpi"
  trap 'set_dpi 96; cleanup' EXIT
fi

wine "$program" >"$work/app.log" 2>&1 &
app_pid=$!

# wine names the X window's class after the program file.
xvfb_find_window "$program" "\"$(basename "$program")\"" 300 "$app_pid" "$work/app.log" caseless
sleep 2  # let the first paint finish

read -r width height < <(xwininfo -id "$window" |
  awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
echo "screenshot-windows: the window is ${width}x$height"

if [[ -z ${EMPTY:-} ]]; then
  xvfb_scramble_titles "$window" "$width" "$height" "$titles" 0.5 1 2
fi

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "screenshot-windows: saved $output"
