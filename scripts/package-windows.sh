#!/usr/bin/env bash
# The Windows release from a Windows build folder (scripts/build-windows.sh
# makes one): the portable zip and the installer, from the same files.
#
#   scripts/package-windows.sh BUILD_FOLDER
#
# leaves in BUILD_FOLDER
#   title-scrambler-VERSION-windows-x64.zip   title-scrambler\ with both
#       programs, README.txt (Chinese and English) and LICENSE.txt (CR LF),
#       data\dict.txt (word mode's dictionary) and its copyright
#   title-scrambler-VERSION-windows-x64.msi   the same files, installed per
#       user (packaging/windows/title-scrambler.wxs)
# VERSION is the project() version. Every time stamp inside both is
# SOURCE_DATE_EPOCH (the last commit's time when it is not set), so that
# the same sources give the same bytes (scripts/repro-check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export TZ=UTC LC_ALL=C

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || { echo "package-windows: no project version in $build/CMakeCache.txt" >&2; exit 1; }
release=title-scrambler-$version-windows-x64
stage=$build/zip/title-scrambler
rm -rf "$build/zip" "$build/$release.zip" "$build/$release.msi"
mkdir -p "$stage/data"

x86_64-w64-mingw32-strip -o "$stage/title-scrambler.exe" "$build/bin/title-scrambler.exe"
x86_64-w64-mingw32-strip -o "$stage/title-scramble.exe" "$build/bin/title-scramble.exe"
# Word mode's dictionary, in a folder of its own (DefaultDictionaryPath).
cp "$(sed -n 's/^TS_DEFAULT_DICTIONARY:STRING=//p' "$build/CMakeCache.txt")" "$stage/data/dict.txt"
dictionary_copyright=/usr/share/doc/python3-jieba/copyright
if [[ -f $dictionary_copyright ]]; then
  sed 's/$/\r/' "$dictionary_copyright" >"$stage/data/dict.txt.copyright"
else
  printf 'jieba dict.txt: MIT licence, https://github.com/fxsjy/jieba\r\n' >"$stage/data/dict.txt.copyright"
fi
# Texts for Notepad: CR LF, and README.txt with a UTF-8 mark so that every
# Notepad reads its Chinese.
{ printf '\xef\xbb\xbf'; sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' packaging/windows/README.txt; } \
  >"$stage/README.txt"
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
find "$build/zip" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
chmod -R u=rwX,go=rX "$build/zip"

# The zip: entries in name order, no extra fields (owners, Unix times).
(cd "$build/zip" && find title-scrambler | sort | zip -q -X -D -@ "$build/$release.zip")

# The installer. Its product code is one per version, its package code one
# per version and SOURCE_DATE_EPOCH, both derived, not drawn.
guid() { python3 -c "import uuid, sys; print('{%s}' % str(uuid.uuid5(uuid.UUID('3e0cef5a-488f-405b-b951-7b4a841bca0e'), sys.argv[1])).upper())" "$1"; }
# wixl takes the files' names relative to the folder it runs in.
cp src/win32/title-scrambler.ico "$build/zip/"
wxs=$PWD/packaging/windows/title-scrambler.wxs
(cd "$build/zip" && wixl -a x64 -o "$build/$release.msi" \
  -D Version="$version" -D ProductCode="$(guid "product $version")" \
  -D Stage=title-scrambler -D Icon=title-scrambler.ico "$wxs")
# wixl draws the package code (the summary's revision number) at random and
# takes none from the source: the one GUID of the file that the source does
# not name is replaced, in place and at the same length, by the derived one,
# and so are the summary's times, which wixl takes from the clock.
python3 - "$build/$release.msi" "$wxs" "$(guid "product $version")" \
  "$(guid "package $version $SOURCE_DATE_EPOCH")" "$SOURCE_DATE_EPOCH" <<'PY'
import re, sys
msi, wxs, product, package, epoch = sys.argv[1:]
pattern = rb'\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}'
known = {product.encode()} | {b'{%s}' % g for g in
                              re.findall(rb'[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}',
                                         open(wxs, 'rb').read())}
data = open(msi, 'rb').read()
drawn = {g for g in re.findall(pattern, data) if g not in known}
if len(drawn) != 1 or data.count(next(iter(drawn))) != 1:
    sys.exit(f'package-windows: not one drawn package code in {msi}: {sorted(drawn)}')
at = data.index(next(iter(drawn)))
data = data.replace(next(iter(drawn)), package.encode())
# The summary's two times (created, last saved) follow it as FILETIMEs
# (type 0x40): SOURCE_DATE_EPOCH's.
filetime = ((int(epoch) + 11644473600) * 10**7).to_bytes(8, 'little')
times = [m.start() for m in re.finditer(rb'\x40\x00\x00\x00', data[at:at + 100])]
if len(times) != 2:
    sys.exit(f'package-windows: not the summary times after the package code in {msi}')
for t in times:
    data = data[:at + t + 4] + filetime + data[at + t + 12:]
open(msi, 'wb').write(data)
PY
echo "package-windows: $build/$release.zip ($(stat -c %s "$build/$release.zip") bytes)"
echo "package-windows: $build/$release.msi ($(stat -c %s "$build/$release.msi") bytes)"
