#!/usr/bin/env bash
# Compare title-scramble with a plain iconv round trip on the same corpus.
#
# Usage: bench/cli_vs_iconv.sh [BUILD_DIR] [COUNT]
#   BUILD_DIR  build tree holding bin/title-scramble (default: build)
#   COUNT      titles in the generated corpus (default: 1000000)
# Environment:
#   TITLE_SCRAMBLE  command to time instead of BUILD_DIR/bin/title-scramble
#   CORPUS          existing corpus file to use instead of generating one
#
# Each side runs three times and the best wall time counts. Both sides write
# their result to a file in the same scratch folder, so the comparison covers
# reading, converting and writing alike. Peak memory of title-scramble comes
# from one extra run under /usr/bin/time -v. Sizes are in MB of 2^20 bytes.
# Needs python3, iconv (libc-bin) and /usr/bin/time (package `time`).

set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/cli_bench.sh"
bench_start cli_vs_iconv "$@"
runs=3

command -v iconv >/dev/null || die "iconv not found (package libc-bin)"

bench_corpus

run_scramble() {
    "$cmd" --seed 1 --output "$tmp/scrambled.txt" "$corpus" >/dev/null
}

run_iconv() {
    iconv -f CP936 -t UTF-16LE "$corpus" | iconv -f UTF-16LE -t CP936 > "$tmp/roundtrip.txt"
}

now() { date +%s.%N; }

# best_of NAME FUNCTION: prints the best wall time in seconds over $runs runs.
best_of() {
    local name=$1 fn=$2 best="" start end i
    for ((i = 0; i < runs; i++)); do
        rm -f -- "$tmp/scrambled.txt" "$tmp/roundtrip.txt"
        start=$(now)
        "$fn" || die "$name failed (run $((i + 1)))"
        end=$(now)
        best=$(awk -v s="$start" -v e="$end" -v b="$best" \
            'BEGIN { t = e - s; if (b == "" || t < b) print t; else print b }')
    done
    echo "$best"
}

lines=$(wc -l < "$corpus")
bytes=$(stat -c %s -- "$corpus")

t_cmd=$(best_of title-scramble run_scramble)
t_iconv=$(best_of "iconv round trip" run_iconv)

/usr/bin/time -v -o "$tmp/time.txt" \
    "$cmd" --seed 1 --output "$tmp/scrambled.txt" "$corpus" >/dev/null \
    || die "title-scramble failed (memory run)"
rss_kb=$(awk -F': *' '/Maximum resident set size/ { print $2 }' "$tmp/time.txt")
[[ -n $rss_kb ]] || die "could not read peak memory from /usr/bin/time -v"

awk -v lines="$lines" -v bytes="$bytes" -v tc="$t_cmd" -v ti="$t_iconv" -v rss="$rss_kb" 'BEGIN {
    printf "corpus:              %d titles, %.1f MB\n", lines, bytes / 1048576
    printf "title-scramble:      %.2f s\n", tc
    printf "iconv round trip:    %.2f s\n", ti
    if (ti > 0) printf "ratio:               %.2f (goal <= 1.0)\n", tc / ti
    else        printf "ratio:               n/a (iconv time too small)\n"
    printf "peak memory:         %.1f MB (goal < 16 MB)\n", rss / 1024
}'
