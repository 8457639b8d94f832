#!/usr/bin/env bash
# The programs for Windows: installs what is missing, cross-builds the core,
# the window program title-scrambler, the command title-scramble and their
# tests with mingw-w64 into build-windows/, runs the core, window-logic,
# command and fuzz-replay tests and the window's end-to-end tests under wine
# on a virtual display (Xvfb), the command's end-to-end tests and the
# Linux/Windows equivalence check, and leaves
#   build-windows/bin/title-scrambler.exe   the window  (both need only
#   build-windows/bin/title-scramble.exe    the command  system DLLs)
#   build-windows/title-scrambler-VERSION-windows-x64.zip  the portable form
#   build-windows/title-scrambler-VERSION-windows-x64.msi  the installer
# (scripts/package-windows.sh: both programs, data\dict.txt, README.txt,
# LICENSE.txt), the command's Chinese under wine (tests/windows/messages.sh)
# and the installer's install, start, upgrade and uninstall
# (tests/windows/installer.sh).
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

# The programs' time stamps: SOURCE_DATE_EPOCH, the last commit's when it is
# not set, so that the same sources give the same bytes (scripts/repro-check.sh).
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}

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
targets=(title-scrambler title-scramble ts_word_image core_tests platform_tests window_tests cli_tests
  win32_tests win32_batch_run_bench)  # the benchmark is built so that it keeps building, not run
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
"$wine" "$out/bin/win32_tests.exe" --gtest_filter='MainWindowTest.*:EditPaneTest.*:NumberBoxTest.*' \
  --gtest_brief=1 || status=$?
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

echo "== the Windows command's messages in Chinese and English under wine"
WINE=$wine tests/windows/messages.sh "$exe"

echo "== package: the zip and the installer"
scripts/package-windows.sh "$out"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
release=$out/title-scrambler-$version-windows-x64

echo "== version information and manifests of the packaged programs"
python3 - "$out/zip/title-scrambler" "$version" <<'PY'
import sys
folder, version = sys.argv[1], sys.argv[2]
def utf16(text):
    return text.encode('utf-16-le')
wanted = {
    'title-scrambler.exe': [utf16('ProductName'), utf16('打乱宝贝标题'), utf16(version),
                            utf16('打乱宝贝标题：改写网店宝贝的标题'), b'PerMonitorV2'],
    'title-scramble.exe': [utf16('ProductName'), utf16('打乱宝贝标题'), utf16(version),
                           utf16('title-scramble：打乱网店宝贝标题的命令'),
                           b'<activeCodePage', b'>UTF-8</activeCodePage>',
                           b'>true</longPathAware>'],
}
failed = False
for name, needles in wanted.items():
    data = open(f'{folder}/{name}', 'rb').read()
    for needle in needles:
        if needle not in data:
            print(f'build-windows: {name} lacks {needle!r}', file=sys.stderr)
            failed = True
sys.exit(1 if failed else 0)
PY

echo "== the installer's cycle and an upgrade under wine"
# The upgrade needs a newer package: the same files but for the version
# (README.txt carries it), in a folder of its own.
newer_version=$(awk -F. -v OFS=. '{ $3 += 1; print }' <<<"$version")
TS_PACKAGE_VERSION=$newer_version scripts/package-windows.sh "$out" "$out/upgrade-test" >/dev/null
WINE=$wine tests/windows/installer.sh "$release.msi" "$version" \
  "$out/upgrade-test/title-scrambler-$newer_version-windows-x64.msi" "$newer_version"

echo "build-windows: $window_exe"
echo "build-windows: $exe"
echo "build-windows: $release.zip ($(stat -c %s "$release.zip") bytes)"
echo "build-windows: $release.msi ($(stat -c %s "$release.msi") bytes)"
