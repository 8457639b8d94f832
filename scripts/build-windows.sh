#!/usr/bin/env bash
# The programs for Windows: installs what is missing, cross-builds the core,
# the window program title-scrambler, the command title-scramble and their
# tests with mingw-w64 into build-windows/, runs the core, window-logic,
# command and fuzz-replay tests and the window's end-to-end tests under wine
# on a virtual display (Xvfb), the command's end-to-end tests and the
# Linux/Windows equivalence check, and leaves
#   build-windows/bin/title-scrambler.exe   the window  (both need only
#   build-windows/bin/title-scramble.exe    the command  system DLLs)
#   build-windows/title-scrambler-windows.zip   both programs, the word-mode
#                                               dictionary, READMEs, licence
#
#   scripts/build-windows.sh
# Environment: BUILD_DIR (default build), the Linux build whose command and
# end-to-end tests are used (built here when missing); JOBS (default 2), the
# build's and the tests' jobs; TS_DEPS_CHECKED=1 when scripts/deps.sh has
# run; TS_LINUX_BUILT, a file that appears once another process has built
# BUILD_DIR, which the end-to-end tests wait for (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(pwd)/build-windows  # the binary folder of the "windows" preset
linux_build=${BUILD_DIR:-build}
jobs=${JOBS:-2}

[[ -n ${TS_DEPS_CHECKED:-} ]] || scripts/deps.sh --windows

# Windows made under wine need a display: everything below runs on a
# virtual one of its own (96 dpi, room for the window at 150 %), never on
# the user's.
if [[ -z ${TS_VIRTUAL_DISPLAY:-} ]]; then
  exec env TS_VIRTUAL_DISPLAY=1 xvfb-run -a -s "-screen 0 2560x1440x24 -dpi 96 -nolisten tcp" \
    "$0" "$@"
fi

# Everything wine keeps, in a prefix of this build's own. The first start
# of a prefix sets it up, which takes a while.
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || command -v wine)
mkdir -p "$out"
echo "== wine prefix"
wineserver -p 30 || true  # stays up between the many short runs below
trap 'wineserver -k 2>/dev/null || true' EXIT
"$wine" wineboot --init >/dev/null 2>&1 || true
# The window asks for "宋体" (SimSun), which a Chinese Windows has; here a
# Chinese face that Debian packages stands in for it.
fonts_reg=$out/wine-fonts.reg
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]' \
  '"宋体"="WenQuanYi Zen Hei"' '"SimSun"="WenQuanYi Zen Hei"' |
  iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$fonts_reg"
"$wine" regedit /S "$(winepath -w "$fonts_reg")" || true

echo "== cross build"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake --preset windows "${launcher[@]}" >/dev/null
targets=(title-scrambler title-scramble core_tests platform_tests window_tests cli_tests win32_tests
  win32_batch_run_bench)  # the benchmark is built so that it keeps building, not run
for t in title_out_order dbcs_cut title_file cli; do targets+=("fuzz_${t}_replay"); done
cmake --build "$out" -j"$jobs" --target "${targets[@]}"

echo "== the programs need only system DLLs"
exe=$out/bin/title-scramble.exe
window_exe=$out/bin/title-scrambler.exe
for program in "$window_exe" "$exe"; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' |
    tr '[:upper:]' '[:lower:]' | sort -u)
  echo "  $(basename "$program"): $(echo "$dlls" | tr '\n' ' ')"
  system='kernel32|msvcrt|shell32|user32|advapi32|ucrtbase|gdi32|comctl32|comdlg32|api-ms-win-.*'
  unexpected=$(echo "$dlls" | grep -v -x -E "($system)\.dll" || true)
  if [[ -n $unexpected ]]; then
    echo "build-windows: $(basename "$program") needs $unexpected" >&2
    exit 1
  fi
done

