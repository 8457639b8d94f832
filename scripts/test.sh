#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test and check.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --all

echo "== build and unit, command and window tests"
BUILD_DIR=build scripts/build.sh
ctest --test-dir build --output-on-failure -j2

echo "== Windows build of the window and the command, their tests and the equivalence check under wine"
BUILD_DIR=build scripts/build-windows.sh

for step in sanitize.sh tsan.sh run_fuzzers.sh tidy.sh; do
  echo "== $step"
  "scripts/$step"
done

echo "== Debian package: build, lintian, desktop-file-validate, appstreamcli"
scripts/package.sh

echo "== Debian package: install, run, remove"
scripts/install-check.sh

echo "== title-scramble on large and hostile inputs (a crash or a hang fails)"
bench/large_inputs.sh build 1

echo "== speed of title-scramble against an iconv round trip (figures only)"
bench/cli_vs_iconv.sh build 1000000 || echo "(benchmark did not run)"
