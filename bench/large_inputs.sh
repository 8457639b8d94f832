#!/usr/bin/env bash
# title-scramble on large and hostile inputs: prints, for each, the exit
# status, the time and the peak memory. Nothing here fails on a figure; a
# crash (exit status above 128) or a time-out fails the script.
#   bench/large_inputs.sh [BUILD_DIR] [GIGABYTES]   (defaults: build, 1)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
gigabytes=${2:-1}
cmd=${TITLE_SCRAMBLE:-$build_dir/bin/title-scramble}
[[ -x $cmd ]] || { echo "no $cmd; build first" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time: apt-get install -y time" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_corpus.py "$work/corpus.txt" --count 200000 >/dev/null
python3 - "$work" <<'PY'
import random, sys
d = sys.argv[1]
random.seed(2)
words = ['新款', '春夏', '男士', 'Nike', '2020', ' ', '运动鞋', 'USB3.0']
open(f'{d}/long-line.txt', 'wb').write(''.join(random.choice(words) for _ in range(25_000_000)).encode('gbk')[:100_000_000])
open(f'{d}/breaks-only.txt', 'wb').write(b'\r\n' * 10_000_000 + b'\n\r' * 10_000_000)
open(f'{d}/nul-bytes.txt', 'wb').write((b'\x00abc\x00\xd0\xc2\x00\r\n') * 2_000_000)
open(f'{d}/bad-utf8.txt', 'wb').write(bytes(random.randrange(256) for _ in range(5_000_000)))
open(f'{d}/utf16-odd.txt', 'wb').write(b'\xff\xfe' + '新款 Nike\r\n'.encode('utf-16-le') * 1_000_000 + b'\x41')
open(f'{d}/utf16-lone-surrogate.txt', 'wb').write(b'\xff\xfe' + (b'\x00\xd8A\x00\r\x00\n\x00' + b'\x00\xdc') * 1_000_000)
PY

failed=0
run() {
  local name=$1; shift
  local status=0
  timeout 600 /usr/bin/time -f "%e %M" -o "$work/time" "$cmd" "$@" >/dev/null 2>"$work/err" || status=$?
  read -r secs kb < <(tail -n 1 "$work/time")
  printf '%-28s exit %-3s %7.2f s  peak %7.1f MB\n' "$name" "$status" "$secs" "$(echo "$kb / 1024" | bc -l)"
  if ((status > 128 || status == 124)); then failed=1; cat "$work/err"; fi
}

# One stream of GIGABYTES GB, piped in: memory must stay flat.
size=$(stat -c %s "$work/corpus.txt")
copies=$(( gigabytes * 1024 * 1024 * 1024 / size + 1 ))
status=0
( for _ in $(seq "$copies"); do cat "$work/corpus.txt"; done ) |
  /usr/bin/time -f "%e %M" -o "$work/time" "$cmd" --seed 1 >/dev/null || status=$?
read -r secs kb < <(tail -n 1 "$work/time")
printf '%-28s exit %-3s %7.2f s  peak %7.1f MB\n' "${gigabytes} GB of titles (pipe)" "$status" "$secs" "$(echo "$kb / 1024" | bc -l)"

run "100 MB single line" --level 999 "$work/long-line.txt"
run "only line breaks" "$work/breaks-only.txt"
run "NUL bytes" --start 0 "$work/nul-bytes.txt"
run "invalid UTF-8 (--utf8)" --utf8 --level 999 "$work/bad-utf8.txt"
run "UTF-16, odd byte count" "$work/utf16-odd.txt"
run "UTF-16, unpaired surrogates" --utf8 "$work/utf16-lone-surrogate.txt"
exit $failed