echo "== core, window logic, command (in-process), fuzz-replay and window tests under wine"
# A test that hangs fails after five minutes instead of holding the build.
if ! ctest --test-dir "$out" -j"$jobs" --output-on-failure --timeout 300; then
  # Now and then wine fails to start a program: it ends at once, printing
  # nothing, which ctest shows above as a failure with empty output. Such a
  # test passes when run again; a real fault fails again and fails the run.
  echo "== the failed tests once more, one at a time"
  ctest --test-dir "$out" --rerun-failed --output-on-failure --timeout 300
fi

echo "== the window at 150 % (144 dpi) under wine"
# The system's DPI, read by every program as it starts; 96 again afterwards.
set_dpi() {
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
}
set_dpi 144
status=0
"$wine" "$out/bin/win32_tests.exe" --gtest_filter='Win32WindowTest.*' --gtest_brief=1 || status=$?
set_dpi 96
if ((status != 0)); then
  echo "build-windows: the window tests failed at 144 dpi" >&2
  exit 1
fi

echo "== the window on screens of 1280 x 720, 1366 x 768 and 1920 x 1080 at 100 to 200 %"
# Each size on a virtual display of its own, each scale by the prefix's
# LogPixels: the window laid out at the scale that fits, every control
# inside, none overlapping, every text whole (tests/win32/Win32Screens_test.cpp).
source scripts/lib/xvfb.sh
xvfb_name=build-windows
screens_work=$(mktemp -d)
outer_display=$DISPLAY
status=0
for size in 1280x720 1366x768 1920x1080; do
  wineserver -k 2>/dev/null || true
  xvfb_start "$size" "$screens_work"
  for dpi in 96 120 144 192; do
    set_dpi "$dpi"
    echo "  $size at $dpi dpi"
    "$wine" "$out/bin/win32_tests.exe" --gtest_filter='Win32ScreenTest.*' --gtest_brief=1 ||
      status=$?
  done
  set_dpi 96
  wineserver -k 2>/dev/null || true
  xvfb_stop
  rm -f "$screens_work/display"
done
rm -rf "$screens_work"
export DISPLAY=$outer_display
if ((status != 0)); then
  echo "build-windows: the window does not fit a screen" >&2
  exit 1
fi

echo "== end-to-end tests of the Windows command under wine"
while [[ -n ${TS_LINUX_BUILT:-} && ! -e $TS_LINUX_BUILT ]]; do sleep 2; done
if [[ ! -x $linux_build/bin/cli_tests || ! -x $linux_build/bin/title-scramble ]]; then
  cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$linux_build" -j"$jobs" --target title-scramble cli_tests
fi
TS_CLI_LAUNCHER=$wine TS_CLI_PROGRAM=$exe "$linux_build/bin/cli_tests" --gtest_filter='CliTest.*'

echo "== the Linux and the Windows command give the same bytes"
WINE=$wine tests/windows/equivalence.sh "$linux_build/bin/title-scramble" "$exe"

echo "== package"
name=title-scrambler
stage=$out/zip/$name
rm -rf "$out/zip" "$out/$name-windows.zip" "$out/title-scramble-windows.zip"
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/title-scrambler.exe" "$window_exe"
x86_64-w64-mingw32-strip -o "$stage/title-scramble.exe" "$exe"
# Word mode's dictionary, which both programs read beside them.
cp "$(sed -n 's/^TS_DEFAULT_DICTIONARY:STRING=//p' "$out/CMakeCache.txt")" "$stage/dict.txt"
dictionary_copyright=/usr/share/doc/python3-jieba/copyright
if [[ -f $dictionary_copyright ]]; then cp "$dictionary_copyright" "$stage/dict.txt.copyright"; fi
cp README.md README.zh-CN.md "$stage/"
for licence in LICENSE LICENSE.txt COPYING; do
  if [[ -f $licence ]]; then cp "$licence" "$stage/"; fi
done
(cd "$out/zip" && cmake -E tar cf "$out/$name-windows.zip" --format=zip "$name")
echo "build-windows: $window_exe"
echo "build-windows: $exe"
echo "build-windows: $out/$name-windows.zip ($(stat -c %s "$out/$name-windows.zip") bytes)"
