#!/usr/bin/env bash
# title-scramble on large and hostile inputs: prints, for each, the exit
# status, the time and the peak memory; then the peak memory of one long line
# per byte of the line, and the time of a long line with few allowed gaps
# against a line of Chinese text of the same size. Nothing here fails on a
# figure; a crash (exit status above 128) or a time-out fails the script.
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
open(f'{d}/letters-line.txt', 'wb').write(b'a' * 100_000_000)
# 20 MB each: two allowed gaps only (around one blank), and Chinese text.
open(f'{d}/sparse-gaps.txt', 'wb').write(b'a' * 10_000_000 + b' ' + b'b' * 9_999_999)
chinese = '新款春夏男士运动鞋连衣裙'
open(f'{d}/chinese-line.txt', 'wb').write((chinese * (10_000_000 // len(chinese) + 1))[:10_000_000].encode('gbk'))
open(f'{d}/tiny.txt', 'wb').write('新款 Nike'.encode('gbk'))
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
# Peak memory of one long line, per byte of the line, above the program's
# base (its peak on a one-title input).
peak_kb() {
  /usr/bin/time -f "%M" -o "$work/time" "$cmd" "$@" >/dev/null 2>"$work/err" || { cat "$work/err"; failed=1; }
  tail -n 1 "$work/time"
}
base_kb=$(peak_kb --level 999 "$work/tiny.txt")
for name in letters-line long-line; do
  file=$work/$name.txt
  kb=$(peak_kb --level 999 "$file")
  printf '%-34s peak %7.1f MB  %.2f bytes per byte of the line (base %.1f MB)\n' \
    "$name (100 MB, level 999)" "$(echo "$kb / 1024" | bc -l)" \
    "$(echo "($kb - $base_kb) * 1024 / $(stat -c %s "$file")" | bc -l)" "$(echo "$base_kb / 1024" | bc -l)"
done

# A line whose allowed gaps are few against Chinese text, 20 MB each: the
# best processor time (user + system) of three runs, at two levels.
cpu_secs() {
  local best=""
  for _ in 1 2 3; do
    /usr/bin/time -f "%U %S" -o "$work/time" "$cmd" --seed 1 "$@" >/dev/null 2>"$work/err" ||
      { cat "$work/err"; failed=1; }
    local t
    t=$(tail -n 1 "$work/time" | awk '{print $1 + $2}')
    if [[ -z $best ]] || (($(echo "$t < $best" | bc -l))); then best=$t; fi
  done
  echo "$best"
}
for level in 2 999; do
  sparse=$(cpu_secs --level "$level" "$work/sparse-gaps.txt")
  chinese=$(cpu_secs --level "$level" "$work/chinese-line.txt")
  printf 'level %-4s 2 allowed gaps %6.2f s  Chinese %6.2f s  ratio %.2f\n' "$level" "$sparse" "$chinese" \
    "$(echo "$sparse / $chinese" | bc -l)"
done
exit $failed
