#!/usr/bin/env bash
# Installs what the project needs on Debian 12, as root (or through sudo).
#   scripts/deps.sh            what building and running need
#   scripts/deps.sh --windows  also what the Windows build and its tests need
#   scripts/deps.sh --all      also what every test, check and package step needs
set -euo pipefail

build_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-translations-l10n fonts-arphic-uming fonts-wqy-zenhei
  libgtest-dev libgmock-dev libbenchmark-dev
  time bc
  gettext  # msgfmt, which compiles the message catalogues
  python3-jieba  # the dictionary of word mode (--words, the keep-words box)
)
test_packages=(
  xvfb x11-utils imagemagick xdotool xclip qt6-qpa-plugins
  clang libclang-rt-14-dev clang-tidy clang-format ccache
  dpkg-dev file python3 lintian appstream desktop-file-utils
  libc-bin  # the iconv command, which bench/cli_vs_iconv.sh measures against
  locales   # the zh_CN.UTF-8 locale of the Chinese message tests
  acl       # setfacl and getfacl, to look at the ACLs the output tests make
  valgrind  # callgrind, whose instruction counts bench/csv_vs_plain.sh prints
)

# scripts/build-windows.sh: the cross compiler, GoogleTest's sources to
# build for it, wine to run what it builds.
windows_packages=(
  g++-mingw-w64-x86-64-posix googletest wine wine64 python3
  xvfb xauth  # a virtual display for the window and its tests under wine
  wixl msitools  # the installer (.msi): wixl builds it, msibuild and msiinfo edit and read its tables
  zip         # the portable zip, its entries in a fixed order and time
)

packages=("${build_packages[@]}")
case "${1:-}" in
  --all) packages+=("${test_packages[@]}" "${windows_packages[@]}") ;;
  --windows) packages+=("${windows_packages[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
if ((${#missing[@]} == 0)); then
  echo "deps: everything is installed"
else
  echo "deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests of the Chinese messages run under the zh_CN.UTF-8 locale.
if [[ "${1:-}" == "--all" ]] && ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
  echo "deps: generating the zh_CN.UTF-8 locale"
  "${sudo[@]}" localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
