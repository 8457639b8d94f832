#!/usr/bin/env bash
# The Windows release from a Windows build folder (scripts/build-windows.sh
# makes one): the portable zip and the installer, from the same files.
#
#   scripts/package-windows.sh BUILD_FOLDER [OUT_FOLDER]
#
# leaves in OUT_FOLDER (default BUILD_FOLDER)
#   title-scrambler-VERSION-windows-x64.zip   title-scrambler\ with both
#       programs, README.txt (Chinese and English) and LICENSE.txt (CR LF),
#       data\dict.txt (word mode's dictionary) and its copyright, and
#       data\words.img (its word image, made by the build: tools/)
#   title-scrambler-VERSION-windows-x64.msi   the same files, installed per
#       user (packaging/windows/title-scrambler.wxs)
# VERSION is the project() version, or TS_PACKAGE_VERSION when that is set
# (for the installer's upgrade test, which needs a newer one). Every time stamp inside both is
# SOURCE_DATE_EPOCH (the last commit's time when it is not set), so that
# the same sources give the same bytes (scripts/repro-check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
out=$(realpath -m "${2:-$1}")
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export TZ=UTC LC_ALL=C

version=${TS_PACKAGE_VERSION:-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")}
[[ -n $version ]] || { echo "package-windows: no project version in $build/CMakeCache.txt" >&2; exit 1; }
release=title-scrambler-$version-windows-x64
stage=$out/zip/title-scrambler
rm -rf "$out/zip" "$out/$release.zip" "$out/$release.msi"
mkdir -p "$stage/data"

x86_64-w64-mingw32-strip -o "$stage/title-scrambler.exe" "$build/bin/title-scrambler.exe"
x86_64-w64-mingw32-strip -o "$stage/title-scramble.exe" "$build/bin/title-scramble.exe"
# Word mode's dictionary, in a folder of its own (DefaultDictionaryPath).
cp "$(sed -n 's/^TS_DEFAULT_DICTIONARY:STRING=//p' "$build/CMakeCache.txt")" "$stage/data/dict.txt"
# Its word image (DefaultWordImagePath), made by the build from that file.
cp "$build/bin/data/words.img" "$stage/data/words.img"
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
find "$out/zip" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
chmod -R u=rwX,go=rX "$out/zip"

# The zip: entries in name order, no extra fields (owners, Unix times).
(cd "$out/zip" && find title-scrambler | sort | zip -q -X -D -@ "$out/$release.zip")

# The installer. Its product code is one per version, its package code one
# per version and SOURCE_DATE_EPOCH, both derived, not drawn.
guid() { python3 -c "import uuid, sys; print('{%s}' % str(uuid.uuid5(uuid.UUID('3e0cef5a-488f-405b-b951-7b4a841bca0e'), sys.argv[1])).upper())" "$1"; }
product_code=$(guid "product $version")
package_code=$(guid "package $version $SOURCE_DATE_EPOCH")
msi=$out/$release.msi
wxs=$PWD/packaging/windows/title-scrambler.wxs
# wixl takes the files' names relative to the folder it runs in.
cp src/win32/title-scrambler.ico "$out/zip/"
# The database's strings in code page 936. wixl (libmsi) writes them in the
# ANSI code page that libgsf takes from WINDOWS_LANGUAGE (else from the
# locale), leaving out every string that code page cannot hold, and marks
# the database as of no code page, which msiexec reads in the system's ANSI
# code page. So wixl writes them in 936, and msibuild, reading them in 936
# too, marks the database as 936 (_ForceCodepage), which every Windows reads
# alike.
export WINDOWS_LANGUAGE=zh_CN
(cd "$out/zip" && wixl -a x64 -o "$msi" \
  -D Version="$version" -D ProductCode="$product_code" \
  -D Stage=title-scrambler -D Icon=title-scrambler.ico "$wxs")
printf '\r\n\r\n936\t_ForceCodepage\r\n' >"$out/zip/_ForceCodepage.idt"
(cd "$out/zip" && msibuild "$msi" -i _ForceCodepage.idt)
# The summary: wixl writes its strings as UTF-8 whatever its code page (936,
# SummaryCodepage) and the template's language as 1033 whatever the
# package's, and draws the package code (the revision number) at random.
# msibuild sets the subject and the author again in 936, the template's
# language to the product's and the derived package code (in a run of its
# own: msibuild 0.101 takes -s with all four only as its last option).
summary=$(msiinfo suminfo "$msi")
summary_field() { sed -n "s/^$1: //p" <<<"$summary"; }
in_936() { printf '%s' "$1" | iconv -f UTF-8 -t CP936; }
language=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^ProductLanguage\t//p')
msibuild "$msi" -s "$(in_936 "$(summary_field Subject)")" "$(in_936 "$(summary_field Author)")" \
  "$(summary_field Template | sed 's/;.*//');$language" "$package_code"
# wixl takes the summary's times (created, last saved) from the clock: they
# become SOURCE_DATE_EPOCH's. And every GUID of the file is one the source or
# this script names, every string of the source is there in 936, and the
# summary's other strings are ASCII.
python3 - "$msi" "$wxs" "$product_code" "$package_code" "$SOURCE_DATE_EPOCH" "$version" <<'PY'
import re, subprocess, sys
msi, wxs, product, package, epoch, version = sys.argv[1:]
source = open(wxs, encoding='utf-8').read()
data = open(msi, 'rb').read()
pattern = rb'[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}'
known = {product.encode(), package.encode()} | {b'{%s}' % g for g in re.findall(pattern, source.encode())}
drawn = {g for g in re.findall(rb'\{' + pattern + rb'\}', data) if g not in known}
if drawn or data.count(package.encode()) != 1:
    sys.exit(f'package-windows: GUIDs in {msi} that were drawn: {sorted(drawn)}')
for value in set(re.findall(r'"([^"]*[^\x00-\x7f][^"]*)"', source)):
    value = value.replace('$(var.Version)', version)
    if value.encode('cp936', errors='replace') not in data:
        sys.exit(f'package-windows: {msi} does not hold "{value}" in code page 936')
for line in subprocess.run(['msiinfo', 'suminfo', msi], capture_output=True, check=True).stdout.splitlines():
    if not line.startswith((b'Subject: ', b'Author: ')) and not line.isascii():
        sys.exit(f'package-windows: a summary string beyond ASCII in {msi}: {line!r}')
# The summary's two times follow the package code as FILETIMEs (type 0x40).
at = data.index(package.encode())
filetime = ((int(epoch) + 11644473600) * 10**7).to_bytes(8, 'little')
times = [m.start() for m in re.finditer(rb'\x40\x00\x00\x00', data[at:at + 100])]
if len(times) != 2:
    sys.exit(f'package-windows: not the summary times after the package code in {msi}')
for t in times:
    data = data[:at + t + 4] + filetime + data[at + t + 12:]
open(msi, 'wb').write(data)
PY
echo "package-windows: $out/$release.zip ($(stat -c %s "$out/$release.zip") bytes)"
echo "package-windows: $msi ($(stat -c %s "$msi") bytes)"
