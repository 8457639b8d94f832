#!/usr/bin/env bash
# Builds the Debian package into build-pkg/ with Debian's hardening flags
# and checks it: its files and dependencies, then lintian (no error or
# warning may remain), desktop-file-validate on its desktop entry and
# appstreamcli on its AppStream metainfo (no finding may remain).
# Installing the package is a step of its own:
#   apt install ./build-pkg/title-scrambler_*.deb
#
#   scripts/package.sh [--build-only] [CMAKE_ARGUMENT...]
#
# --build-only stops after the build. Further arguments go to the configure
# step: scripts/test.sh adds -DTS_BUILD_TESTS=ON -DTS_BUILD_BENCH=ON, so that
# its tests and benchmarks run the very programs that are packaged, built
# once with the package's flags.
# Environment: BUILD_DIR (default build-pkg); JOBS (default all processors);
# DEBFULLNAME and DEBEMAIL (as Debian's own tools read them),
# else NAME and EMAIL, else git's user.name and user.email: who builds the
# package, named as its maintainer (the project has no address of its own).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-pkg}
build_only=0
if [[ ${1:-} == --build-only ]]; then build_only=1; shift; fi

fail() { echo "package check failed: $*" >&2; exit 1; }
for tool in dpkg-buildflags dpkg-deb lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh --all installs it)"
done

name=${DEBFULLNAME:-${NAME:-$(git config user.name || true)}}
email=${DEBEMAIL:-${EMAIL:-$(git config user.email || true)}}
maintainer=""
if [[ -n $name && -n $email ]]; then
  maintainer="$name <$email>"
elif ((!build_only)); then  # a build alone names no maintainer
  fail "no maintainer: set DEBFULLNAME and DEBEMAIL to the name and address of who builds the package"
fi

# Debian's flags for a package build, all hardening features on:
# -D_FORTIFY_SOURCE=2, -fstack-protector-strong, -Wl,-z,relro,-z,now, PIE.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# The build folder's own name left out of the binaries (after Debian's map
# of the source folder, so that this one wins for the files inside it), and
# every time stamp SOURCE_DATE_EPOCH's, the last commit's when not set: the
# same sources give the same package (scripts/repro-check.sh).
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
mkdir -p "$build_dir"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cxxflags+=" -ffile-prefix-map=$(realpath "$build_dir")=build"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake --preset package -B "$build_dir" -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
  -DTS_MAINTAINER="$maintainer" \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "$@" >/dev/null
cmake --build "$build_dir" -j"${JOBS:-$(nproc)}" >/dev/null
((build_only)) && exit 0
rm -f "$build_dir"/title-scrambler_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb=$(ls "$build_dir"/title-scrambler_*.deb | head -n 1)
echo "package: $deb"

contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/title-scramble ./usr/bin/title-scrambler \
         ./usr/share/applications/title-scrambler.desktop \
         ./usr/share/man/man1/title-scramble.1.gz \
         ./usr/share/man/man1/title-scrambler.1.gz \
         ./usr/share/doc/title-scrambler/copyright \
         ./usr/share/doc/title-scrambler/changelog.Debian.gz \
         ./usr/share/doc/title-scrambler/README.md \
         ./usr/share/doc/title-scrambler/README.zh-CN.md \
         ./usr/share/icons/hicolor/scalable/apps/title-scrambler.svg \
         ./usr/share/icons/hicolor/128x128/apps/title-scrambler.png \
         ./usr/share/icons/hicolor/48x48/apps/title-scrambler.png; do
  grep -q " $f\$" <<<"$contents" || fail "missing $f"
done
grep -q ' ./usr/share/metainfo/.*\.metainfo\.xml$' <<<"$contents" || fail "no AppStream metainfo"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
echo "maintainer: $(dpkg-deb -f "$deb" Maintainer)"
# Every line of the long description is one blank and text: two blanks
# would show it as preformatted, shifted by a blank.
! dpkg-deb -f "$deb" Description | sed 1d | grep -q '^  ' ||
  fail "a description line begins with two blanks"
for d in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6; do
  grep -q "$d" <<<"$depends" || fail "no dependency on $d"
done
version=$(dpkg-deb -f "$deb" Version)
changelog_version=$(sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p' packaging/changelog.Debian)
[[ $version == "$changelog_version" ]] ||
  fail "the package is $version, packaging/changelog.Debian's last entry $changelog_version"

echo "== lintian"
# Errors and warnings fail; info and pedantic findings are shown.
lintian --fail-on error,warning --display-info --pedantic "$deb" || fail "lintian findings above"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

echo "== desktop-file-validate"
findings=$(desktop-file-validate "$unpacked/usr/share/applications/title-scrambler.desktop" 2>&1) ||
  true
[[ -z $findings ]] || { echo "$findings"; fail "desktop-file-validate findings above"; }

echo "== appstreamcli validate"
for f in "$unpacked"/usr/share/metainfo/*.metainfo.xml; do
  appstreamcli validate --no-net --pedantic "$f" | tee "$unpacked/appstream.log" ||
    fail "appstreamcli findings above"
  ! grep -q 'example' "$f" || fail "$f: a placeholder address"
  ! grep -qE '^[EW]: ' "$unpacked/appstream.log" || fail "appstreamcli findings above"
done
echo "package ok: $deb"
