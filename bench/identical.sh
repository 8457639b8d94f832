#!/usr/bin/env bash
# Whether two builds of title-scramble write the same bytes: runs both over
# the bench corpus and a file of odd lines, for several seeds, levels,
# starts and modes, and compares every output (and exit status) with cmp.
#
# Usage: bench/identical.sh BEFORE_BUILD_DIR [AFTER_BUILD_DIR] [COUNT]
#   BEFORE_BUILD_DIR  build tree of the reference (for example main's)
#   AFTER_BUILD_DIR   build tree to check (default: build)
#   COUNT             titles of the corpus (default: 20000)
# Environment: JOBS, runs at once (default: 3).
#
# Inputs: make_corpus.py's titles in code page 936 with CR LF and in UTF-8
# with LF; odd lines in both forms (lone lead bytes, a lead byte before a
# NUL or a blank, unmapped pairs, ill-formed UTF-8, encoded surrogates,
# characters outside the BMP, lone CR and LF, empty and blank lines, NULs,
# lines around the 1,024-byte tail and far beyond); a UTF-16 file with lone
# surrogates. Modes: plain, --utf8, --bom, --words, --keep (with a keyword
# file) and --variants 3. Prints one line a difference and a summary; exit
# status 1 when any output differs.

set -euo pipefail

die() { echo "identical: $*" >&2; exit 1; }
before=${1:?usage: bench/identical.sh BEFORE_BUILD_DIR [AFTER_BUILD_DIR] [COUNT]}
after=${2:-build}
count=${3:-20000}
jobs=${JOBS:-3}
for dir in "$before" "$after"; do
    [[ -x $dir/bin/title-scramble ]] || die "no $dir/bin/title-scramble; build it first"
done
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/identical.XXXXXX")
trap 'rm -rf -- "$tmp"' EXIT

python3 "$script_dir/make_corpus.py" "$tmp/corpus.txt" --count "$count" --seed 1 >/dev/null \
    || die "making the corpus failed"
python3 - "$tmp" <<'PY'
import random, sys
d = sys.argv[1]
random.seed(3)
titles = open(f'{d}/corpus.txt', 'rb').read().split(b'\r\n')[:-1]
open(f'{d}/corpus-utf8.txt', 'wb').write(
    b''.join(t.decode('gbk').encode('utf-8') + b'\n' for t in titles))
long_text = ''.join(random.choice(['新款', ' ', 'Nike', '运动鞋', 'USB3.0', '，', '男士'])
                    for _ in range(20000)).encode('gbk')
odd = [
    b'', b' ', b'\t \x01', b'\x00', b'a\x00b\x00\xd0\xc2\x00c',
    b'\x81', b'ab\x81', b'\x81ab', b'\x81\x00abc', b'\x81\x20xyz', b'\xd0\xc2\x81',
    b'\x80\xff\xa1\x40\xfe\xfe abc', b'\xa1\xa1\xa1\xa1 \xa3\xa1',
    'Nike 运动鞋 2024新款 男士 USB3.0 充电器'.encode('gbk'),
    b'\xc0\xaf\xe0\x80\xaf\xed\xa0\x80\xed\xbf\xbf\xf4\x90\x80\x80\xc2',  # ill-formed UTF-8
    '\U0001F600 新款\U0001F451T恤 \U00020000男装'.encode('utf-8'),
    '€ · — “引号” ①②③ ＡＢＣ'.encode('utf-8'),
    b'\xe6\x96\xb0\xe6\xac', b'abc\xe6', b'\xf0\x9f\x98',
    b'carriage\rreturn', b'line\n\rfeed', b'\r', b'', b'   ', b'x',
    long_text[:1022], long_text[:1023], long_text[:1024], long_text[:1025],
    long_text[:1026], long_text[:5000], long_text, b'a' * 3000, b'ab ' * 700,
    ('新' * 600 + 'Nike' + '款' * 600).encode('utf-8'),
]
for i in range(300):  # random bytes
    odd.append(bytes(random.randrange(256) for _ in range(random.randrange(1, 60))))
for i in range(300):  # random mixtures of pieces
    pieces = [b'\x81', b'\xd0\xc2', b' ', b'\x00', b'ab', b'\xe6\x96\xb0', b'\xf0\x9f\x98\x80',
              b'\xed\xa0\x80', b'\xa3\xa1', b'3.0', b'\xff', b'\r']
    odd.append(b''.join(random.choice(pieces) for _ in range(random.randrange(1, 40))))
open(f'{d}/odd.txt', 'wb').write(b'\r\n'.join(odd) + b'\r\n')
open(f'{d}/odd-lf.txt', 'wb').write(b'\n'.join(odd))  # no line end at the end
text = '新款\ud800A\r\n\udc00运动鞋 Nike\r\n\U0001F600男\r\n'
open(f'{d}/utf16.txt', 'wb').write(b'\xff\xfe' + text.encode('utf-16-le', 'surrogatepass') + b'A')
open(f'{d}/keep.txt', 'wb').write('运动鞋\r\nnike\r\n新款 男士\r\n'.encode('gbk'))
PY

inputs=(corpus.txt corpus-utf8.txt odd.txt odd-lf.txt utf16.txt)
modes=("" "--utf8" "--bom" "--words" "--keep $tmp/keep.txt" "--variants 3")
settings=("--seed 1 -l 1 -s 1" "--seed 2 -l 2 -s 0" "--seed 3 -l 3 -s 4"
          "--seed 4 -l 5 -s 8" "--seed 18446744073709551615 -l 999 -s 999"
          "--seed 6 -l 2 -s 3")

# check N MODE SETTING INPUT: runs both builds; writes $tmp/N.diff on a
# difference.
check() {
    local n=$1 mode=$2 setting=$3 input=$4 a b
    for side in before after; do
        local dir=$before
        [[ $side == after ]] && dir=$after
        # shellcheck disable=SC2086
        "$dir/bin/title-scramble" $mode $setting "$tmp/$input" \
            > "$tmp/$n.$side.out" 2> "$tmp/$n.$side.err"
        echo "$?" >> "$tmp/$n.$side.out"
    done
    if ! cmp -s "$tmp/$n.before.out" "$tmp/$n.after.out" ||
       ! cmp -s "$tmp/$n.before.err" "$tmp/$n.after.err"; then
        echo "differs: title-scramble $mode $setting $input" > "$tmp/$n.diff"
    fi
    rm -f -- "$tmp/$n.before.out" "$tmp/$n.after.out" "$tmp/$n.before.err" "$tmp/$n.after.err"
}

n=0 running=0
for input in "${inputs[@]}"; do
    for mode in "${modes[@]}"; do
        for setting in "${settings[@]}"; do
            n=$((n + 1))
            check "$n" "$mode" "$setting" "$input" &
            running=$((running + 1))
            if (( running >= jobs )); then wait -n; running=$((running - 1)); fi
        done
    done
done
wait
differences=0
for f in "$tmp"/*.diff; do
    [[ -e $f ]] || continue
    cat "$f"
    differences=$((differences + 1))
done
echo "compared $n runs ($before against $after): $differences differ"
(( differences == 0 ))
