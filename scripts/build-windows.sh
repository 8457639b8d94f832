#!/usr/bin/env bash
# The command for Windows: installs what is missing, cross-builds the core,
# title-scramble and the core, command and fuzz-replay tests with mingw-w64 into
# build-windows/, runs those tests, the command's end-to-end tests and the
# Linux/Windows equivalence check under wine, and leaves
#   build-windows/bin/title-scramble.exe          (needs only system DLLs)
#   build-windows/title-scramble-windows.zip      (the program, README, licence)
#
#   scripts/build-windows.sh
# Environment: BUILD_DIR (default build), the Linux build whose command and
# end-to-end tests are used (built here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(pwd)/build-windows  # the binary folder of the "windows" preset
linux_build=${BUILD_DIR:-build}
jobs=2

scripts/deps.sh --windows

# Everything wine keeps, in a prefix of this build's own. The first start
# of a prefix sets it up, which takes a while.
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || command -v wine)
mkdir -p "$out"
echo "== wine prefix"
wineserver -p 30 || true  # stays up between the many short runs below
trap 'wineserver -k 2>/dev/null || true' EXIT
"$wine" wineboot --init >/dev/null 2>&1 || true

echo "== cross build"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake --preset windows "${launcher[@]}" >/dev/null
targets=(title-scramble core_tests cli_tests)
for t in title_out_order dbcs_cut title_file cli; do targets+=("fuzz_${t}_replay"); done
cmake --build "$out" -j"$jobs" --target "${targets[@]}"

echo "== the program needs only system DLLs"
exe=$out/bin/title-scramble.exe
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort -u)
echo "$dlls" | sed 's/^/  /'
unexpected=$(echo "$dlls" | grep -v -x -E 'kernel32\.dll|msvcrt\.dll|shell32\.dll|user32\.dll|advapi32\.dll|ucrtbase\.dll|api-ms-win-.*\.dll' || true)
if [[ -n $unexpected ]]; then
  echo "build-windows: the program needs $unexpected" >&2
  exit 1
fi

echo "== core, command (in-process) and fuzz-replay tests under wine"
ctest --test-dir "$out" -j"$jobs" --output-on-failure

echo "== end-to-end tests of the Windows command under wine"
if [[ ! -x $linux_build/bin/cli_tests || ! -x $linux_build/bin/title-scramble ]]; then
  cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$linux_build" -j"$jobs" --target title-scramble cli_tests
fi
TS_CLI_LAUNCHER=$wine TS_CLI_PROGRAM=$exe "$linux_build/bin/cli_tests" --gtest_filter='CliTest.*'

echo "== the Linux and the Windows command give the same bytes"
WINE=$wine tests/windows/equivalence.sh "$linux_build/bin/title-scramble" "$exe"

echo "== package"
stage=$out/zip/title-scramble
rm -rf "$out/zip" "$out/title-scramble-windows.zip"
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/title-scramble.exe" "$exe"
cp README.md "$stage/README.md"
for licence in LICENSE LICENSE.txt COPYING; do
  if [[ -f $licence ]]; then cp "$licence" "$stage/"; fi
done
(cd "$out/zip" && cmake -E tar cf "$out/title-scramble-windows.zip" --format=zip title-scramble)
echo "build-windows: $exe"
echo "build-windows: $out/title-scramble-windows.zip ($(stat -c %s "$out/title-scramble-windows.zip") bytes)"
