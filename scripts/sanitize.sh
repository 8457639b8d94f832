#!/usr/bin/env bash
# Builds every unit, command and window test with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them.
#
#   scripts/sanitize.sh [BUILD_DIR [CTEST_ARGUMENT...]]   (default: build-asan)
#
# CTEST_ARGUMENTs choose the tests, e.g. -L cli; scripts/test.sh leaves out
# the fuzz replays (-LE fuzz), which its libFuzzer step runs under the same
# sanitizers. Environment: CXX, the compiler (default clang++, else g++);
# JOBS, the build's and the tests' jobs (default: the processors).
#
# Fails when a test fails or when any sanitizer report is written, also one
# from a program that a test starts (the title-scramble command): every
# report goes to BUILD_DIR/sanitizer-logs/ and is printed at the end. Leaks
# inside Qt's and fontconfig's own start-up are suppressed by
# scripts/lsan.supp; nothing else is.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-asan}
shift || true
jobs=${JOBS:-$(nproc)}
if [[ -z ${CXX:-} ]]; then
  if command -v clang++ >/dev/null; then CXX=clang++; else CXX=g++; fi
fi
export CXX

cmake -S "$root" --preset sanitize -B "$build" >/dev/null
cmake --build "$build" -j "$jobs"

logs=$build/sanitizer-logs
rm -rf "$logs"
mkdir -p "$logs"
export ASAN_OPTIONS="log_path=$logs/asan:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="log_path=$logs/ubsan:print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" || status=1

reports=("$logs"/*)
if [[ -e ${reports[0]} ]]; then
  for report in "${reports[@]}"; do
    echo "---- $report"
    cat "$report"
  done
  echo "sanitizers reported ${#reports[@]} problem(s)" >&2
  status=1
fi
if ((status == 0)); then
  echo "sanitized tests ran clean"
fi
exit $status
