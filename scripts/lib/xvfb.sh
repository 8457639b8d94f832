# A virtual X display (Xvfb) for the scripts that take pictures of the
# window, and the steps they drive it by. Sourced, not run:
#
#   source scripts/lib/xvfb.sh
#   xvfb_name=screenshot             # the name messages start with
#   xvfb_need_tools Xvfb xwininfo    # ends the script when one is missing
#   xvfb_start 1600x900 "$work"      # exports DISPLAY
#   xvfb_find_window ...             # sets window
#   ...                              # xvfb_stop in the caller's clean-up
#
# Each function prints what went wrong and ends the script (exit 1) when a
# step fails. Needs: xvfb, x11-utils (xwininfo), xdotool, xclip, iconv.

xvfb_name=${xvfb_name:-xvfb}
xvfb_pid=

# Ends the script when any of the commands TOOL... is missing.
xvfb_need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$xvfb_name: $tool is missing (scripts/deps.sh --all installs it)" >&2
      exit 1
    fi
  done
}

# xvfb_start SCREEN WORK: starts Xvfb on a free display with a screen of
# SCREEN (WxH) at 96 dpi, waits until it is up (its log in WORK/xvfb.log)
# and exports DISPLAY.
xvfb_start() {
  local screen=$1 work=$2
  # Xvfb picks a free display and writes its number to descriptor 3.
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -dpi 96 -nolisten tcp \
    3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
  done
  if [[ ! -s $work/display ]]; then
    echo "$xvfb_name: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
}

# Stops the Xvfb that xvfb_start started, if any.
xvfb_stop() {
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  xvfb_pid=
}

# xvfb_find_window PROGRAM PATTERN TRIES APP_PID LOG [caseless]: waits up
# to TRIES tenths of a second for a mapped window of PROGRAM, the one whose
# line in `xwininfo -root -tree` holds PATTERN (letter case ignored with
# `caseless`), and sets `window` to its id. Ends the script when PROGRAM,
# started as APP_PID, ends first (showing its LOG) or no window appears.
xvfb_find_window() {
  local program=$1 pattern=$2 tries=$3 app_pid=$4 log=$5 caseless=${6:-}
  window=
  for _ in $(seq "$tries"); do
    window=$(xwininfo -root -tree 2>/dev/null |
      awk -v c="$pattern" -v caseless="$caseless" '
        (caseless ? index(tolower($0), tolower(c)) : index($0, c)) && / [0-9]+x[0-9]+\+/ {
          print $1; exit
        }')
    [[ -n $window ]] && break
    if ! kill -0 "$app_pid" 2>/dev/null; then
      echo "$xvfb_name: $program ended early:" >&2
      cat "$log" >&2
      exit 1
    fi
    sleep 0.1
  done
  if [[ -z $window ]]; then
    echo "$xvfb_name: no window of $(basename "$program") appeared" >&2
    exit 1
  fi
}

# xvfb_scramble_titles WINDOW WIDTH HEIGHT TITLES CLICK PASTE RUN: pastes
# the titles of the code-page-936 file TITLES into the window's left pane
# and presses its scramble button ("打乱标题", 584,7 147x25 in the bottom
# strip of height 41) as a user would, then moves the pointer out of the
# way. CLICK, PASTE and RUN are the seconds given to the click into the
# pane, the paste and the run.
xvfb_scramble_titles() {
  local window=$1 width=$2 height=$3 titles=$4 click=$5 paste=$6 run=$7
  iconv -f CP936 -t UTF-8 "$titles" | xclip -selection clipboard -i 2>/dev/null
  xdotool mousemove --window "$window" 200 150 click 1
  sleep "$click"
  xdotool key --window "$window" ctrl+v
  sleep "$paste"
  xdotool mousemove --window "$window" $((584 + 73)) $((height - 41 + 7 + 12)) click 1
  sleep "$run"
  xdotool mousemove --window "$window" $((width - 5)) $((height - 5))
  sleep 0.5
}
