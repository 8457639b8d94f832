#!/usr/bin/env bash
# Installs the package that scripts/package.sh left in build-pkg/ (as root),
# tries what it installed, and removes it again:
#   title-scramble --version, titles piped through title-scramble, the window
#   program on PATH and starting from its desktop entry (offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-pkg}
fail() { echo "install check failed: $*" >&2; exit 1; }

deb=$(ls "$build_dir"/title-scrambler_*.deb 2>/dev/null | head -n 1) ||
  true
[[ -n $deb ]] || fail "no package in $build_dir (run scripts/package.sh first)"
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

removed=0
remove() {
  ((removed)) && return
  removed=1
  "${sudo[@]}" apt-get remove -y -qq title-scrambler >/dev/null 2>&1
}
trap remove EXIT

echo "installing $deb"
"${sudo[@]}" apt-get install -y -qq "./$deb" >/dev/null
[[ $(command -v title-scramble) == /usr/bin/title-scramble ]] || fail "title-scramble on PATH is not /usr/bin/title-scramble"
title-scramble --version

# Two titles in code page 936 through a pipe: two result lines.
titles=$'2020\xd0\xc2\xbf\xee Nike\xd4\xcb\xb6\xaf\xd0\xac\r\n\xc0\xb6\xd1\xc0\xb6\xfa\xbb\xfa \xb0\xfc\xd3\xca\r\n'
lines=$(printf '%s' "$titles" | title-scramble --seed 7 | grep -c $'\r$') || true
((lines == 2)) || fail "a pipe of two titles gave $lines lines"
echo "pipe: 2 titles in, 2 lines out"
[[ -f /usr/share/title-scrambler/words.img ]] || fail "the word image is not installed"

[[ -x /usr/bin/title-scrambler ]] || fail "the window program is not installed"
desktop=/usr/share/applications/title-scrambler.desktop
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[[ $(command -v "$exec_name") == /usr/bin/title-scrambler ]] ||
  fail "the desktop entry's program $exec_name is not the window program"
QT_QPA_PLATFORM=offscreen timeout 5 "$exec_name" >/dev/null 2>&1 && status=0 || status=$?
((status == 124)) || fail "the installed window program exited at once (status $status)"
echo "window: $exec_name starts and runs"

remove
[[ ! -e /usr/bin/title-scramble && ! -e /usr/bin/title-scrambler ]] ||
  fail "the programs are still there after the removal"
echo "install check ok: installed, ran, removed"
