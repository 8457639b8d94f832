#!/usr/bin/env bash
# Word mode gives the same bytes from the word image as from the word
# lists, and the same bytes as another build: runs BEFORE and AFTER (two
# builds of title-scramble) over the referee corpus (bench/quality/titles.txt,
# UTF-8) and a generated code-page-936 corpus, for every combination of
# level, start and seed below, with and without the shop words (--dict-only),
# with --variants and with --keep, and compares the results with cmp. AFTER
# runs twice: on the default dictionary (its word image current, used) and
# on a copy of it with one blank line more (the same words, so the image is
# stale and the word lists are read).
#
# Usage: bench/words_identical.sh BEFORE_BUILD AFTER_BUILD [COUNT]
#   BEFORE_BUILD, AFTER_BUILD  build trees holding bin/title-scramble
#   COUNT  titles in the generated corpus (default 20000)
# Environment: DICT, the dictionary (default: the one AFTER reads unless
# told another, /usr/lib/python3/dist-packages/jieba/dict.txt).
# Prints one line per combination that differs and a closing count; exits 1
# when any differs.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
before=${1:?usage: words_identical.sh BEFORE_BUILD AFTER_BUILD [COUNT]}/bin/title-scramble
after=${2:?usage: words_identical.sh BEFORE_BUILD AFTER_BUILD [COUNT]}/bin/title-scramble
count=${3:-20000}
dict=${DICT:-/usr/lib/python3/dist-packages/jieba/dict.txt}
for c in "$before" "$after"; do [[ -x $c ]] || { echo "words_identical: no $c" >&2; exit 1; }; done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/words_identical.XXXXXX")
trap 'rm -rf -- "$tmp"' EXIT

cp -- "$dict" "$tmp/stale-dict.txt"
echo >>"$tmp/stale-dict.txt"
python3 "$here/make_corpus.py" "$tmp/gbk.txt" --count "$count" --seed 1
printf '%s\n' 'Nike' '加绒' '韩版' >"$tmp/keep-utf8.txt"
iconv -f UTF-8 -t GBK "$tmp/keep-utf8.txt" >"$tmp/keep-gbk.txt"

runs=0 differ=0
# check NAME ARGS...: the three runs of one combination.
check() {
    local name=$1
    shift
    "$before" --dict "$dict" "$@" >"$tmp/before.txt"
    "$after" --dict "$dict" "$@" >"$tmp/image.txt"
    "$after" --dict "$tmp/stale-dict.txt" "$@" >"$tmp/lists.txt"
    runs=$((runs + 1))
    if ! cmp -s "$tmp/before.txt" "$tmp/image.txt"; then
        echo "differs (image):      $name"
        differ=$((differ + 1))
    fi
    if ! cmp -s "$tmp/before.txt" "$tmp/lists.txt"; then
        echo "differs (word lists): $name"
        differ=$((differ + 1))
    fi
}

for input in utf8 gbk; do
    if [[ $input == utf8 ]]; then
        file=$here/quality/titles.txt
        enc=(--utf8)
    else
        file=$tmp/gbk.txt
        enc=()
    fi
    for level in 1 2 5 999; do
        for start in 0 1 8; do
            for seed in 1 2 3; do
                args=("${enc[@]}" --seed "$seed" -l "$level" -s "$start" "$file")
                check "$input -l $level -s $start --seed $seed --words" --words "${args[@]}"
                check "$input -l $level -s $start --seed $seed --words --dict-only" \
                    --words --dict-only "${args[@]}"
            done
        done
    done
    check "$input --words --variants 3" --words --variants 3 "${enc[@]}" --seed 4 "$file"
    check "$input --words --keep" --words --keep "$tmp/keep-$input.txt" "${enc[@]}" --seed 5 "$file"
done

echo "words_identical: $runs combinations, each 3 runs; $differ differences"
[[ $differ -eq 0 ]]
