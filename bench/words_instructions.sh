#!/usr/bin/env bash
# Instructions of word mode against the plain command, counted by callgrind
# (they do not depend on the machine's load): the start-up of a run of one
# title (word mode's share of it is the loading of its dictionary: the word
# image, or the word lists where the image is missing or stale), and the
# instructions a title over COUNT titles of the bench corpus, with the ratio
# of word mode to plain.
#
# Usage: bench/words_instructions.sh [BUILD_DIR] [COUNT]
#   BUILD_DIR  build tree holding bin/title-scramble (default: build)
#   COUNT      titles in the generated corpus (default: 100000)
# Environment: TITLE_SCRAMBLE, CORPUS as for the other bench scripts
# (bench/lib/cli_bench.sh); DICT, a dictionary for --words (--dict DICT);
# LEVEL, the level of both modes' runs (-l LEVEL; default the program's).
# Goals: word-mode start-up under 10 M instructions; word mode at most
# 2.5 x plain in instructions a title. Needs valgrind.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/cli_bench.sh"
bench_start words_instructions "${1:-build}" "${2:-100000}"
command -v valgrind >/dev/null || die "valgrind not found; install it with: apt-get install -y valgrind"

words=(--words)
if [[ -n ${DICT:-} ]]; then words=(--words --dict "$DICT"); fi
level=()
if [[ -n ${LEVEL:-} ]]; then level=(-l "$LEVEL"); fi
bench_corpus
head -n 1 -- "$corpus" >"$tmp/one.txt"

# instructions INPUT ARGS...: the instructions callgrind counts for a run.
instructions() {
    local input=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.out" \
        "$cmd" --seed 1 "${level[@]}" "$@" --output "$tmp/out.txt" "$input" 2>"$tmp/cg.log" \
        || { cat "$tmp/cg.log" >&2; die "title-scramble $* failed under callgrind"; }
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$tmp/cg.log" | tail -n 1
}

lines=$(wc -l <"$corpus")
plain_one=$(instructions "$tmp/one.txt")
words_one=$(instructions "$tmp/one.txt" "${words[@]}")
plain_all=$(instructions "$corpus")
words_all=$(instructions "$corpus" "${words[@]}")

awk -v n="$lines" -v p1="$plain_one" -v w1="$words_one" -v pa="$plain_all" -v wa="$words_all" 'BEGIN {
    pt = (pa - p1) / (n - 1); wt = (wa - w1) / (n - 1)
    printf "corpus:                       %d titles\n", n
    printf "start-up, plain (one title):  %.2f M instructions\n", p1 / 1e6
    printf "start-up, --words:            %.2f M instructions (goal < 10 M)\n", w1 / 1e6
    printf "dictionary load:              %.2f M instructions\n", (w1 - p1) / 1e6
    printf "plain:                        %.0f instructions a title\n", pt
    printf "--words:                      %.0f instructions a title\n", wt
    printf "--words / plain:              %.2f (goal <= 2.5)\n", wt / pt
}'
