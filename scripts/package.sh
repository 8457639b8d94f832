#!/usr/bin/env bash
# Builds the Debian package in build-pkg and checks it: its files, its
# dependencies, and (with --install, as root) that installing it gives a
# working title-scramble on PATH and a desktop entry for the window.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-pkg}
cmake --preset package -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" >/dev/null
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb=$(ls "$build_dir"/title-scrambler_*.deb | head -n 1)
echo "package: $deb"

fail() { echo "package check failed: $*" >&2; exit 1; }
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/title-scramble ./usr/bin/title-scrambler \
         ./usr/share/applications/title-scrambler.desktop \
         ./usr/share/man/man1/title-scramble.1 \
         ./usr/share/icons/hicolor/scalable/apps/title-scrambler.svg; do
  grep -q " $f\$" <<<"$contents" || fail "missing $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for d in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6; do
  grep -q "$d" <<<"$depends" || fail "no dependency on $d"
done

if [[ "${1:-}" == "--install" ]]; then
  apt-get install -y -qq "./$deb" >/dev/null
  command -v title-scramble >/dev/null || fail "title-scramble is not on PATH"
  title-scramble --version
  desktop=/usr/share/applications/title-scrambler.desktop
  grep -q '^Exec=title-scrambler' "$desktop" || fail "the desktop entry does not start the window"
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  command -v "$exec_name" >/dev/null || fail "the desktop entry's program $exec_name is not on PATH"
  QT_QPA_PLATFORM=offscreen timeout 5 "$exec_name" >/dev/null 2>&1 && status=0 || status=$?
  ((status == 124)) || fail "the installed window program exited at once (status $status)"
  echo "installed: title-scramble on PATH, the window starts from its desktop entry"
  apt-get remove -y -qq title-scrambler >/dev/null
fi
echo "package ok"
