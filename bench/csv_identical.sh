#!/usr/bin/env bash
# title-scramble --csv of two builds, byte for byte: every output, message
# and exit status of the second the same as the first's, on CSV files of
# every shape (bench/make_csv.py: each quoting case, CR LF, LF and CR, rows
# spanning lines, code page 936, UTF-8 with and without a mark, UTF-16 of
# both orders, tabs, no final break) and on the small and faulty files of
# the table below (empty, a header only, a stray byte, an open quote at the
# end of a large file, a header without the column, a short row late in the
# file, a file read in the wrong encoding), each with several seeds and
# options, written to standard output and over an existing --output file.
#
# Usage: bench/csv_identical.sh BEFORE [AFTER] [ROWS]
#   BEFORE  build tree (or title-scramble) of the build to compare against
#   AFTER   build tree (or title-scramble) to check (default: build)
#   ROWS    rows of each generated file (default: 3000)
# Environment: SEEDS, the seeds to run (default: "1 2 3 17"); WORDS=0 leaves
# out the word mode cases (which read python3-jieba's dictionary).
# Prints one line per difference and a summary; exit status 1 when any.

set -euo pipefail

die() { echo "csv_identical: $*" >&2; exit 2; }

program() {
    local p=$1
    [[ -d $p ]] && p=$p/bin/title-scramble
    [[ -x $p && -f $p ]] || die "title-scramble not found or not executable: $1"
    echo "$p"
}

[[ $# -ge 1 ]] || die "usage: bench/csv_identical.sh BEFORE [AFTER] [ROWS]"
before=$(program "$1")
after=$(program "${2:-build}")
rows=${3:-3000}
seeds=${SEEDS:-1 2 3 17}
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
command -v python3 >/dev/null || die "python3 not found"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/csv_identical.XXXXXX")
trap 'rm -rf -- "$tmp"' EXIT

# The files: generated shapes, then the table of small and faulty ones.
files=()
make() {  # make NAME ARGS...: a generated file
    local name=$1
    shift
    python3 "$script_dir/make_csv.py" "$tmp/$name.csv" --count "$rows" "$@"
    files+=("$name")
}
for shape in plain quoted mixed spanning; do
    for encoding in gbk utf8-bom utf16le utf16be; do
        make "$shape-$encoding-crlf" --shape "$shape" --encoding "$encoding" --seed 3
    done
    make "$shape-gbk-lf-nobreak" --shape "$shape" --line-end lf --no-final-break --seed 4
    make "$shape-utf8-cr" --shape "$shape" --encoding utf8 --line-end cr --seed 5
done
make tab-mixed-gbk --shape mixed --tab --seed 6
make tab-mixed-utf16le-nobreak --shape mixed --tab --encoding utf16le --no-final-break --seed 7

small() {  # small NAME BYTES (printf format)
    # shellcheck disable=SC2059
    printf "$2" > "$tmp/$1.csv"
    files+=("$1")
}
small empty ''
small mark-only '\xEF\xBB\xBF'
small header-only 'id,title,p\r\n'
small header-only-nobreak 'id,title,p'
small header-empty-lines 'id,title\r\n\r\n\n\r'
small one-row-nobreak 'id,title\n1,ab"c'
small quoted-header '"i,d","ti""tle"\r\n1,x\r\n'
small open-quote-header '"id,title\r\n1,x\r\n'
small utf16le-stray '\xFF\xFEi\0d\0,\0t\0i\0t\0l\0e\0\n\0001\0,\0x\0y\0z'
small utf16-unmarked 'i\0d\0,\0t\0i\0t\0l\0e\0\r\0\n\0001\0,\0a\0b\0\r\0\n\0'
small short-header 'title\r\n1\r\n'
# Faults late in a large file: an open quote at the end, a short row.
cp "$tmp/plain-gbk-crlf.csv" "$tmp/late-open-quote.csv"
printf '9999,"unclosed\r\n' >> "$tmp/late-open-quote.csv"
files+=(late-open-quote)
cp "$tmp/mixed-gbk-crlf.csv" "$tmp/late-short-row.csv"
printf '9999\r\n1,ab,1,1\r\n' >> "$tmp/late-short-row.csv"
files+=(late-short-row)
# A UTF-8 export without a mark: read as code page 936 it names no column.
python3 "$script_dir/make_csv.py" "$tmp/utf8-unmarked.csv" --count 50 --encoding utf8
files+=(utf8-unmarked)

# The option sets; each runs with every seed. The column by name and by
# number; a level and start that move much; variants; --max-bytes (exit 3
# when a result is longer); --utf8 for unmarked UTF-8.
option_sets=(
    "--csv 宝贝名称"
    "--csv 2 -l 5 -s 0"
    "--csv 宝贝名称 --variants 3 -l 1"
    "--csv 2 --max-bytes 30"
    "--csv 2 -u"
    "--csv title"
    "--csv 2 --tsv"
)
if [[ ${WORDS:-1} != 0 ]]; then option_sets+=("--csv 宝贝名称 --words -l 3" "--csv 2 --words --variants 2"); fi

runs=0
differences=0
# run PROGRAM TAG FILE ARGS...: its standard output, messages and status,
# and then the same over an existing --output file, under $tmp/TAG.*
run() {
    local prog=$1 tag=$2 file=$3
    shift 3
    local status=0
    "$prog" "$@" "$file" > "$tmp/$tag.out" 2> "$tmp/$tag.err" || status=$?
    echo "$status" > "$tmp/$tag.status"
    printf 'old content\r\n' > "$tmp/$tag.target"
    status=0
    "$prog" "$@" -o "$tmp/$tag.target" "$file" > /dev/null 2> "$tmp/$tag.oerr" || status=$?
    sed "s|$tmp/$tag.target|TARGET|g" "$tmp/$tag.oerr" > "$tmp/$tag.oerr2"
    echo "$status" >> "$tmp/$tag.status"
}

for name in "${files[@]}"; do
    for options in "${option_sets[@]}"; do
        # shellcheck disable=SC2206
        args=($options)
        case "$options" in
            *--tsv*) [[ $name == tab-* ]] || continue ;;
            *) [[ $name != tab-* ]] || continue ;;
        esac
        for seed in $seeds; do
            run "$before" a "$tmp/$name.csv" --seed "$seed" "${args[@]}"
            run "$after" b "$tmp/$name.csv" --seed "$seed" "${args[@]}"
            runs=$((runs + 1))
            for part in out err status target oerr2; do
                if ! cmp -s "$tmp/a.$part" "$tmp/b.$part"; then
                    echo "differs: $name.csv, $options --seed $seed: $part"
                    differences=$((differences + 1))
                fi
            done
        done
    done
done
echo "csv_identical: $runs runs of ${#files[@]} files, $differences differences"
[[ $differences -eq 0 ]]
