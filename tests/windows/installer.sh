#!/usr/bin/env bash
# The installer's whole cycle under wine: a quiet install (msiexec /i /qn)
# puts the files into the user's programs folder and the Start menu entry
# in the user's Start menu, with an entry under installed apps (name,
# version, publisher); both installed programs start (the command's
# --version, the window opens and closes); a quiet uninstall (msiexec /x
# /qn) leaves none of it behind.
#
#   tests/windows/installer.sh MSI VERSION
#
# Environment: WINE (default wine); WINEPREFIX and WINEDEBUG as wine uses
# them; DISPLAY for the window (without one its start is skipped). Prints
# one line per check and "N passed, N failed".
set -euo pipefail
msi=$1
version=$2
wine=${WINE:-wine}
passed=0
failed=0
check() {  # check WHAT COMMAND...: passes when the command succeeds
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok    $what"
  else
    failed=$((failed + 1))
    echo "FAIL  $what"
  fi
}
win_path() { winepath -u "$("$wine" cmd /c echo "$1" 2>/dev/null | tr -d '\r')"; }
local_app_data=$(win_path '%LOCALAPPDATA%')
start_menu=$(win_path '%APPDATA%')/Microsoft/Windows/Start\ Menu/Programs
dir=$local_app_data/Programs/title-scrambler
files=(title-scrambler.exe title-scramble.exe README.txt LICENSE.txt data/dict.txt
  data/dict.txt.copyright)
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
entry() { "$wine" reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r'; }

check "not installed before" test ! -e "$dir"
check "msiexec /i /qn" "$wine" msiexec /i "$(winepath -w "$msi")" /qn
for f in "${files[@]}"; do check "installed: $f" test -f "$dir/$f"; done
check "nothing else in the folder" \
  test "$(cd "$dir" && find . -type f | sort | tr '\n' ' ')" == \
  "$(printf './%s\n' "${files[@]}" | sort | tr '\n' ' ')"
check "the files are those of the package" cmp -s "$dir/data/dict.txt" "$(dirname "$msi")/zip/title-scrambler/data/dict.txt"
check "Start menu entry" test -f "$start_menu/Title Scrambler.lnk"
check "installed apps: name" grep -q 'DisplayName.*REG_SZ *Title Scrambler$' <(entry)
check "installed apps: version" grep -q "DisplayVersion.*REG_SZ *$version\$" <(entry)
check "installed apps: publisher" grep -q 'Publisher.*REG_SZ *title-scrambler developers$' <(entry)
check "installed command: --version" \
  test "$("$wine" "$dir/title-scramble.exe" --version 2>/dev/null | tr -d '\r')" == "title-scramble $version"
if [[ -n ${DISPLAY:-} ]] && command -v xdotool >/dev/null; then
  "$wine" "$dir/title-scrambler.exe" &
  window_pid=$!
  opened=false
  for _ in $(seq 60); do
    if xdotool search --name '^打乱宝贝标题$' >/dev/null 2>&1; then opened=true; break; fi
    sleep 0.5
  done
  check "installed window opens" $opened
  "$wine" taskkill /im title-scrambler.exe >/dev/null 2>&1 || true  # asks it to close
  status=0
  wait "$window_pid" || status=$?
  check "installed window closes (exit 0)" test "$status" -eq 0
else
  echo "skip  the window: no display"
fi

check "msiexec /x /qn" "$wine" msiexec /x "$(winepath -w "$msi")" /qn
check "uninstalled: the program folder" test ! -e "$dir"
check "uninstalled: the user's programs folder it made" test ! -e "$local_app_data/Programs"
check "uninstalled: the Start menu entry" test ! -e "$start_menu/Title Scrambler.lnk"
check "uninstalled: its registry key" bash -c "! '$wine' reg query 'HKCU\\Software\\title-scrambler' >/dev/null 2>&1"
check "uninstalled: the installed-apps entry" bash -c "! grep -q 'Title Scrambler' <<<\"\$1\"" _ "$(entry)"

echo "$passed passed, $failed failed"
((failed == 0))
