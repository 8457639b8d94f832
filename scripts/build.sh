#!/usr/bin/env bash
# Configures (preset "release", CMakePresets.json) and builds the project in
# BUILD_DIR (default: build). Further arguments go to the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake --preset release -B "$build_dir" "$@"
cmake --build "$build_dir" -j"$(nproc)"
