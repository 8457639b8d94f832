#!/usr/bin/env bash
# Reproducible builds: builds each release file twice, in two folders of
# different names, and compares them byte for byte: the Debian package
# (scripts/package.sh), the two Windows programs, the Windows zip and the
# installer (scripts/package-windows.sh). Prints each file's SHA-256 and
# "same" or "DIFFERENT"; fails when any differs.
#
#   scripts/repro-check.sh            both
#   scripts/repro-check.sh windows    only the Windows files
#   scripts/repro-check.sh deb        only the Debian package
#
# Environment: JOBS (default 4), the builds' jobs; SOURCE_DATE_EPOCH, the
# time stamp every file carries (the last commit's time when it is not
# set). The folders are build-repro-* of the source folder, made anew.
set -euo pipefail
cd "$(dirname "$0")/.."
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
what=${1:-all}
jobs=${JOBS:-4}
status=0

compare() {  # compare NAME FILE_A FILE_B
  local a b
  a=$(sha256sum <"$2" | cut -d' ' -f1)
  b=$(sha256sum <"$3" | cut -d' ' -f1)
  if cmp -s "$2" "$3"; then
    echo "same       $a  $1"
  else
    echo "DIFFERENT  $a / $b  $1"
    status=1
  fi
}

if [[ $what == all || $what == windows ]]; then
  scripts/deps.sh --windows >/dev/null
  for side in a b-other-name; do
    dir=build-repro-windows-$side
    rm -rf "$dir"
    cmake --preset windows -B "$dir" -DTS_BUILD_TESTS=OFF -DTS_BUILD_BENCH=OFF --no-warn-unused-cli >/dev/null
    cmake --build "$dir" -j"$jobs" --target title-scrambler title-scramble ts_word_image >/dev/null
    scripts/package-windows.sh "$dir" >/dev/null
  done
  a=build-repro-windows-a
  b=build-repro-windows-b-other-name
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$a/CMakeCache.txt")
  release=title-scrambler-$version-windows-x64
  compare title-scrambler.exe "$a/bin/title-scrambler.exe" "$b/bin/title-scrambler.exe"
  compare title-scramble.exe "$a/bin/title-scramble.exe" "$b/bin/title-scramble.exe"
  compare "$release.zip" "$a/$release.zip" "$b/$release.zip"
  compare "$release.msi" "$a/$release.msi" "$b/$release.msi"
fi

if [[ $what == all || $what == deb ]]; then
  for side in a b-other-name; do
    rm -rf "build-repro-deb-$side"
    BUILD_DIR=build-repro-deb-$side scripts/package.sh >/dev/null
  done
  deb_a=$(ls build-repro-deb-a/title-scrambler_*.deb)
  deb_b=$(ls build-repro-deb-b-other-name/title-scrambler_*.deb)
  compare "$(basename "$deb_a")" "$deb_a" "$deb_b"
fi
((status == 0)) && echo "repro-check: every file is the same in both builds"
exit "$status"
