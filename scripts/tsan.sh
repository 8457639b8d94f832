#!/usr/bin/env bash
# Builds the command and its in-process tests with ThreadSanitizer and runs
# what has a second thread: word mode's cut rules made on two threads
# (WordCutsAhead's and the stream tests, the processor count) and the real
# command in word mode and with keywords over many generated titles. The
# window and the other tests have one thread and run under
# scripts/sanitize.sh.
#
#   scripts/tsan.sh [BUILD_DIR]        (default: build-tsan)
#
# Environment: CXX, the compiler (default clang++, else g++); JOBS, the
# build's jobs (default: the processors). Fails on a failed test or any
# report (halt_on_error).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-tsan}
if [[ -z ${CXX:-} ]]; then
  if command -v clang++ >/dev/null; then CXX=clang++; else CXX=g++; fi
fi
export CXX

cmake -S "$root" --preset sanitize -B "$build" -DTS_SANITIZE=thread -DTS_BUILD_APP=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target title-scramble cli_tests

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
"$build/bin/cli_tests" --gtest_filter='StreamScramblerTest*:WordCutsAheadTest.*:ProcessorsTest.*' --gtest_brief=1

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$root/bench/make_corpus.py" --count 20000 --seed 5 "$tmp/titles.txt"
printf 'Nike\niphone15 pro\n\xd0\xc2\xbf\xee\n' > "$tmp/keep.txt"  # the last: GBK 新款
dict=${DICT:-/usr/lib/python3/dist-packages/jieba/dict.txt}
runs=(
  "--words"
  "--keep $tmp/keep.txt -s 5"
  "--words --keep $tmp/keep.txt --level 4"
)
for args in "${runs[@]}"; do
  # shellcheck disable=SC2086  # the arguments are split on purpose
  "$build/bin/title-scramble" --seed 3 --dict "$dict" $args --output "$tmp/two.txt" "$tmp/titles.txt"
  # shellcheck disable=SC2086
  taskset -c "$(taskset -cp $$ | sed 's/.*: *//; s/[-,].*//')" \
    "$build/bin/title-scramble" --seed 3 --dict "$dict" $args --output "$tmp/one.txt" "$tmp/titles.txt"
  cmp "$tmp/one.txt" "$tmp/two.txt" || { echo "tsan: one and two threads differ for $args" >&2; exit 1; }
done
echo "thread-sanitized runs clean"
