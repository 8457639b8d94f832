#!/usr/bin/env bash
# Instructions a title of title-scramble in each mode, counted by callgrind,
# with the ratios against the plain mode, an iconv round trip and `cat` over
# the same corpus, in one run.
#
# Usage: bench/instructions.sh [BUILD_DIR] [COUNT]
#   BUILD_DIR  build tree holding bin/title-scramble (default: build)
#   COUNT      titles in the corpus (default: 100000)
# Environment:
#   TITLE_SCRAMBLE  command to count instead of BUILD_DIR/bin/title-scramble
#   JOBS            runs under callgrind at once (default: 3)
#
# The corpus is make_corpus.py's (seed 1): code page 936 with CR LF for the
# plain mode, --bom, --words and the iconv round trip, the same titles in
# UTF-8 with LF for --utf8, and a two-column CSV of them for --csv. Every
# command runs once over the corpus and once over its first title alone;
# "a title" is the difference of the two counts over COUNT - 1 titles, so
# that start-up (reading the dictionary of --words, for one) is shown apart;
# for `cat`, which does next to nothing a title, it is its whole run over
# COUNT.
# Needs valgrind, python3 and iconv (libc-bin); --words needs python3-jieba's
# dict.txt, the command's default dictionary.

set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/cli_bench.sh"
bench_start instructions "${1:-build}" "${2:-100000}"
command -v valgrind >/dev/null || die "valgrind not found (package valgrind)"
command -v iconv >/dev/null || die "iconv not found (package libc-bin)"
(( count >= 2 )) || die "COUNT must be at least 2"
jobs=${JOBS:-3}

bench_corpus
python3 - "$corpus" "$tmp" <<'PY'
import sys
corpus, tmp = sys.argv[1], sys.argv[2]
titles = open(corpus, 'rb').read().split(b'\r\n')[:-1]
def write(name, lines, encoding, end):
    with open(f'{tmp}/{name}', 'wb') as f:
        f.write(b''.join(line.decode('gbk').encode(encoding) + end for line in lines))
for suffix, lines in (('', titles), ('-1', titles[:1])):
    write(f'gbk{suffix}.txt', lines, 'gbk', b'\r\n')
    write(f'utf8{suffix}.txt', lines, 'utf-8', b'\n')
    with open(f'{tmp}/items{suffix}.csv', 'wb') as f:
        f.write(b'title,price\r\n')
        for i, line in enumerate(lines):
            f.write(b'"' + line.replace(b'"', b'""') + b'",' + str(i % 500 + 1).encode() + b'\r\n')
PY

# The commands, as NAME|INPUT|ARGUMENTS (the input's name without .txt or
# .csv, and the arguments before it). "iconv" and "cat" stand for those.
modes=(
    "plain|gbk.txt|--seed 1"
    "--utf8|utf8.txt|--seed 1 --utf8"
    "--bom|gbk.txt|--seed 1 --bom"
    "--words|gbk.txt|--seed 1 --words"
    "--csv|items.csv|--seed 1 --csv 1"
    "iconv|gbk.txt|"
    "cat|gbk.txt|"
)

# count_one NAME INPUT ARGS TAG: writes the instructions of one run to
# $tmp/NAME.TAG.count.
count_one() {
    local name=$1 input=$2 args=$3 tag=$4 file out
    local key=${name//-/}
    out=$tmp/$key.$tag.out
    file=$tmp/$key.$tag.callgrind
    case $name in
        iconv)
            valgrind --tool=callgrind --callgrind-out-file="$file.1" \
                iconv -f CP936 -t UTF-16LE -o "$out.u16" "$input" 2>/dev/null \
                && valgrind --tool=callgrind --callgrind-out-file="$file.2" \
                    iconv -f UTF-16LE -t CP936 -o "$out" "$out.u16" 2>/dev/null \
                || die "iconv failed"
            awk '/^summary:/ { n += $2 } END { print n }' "$file.1" "$file.2" \
                > "$tmp/$key.$tag.count" ;;
        cat)
            valgrind --tool=callgrind --callgrind-out-file="$file" \
                cat "$input" > "$out" 2>/dev/null || die "cat failed"
            awk '/^summary:/ { print $2 }' "$file" > "$tmp/$key.$tag.count" ;;
        *)
            # shellcheck disable=SC2086
            valgrind --tool=callgrind --callgrind-out-file="$file" \
                "$cmd" $args --output "$out" "$input" 2>/dev/null \
                || die "$name failed (see: $cmd $args --output $out $input)"
            awk '/^summary:/ { print $2 }' "$file" > "$tmp/$key.$tag.count" ;;
    esac
}

running=0
for mode in "${modes[@]}"; do
    IFS='|' read -r name input args <<< "$mode"
    base=${input%.*} ext=${input##*.}
    for tag in all one; do
        file=$tmp/$base.$ext
        [[ $tag == one ]] && file=$tmp/$base-1.$ext
        count_one "$name" "$file" "$args" "$tag" &
        running=$((running + 1))
        if (( running >= jobs )); then
            wait -n || die "a run failed"
            running=$((running - 1))
        fi
    done
done
while (( running > 0 )); do
    wait -n || die "a run failed"
    running=$((running - 1))
done

echo "command:  $cmd"
echo "corpus:   $count titles (make_corpus.py, seed 1)"
for mode in "${modes[@]}"; do
    IFS='|' read -r name _ _ <<< "$mode"
    key=${name//-/}
    echo "$name $(cat "$tmp/$key.all.count") $(cat "$tmp/$key.one.count")"
done | awk -v n="$count" '
    { name[NR] = $1; all[NR] = $2; one[NR] = $3
      per[NR] = ($2 - $3) / (n - 1); index_of[$1] = NR }
    END {
        # cat reads and writes in large blocks: its whole run over the
        # titles, since nearly all of it is start-up by the rule above.
        c = index_of["cat"]; per[c] = all[c] / n
        plain = per[index_of["plain"]]; iconv = per[index_of["iconv"]]; cat = per[c]
        printf "%-9s %12s %14s %9s %9s %9s\n", "mode", "start-up", "a title", "x plain", "x iconv", "x cat"
        for (i = 1; i <= NR; i++)
            printf "%-9s %12d %14.0f %9.2f %9.2f %9.2f\n", name[i], one[i], per[i],
                per[i] / plain, per[i] / iconv, per[i] / cat
    }'
