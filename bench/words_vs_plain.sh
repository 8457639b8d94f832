#!/usr/bin/env bash
# The cost of word mode: title-scramble --words against the plain command on
# the same titles, and the time word mode adds to a run of one title (the
# reading of the dictionary).
#
# Usage: bench/words_vs_plain.sh [BUILD_DIR] [COUNT]
#   BUILD_DIR  build tree holding bin/title-scramble (default: build)
#   COUNT      titles in the generated corpus (default: 1000000)
# Environment:
#   TITLE_SCRAMBLE  command to time instead of BUILD_DIR/bin/title-scramble
#   CORPUS          existing corpus file to use instead of generating one
#   DICT            dictionary for --words (default: the command's own)
#
# Every figure is the best of several runs: wall time, and CPU time (user +
# system, in steps of 10 ms) which a busy machine disturbs less. Goals: the batch ratio of
# --words to plain at most 2.5, and the dictionary's share of a one-title
# run well under 100 ms. Word mode is timed twice: as it runs (its cut
# rules on a second thread where the process may use two processors) and
# kept to one processor with taskset. Needs python3, /usr/bin/time (package
# `time`) and taskset (util-linux).

set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/cli_bench.sh"
bench_start words_vs_plain "$@"
batch_runs=3
single_runs=10

words=(--words)
if [[ -n ${DICT:-} ]]; then words=(--dict "$DICT"); fi

bench_corpus
head -n 1 -- "$corpus" > "$tmp/one.txt"

"$cmd" "${words[@]}" --output "$tmp/check.txt" "$tmp/one.txt" \
    || die "title-scramble ${words[*]} failed (is python3-jieba installed, or DICT set?)"

# best_of RUNS INPUT ARGS...: prints "WALL CPU", each the best in seconds,
# of the command run through ${launcher[@]} (none by default).
launcher=()
best_of() {
    local runs=$1 input=$2 i wall cpu best_wall="" best_cpu=""
    shift 2
    local start end user sys
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s.%N)
        /usr/bin/time -f '%U %S' -o "$tmp/time.txt" \
            "${launcher[@]}" "$cmd" --seed 1 "$@" --output "$tmp/out.txt" "$input" >/dev/null \
            || die "title-scramble $* failed"
        end=$(date +%s.%N)
        read -r user sys < "$tmp/time.txt"
        wall=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
        cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
        best_wall=$(awk -v t="$wall" -v b="$best_wall" 'BEGIN { print (b == "" || t < b) ? t : b }')
        best_cpu=$(awk -v t="$cpu" -v b="$best_cpu" 'BEGIN { print (b == "" || t < b) ? t : b }')
    done
    echo "$best_wall $best_cpu"
}

read -r plain_wall plain_cpu < <(best_of "$batch_runs" "$corpus")
read -r words_wall words_cpu < <(best_of "$batch_runs" "$corpus" "${words[@]}")
# Word mode kept to one processor: the cost of the segmentation itself,
# without the second thread that takes it where the machine has two.
cpu=$(taskset -cp $$ | sed 's/.*: *//; s/[-,].*//')
launcher=(taskset -c "$cpu")
read -r one_cpu_wall one_cpu_cpu < <(best_of "$batch_runs" "$corpus" "${words[@]}")
launcher=()
read -r one_plain_wall one_plain_cpu < <(best_of "$single_runs" "$tmp/one.txt")
read -r one_words_wall one_words_cpu < <(best_of "$single_runs" "$tmp/one.txt" "${words[@]}")

lines=$(wc -l < "$corpus")
awk -v lines="$lines" -v pw="$plain_wall" -v pc="$plain_cpu" -v ww="$words_wall" -v wc="$words_cpu" \
    -v ow="$one_cpu_wall" -v oc="$one_cpu_cpu" -v opw="$one_plain_wall" -v opc="$one_plain_cpu" -v oww="$one_words_wall" -v owc="$one_words_cpu" 'BEGIN {
    printf "corpus:               %d titles\n", lines
    printf "plain:                %.2f s wall, %.2f s CPU\n", pw, pc
    printf "--words:              %.2f s wall, %.2f s CPU\n", ww, wc
    if (pw > 0 && pc > 0) printf "batch ratio:          %.2f wall, %.2f CPU (goal <= 2.5)\n", ww / pw, wc / pc
    printf "--words, one CPU:     %.2f s wall, %.2f s CPU\n", ow, oc
    if (pw > 0 && pc > 0) printf "ratio on one CPU:     %.2f wall, %.2f CPU\n", ow / pw, oc / pc
    printf "one title, plain:     %3.0f ms wall, %3.0f ms CPU\n", opw * 1000, opc * 1000
    printf "one title, --words:   %3.0f ms wall, %3.0f ms CPU\n", oww * 1000, owc * 1000
    printf "dictionary load:      %3.0f ms wall, %3.0f ms CPU (goal well under 100 ms)\n", (oww - opw) * 1000, (owc - opc) * 1000
}'
