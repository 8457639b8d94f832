#!/usr/bin/env bash
# The Linux and the Windows build of title-scramble give the same bytes: the
# same input, options and --seed, byte-identical output and the same exit
# status, on a realistic corpus, on UTF-8 and UTF-16 files with marks, and on
# the small hostile inputs of bench/large_inputs.sh; in word mode and with
# locked keywords; through files, standard input and --output. The Windows
# build runs under wine.
#
#   tests/windows/equivalence.sh LINUX_PROGRAM WINDOWS_PROGRAM
#
# Environment: WINE (default wine); WINEPREFIX and WINEDEBUG as wine uses
# them; DICT, the word list of word mode (default: python3-jieba's). Prints one line per check and "N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/../.."
linux=$1
windows=$2
wine=${WINE:-wine}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 bench/make_corpus.py "$work/corpus.txt" --count 20000 --seed 5 >/dev/null
python3 - "$work" <<'PY'
import random, sys
d = sys.argv[1]
corpus = open(f'{d}/corpus.txt', 'rb').read().decode('gbk')
# Text files with marks, and one with what code page 936 lacks or keeps
# only as private use.
odd = ''.join(['é', 'ß', 'Ω', '€', '\u00e2', '\ue000', '\uf8f5', '\U0001f525', '\u2603', '\t'][i % 10]
              + corpus[i * 7 % len(corpus)] for i in range(20000))
open(f'{d}/utf8-mark.txt', 'wb').write(b'\xef\xbb\xbf' + corpus.encode('utf-8'))
open(f'{d}/utf16le-mark.txt', 'wb').write(b'\xff\xfe' + corpus.encode('utf-16-le'))
open(f'{d}/utf16be-mark.txt', 'wb').write(b'\xfe\xff' + corpus.encode('utf-16-be'))
open(f'{d}/mixed-utf16.txt', 'wb').write(b'\xff\xfe' + (odd + '\r\n' + odd[::-1]).encode('utf-16-le', 'surrogatepass'))
open(f'{d}/plain-utf8.txt', 'wb').write(odd.encode('utf-8'))
# The hostile inputs of bench/large_inputs.sh, small.
random.seed(2)
words = ['新款', '春夏', '男士', 'Nike', '2020', ' ', '运动鞋', 'USB3.0']
open(f'{d}/long-line.txt', 'wb').write(''.join(random.choice(words) for _ in range(250_000)).encode('gbk')[:1_000_000])
open(f'{d}/breaks-only.txt', 'wb').write(b'\r\n' * 10_000 + b'\n\r' * 10_000 + b'\r')
open(f'{d}/nul-bytes.txt', 'wb').write((b'\x00abc\x00\xd0\xc2\x00\r\n') * 20_000)
open(f'{d}/bad-bytes.txt', 'wb').write(bytes(random.randrange(256) for _ in range(500_000)))
open(f'{d}/utf16-odd.txt', 'wb').write(b'\xff\xfe' + '新款 Nike\r\n'.encode('utf-16-le') * 10_000 + b'\x41')
open(f'{d}/utf16-lone-surrogate.txt', 'wb').write(b'\xff\xfe' + (b'\x00\xd8A\x00\r\x00\n\x00' + b'\x00\xdc') * 10_000)
open(f'{d}/ctrl-z.txt', 'wb').write(b'a\x1ab\r\n\x1a\r\n' * 1000)
open(f'{d}/keep.txt', 'wb').write('Nike Air\r\niphone15 pro\r\n新款\r\n运动鞋\r\n'.encode('gbk'))
PY

passed=0
failed=0
# check NAME ARGS...: both builds with ARGS (standard input from $stdin).
stdin=/dev/null
check() {
  local name=$1; shift
  local ls=0 ws=0
  "$linux" "$@" <"$stdin" >"$work/linux.out" 2>/dev/null || ls=$?
  "$wine" "$windows" "$@" <"$stdin" >"$work/windows.out" 2>/dev/null || ws=$?
  last_status=$ls
  if [[ $ls == "$ws" ]] && cmp -s "$work/linux.out" "$work/windows.out"; then
    passed=$((passed + 1))
    printf 'same     %s\n' "$name"
  else
    failed=$((failed + 1))
    printf 'DIFFERS  %s (exit %s and %s; %s and %s bytes)\n' "$name" "$ls" "$ws" \
      "$(stat -c %s "$work/linux.out")" "$(stat -c %s "$work/windows.out")"
  fi
}

for f in corpus.txt utf8-mark.txt utf16le-mark.txt utf16be-mark.txt mixed-utf16.txt \
         long-line.txt breaks-only.txt nul-bytes.txt bad-bytes.txt utf16-odd.txt \
         utf16-lone-surrogate.txt ctrl-z.txt; do
  check "$f" --seed 11 "$work/$f"
  check "$f --level 999 --start 0" --seed 12 --level 999 --start 0 "$work/$f"
done
for f in plain-utf8.txt bad-bytes.txt mixed-utf16.txt; do
  check "$f --utf8" --seed 13 --utf8 --level 5 --start 3 "$work/$f"
done
check "several files in order" --seed 14 "$work/corpus.txt" "$work/ctrl-z.txt" "$work/utf16-odd.txt"

# check_ok NAME ARGS...: check, and both runs must succeed with output.
check_ok() {
  check "$@"
  if [[ $last_status != 0 || ! -s $work/linux.out ]]; then
    failed=$((failed + 1))
    printf 'FAILED   %s (exit %s, %s bytes)\n' "$1" "$last_status" "$(stat -c %s "$work/linux.out")"
  fi
}

# Word mode and locked keywords, whose cut rules both builds make on a
# second thread where they may use two processors.
dict=${DICT:-/usr/lib/python3/dist-packages/jieba/dict.txt}
if [[ -r $dict ]]; then
  for f in corpus.txt long-line.txt bad-bytes.txt utf16le-mark.txt; do
    check_ok "$f --words" --seed 18 --dict "$dict" "$work/$f"
  done
  check_ok "corpus.txt --words --keep" --seed 19 --dict "$dict" --keep "$work/keep.txt" --start 5 \
    "$work/corpus.txt"
  check_ok "corpus.txt --keep --level 4" --seed 20 --keep "$work/keep.txt" --level 4 "$work/corpus.txt"
  check_ok "plain-utf8.txt --utf8 --words" --seed 21 --utf8 --dict "$dict" "$work/plain-utf8.txt"
else
  echo "skipped  word mode: no dictionary at $dict"
fi

stdin=$work/mixed-utf16.txt
check "standard input" --seed 15 -
stdin=/dev/null

# --output: compare the written files.
"$linux" --seed 16 --output "$work/linux-output.txt" "$work/corpus.txt"
"$wine" "$windows" --seed 16 --output "$work/windows-output.txt" "$work/corpus.txt"
if cmp -s "$work/linux-output.txt" "$work/windows-output.txt"; then
  passed=$((passed + 1)); echo "same     --output"
else
  failed=$((failed + 1)); echo "DIFFERS  --output"
fi

# Failures end the same way.
check "missing input" --seed 17 "$work/missing.txt"
check "bad option" --level 1000

echo "$passed passed, $failed failed"
((failed == 0))
