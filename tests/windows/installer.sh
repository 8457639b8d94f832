#!/usr/bin/env bash
# The installer under wine. Its whole cycle: a quiet install (msiexec /i
# /qn) puts the package's files into the user's programs folder, the Start
# menu entry "打乱宝贝标题" (the installed window, with the program's icon) into
# the user's Start menu and one entry under installed apps (name, version,
# publisher); both installed programs start (the command's --version, the
# window opens and closes); a quiet uninstall (msiexec /x /qn) leaves none
# of it behind. Given a newer package as well, its upgrade: the newer
# installed over the older replaces it (one entry, with the newer version,
# the newer files, one Start menu entry), the older is then refused over
# the newer and changes nothing, and the uninstall of the newer leaves
# nothing.
#
#   tests/windows/installer.sh MSI VERSION [NEWER_MSI NEWER_VERSION]
#
# Each MSI is one that scripts/package-windows.sh made: its folder holds the
# files it installs in zip/title-scrambler and its icon in zip/. Environment:
# WINE (default wine); WINEPREFIX and WINEDEBUG as wine uses them; DISPLAY
# for the window (without one its start is skipped). Prints one line per
# check and "N passed, N failed".
set -euo pipefail
msi=$1
version=$2
newer_msi=${3:-}
newer_version=${4:-}
wine=${WINE:-wine}
name=打乱宝贝标题
publisher='title-scrambler developers'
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
app_data=$(win_path '%APPDATA%')
start_menu=$app_data/Microsoft/Windows/Start\ Menu/Programs
dir=$local_app_data/Programs/title-scrambler
stage_of() { echo "$(dirname "$1")/zip/title-scrambler"; }  # the files the package installs

# The installed-apps entries of this program (by name or by publisher), one
# "NAME<TAB>VERSION<TAB>PUBLISHER" line each, in HKLM (where wine keeps them)
# and HKCU. `reg query` prints through the console's code page, which loses
# the Chinese; `reg export` writes UTF-16.
installed_apps() {
  local dump key='Software\Microsoft\Windows\CurrentVersion\Uninstall'
  dump=$(mktemp -d)
  "$wine" reg export "HKLM\\$key" "$(winepath -w "$dump/HKLM.reg")" /y >/dev/null 2>&1 ||
    echo "reg export HKLM\\$key failed"  # which no expected answer matches
  "$wine" reg export "HKCU\\$key" "$(winepath -w "$dump/HKCU.reg")" /y >/dev/null 2>&1 || true
  python3 - "$name" "$publisher" "$dump"/*.reg <<'PY'
import re, sys
name, publisher, *files = sys.argv[1:]
for path in files:
    entries = {}
    for line in open(path, encoding='utf-16').read().splitlines():
        if line.startswith('['):
            entry = entries.setdefault(line, {})
        elif m := re.fullmatch(r'"((?:[^"\\]|\\.)*)"="((?:[^"\\]|\\.)*)"', line):
            entry[m[1]] = re.sub(r'\\(.)', r'\1', m[2])
    for values in entries.values():
        if values.get('DisplayName') != name and values.get('Publisher') != publisher:
            continue
        print('\t'.join(values.get(v, '') for v in ('DisplayName', 'DisplayVersion', 'Publisher')))
PY
  rm -rf "$dump"
}
start_menu_entries() { (cd "$start_menu" 2>/dev/null && find . -name '*.lnk' | sort); }
same_files() {  # same_files FOLDER_A FOLDER_B: the same names and bytes
  diff -r "$1" "$2" >/dev/null
}
# The Start menu entry starts the installed window with the package's icon:
# the .lnk names both, the icon (a UTF-16 path) as the copy the installer
# keeps of it.
shortcut_right() {  # shortcut_right MSI
  local lnk=$start_menu/$name.lnk icon
  grep -aqF "$(winepath -w "$dir/title-scrambler.exe")" "$lnk" || return 1
  icon=$(python3 -c "
import sys
data = open(sys.argv[1], 'rb').read()
end = data.find('.ico'.encode('utf-16-le')) + 8
start = data.rfind(':\\\\'.encode('utf-16-le'), 0, end) - 2
print(data[start:end].decode('utf-16-le') if 8 <= end and 0 <= start else '')" "$lnk")
  [[ -n $icon ]] && cmp -s "$(winepath -u "$icon")" "$(dirname "$1")/zip/title-scrambler.ico"
}
installed_as() {  # installed_as MSI VERSION: the checks of an installed package
  local package=$1 package_version=$2
  check "$package_version: the installed files are the package's" same_files "$(stage_of "$package")" "$dir"
  check "$package_version: one Start menu entry, $name.lnk" \
    test "$(start_menu_entries)" == "./$name.lnk"
  check "$package_version: the Start menu entry starts the window, with the icon" shortcut_right "$package"
  check "$package_version: one entry under installed apps: name, version, publisher" \
    test "$(installed_apps)" == "$name	$package_version	$publisher"
}
nothing_left() {  # nothing_left WHEN: the checks after an uninstall
  local when=$1
  check "$when: the program folder is gone" test ! -e "$dir"
  check "$when: the user's programs folder it made is gone" test ! -e "$local_app_data/Programs"
  check "$when: no Start menu entry" test -z "$(start_menu_entries)"
  check "$when: no copy of the icon" test -z "$(ls -A "$app_data/Microsoft/Installer" 2>/dev/null)"
  check "$when: no registry key of its own" \
    bash -c "! '$wine' reg query 'HKCU\\Software\\title-scrambler' >/dev/null 2>&1"
  check "$when: no entry under installed apps" test -z "$(installed_apps)"
}

echo "-- install, start, uninstall $version"
check "not installed before" test ! -e "$dir" -a -z "$(installed_apps)"
check "msiexec /i /qn" "$wine" msiexec /i "$(winepath -w "$msi")" /qn
installed_as "$msi" "$version"
check "installed command: --version" \
  test "$("$wine" "$dir/title-scramble.exe" --version 2>/dev/null | tr -d '\r')" == "title-scramble $version"
if [[ -n ${DISPLAY:-} ]] && command -v xdotool >/dev/null; then
  "$wine" "$dir/title-scrambler.exe" &
  window_pid=$!
  opened=false
  for _ in $(seq 60); do
    if xdotool search --name "^$name\$" >/dev/null 2>&1; then opened=true; break; fi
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
nothing_left "uninstalled"

if [[ -n $newer_msi ]]; then
  echo "-- upgrade $version to $newer_version"
  # Without files that differ, "the newer files" would prove nothing.
  check "the packages' files differ" bash -c '! diff -r "$1" "$2" >/dev/null' _ \
    "$(stage_of "$msi")" "$(stage_of "$newer_msi")"
  check "msiexec /i /qn $version" "$wine" msiexec /i "$(winepath -w "$msi")" /qn
  installed_as "$msi" "$version"
  check "msiexec /i /qn $newer_version over $version" "$wine" msiexec /i "$(winepath -w "$newer_msi")" /qn
  installed_as "$newer_msi" "$newer_version"
  check "msiexec /i /qn $version over $newer_version is refused" \
    bash -c '! "$1" msiexec /i "$2" /qn' _ "$wine" "$(winepath -w "$msi")"
  installed_as "$newer_msi" "$newer_version"
  check "msiexec /x /qn $newer_version" "$wine" msiexec /x "$(winepath -w "$newer_msi")" /qn
  nothing_left "upgraded and uninstalled"
fi

echo "$passed passed, $failed failed"
((failed == 0))
