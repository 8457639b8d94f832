#!/usr/bin/env bash
# The cost of --csv against plain lines of the same titles, for one build
# or several in turn (to compare a build before a change with one after).
#
# Usage: bench/csv_vs_plain.sh [BUILD_DIR...]   (default: build)
# Environment:
#   ROWS        rows of the CSV file (default 1000000)
#   CG_ROWS     rows of the files counted under callgrind (default 100000)
#   LARGE_ROWS  rows of the large file whose peak memory is measured
#               (default 7000000, about 400 MB; 0 leaves it out)
#
# The CSV is a shop export made by bench/make_csv.py (`id,title,price,note`,
# code page 936, CR LF, a few titles quoted with commas, doubled quotes and
# line breaks); the plain file holds the same titles, one a line. For each
# build it prints: the best wall time of 3 runs of each and their ratio;
# the instructions a title of each under callgrind and their ratio; the
# peak resident memory (/usr/bin/time -v) of each on the ROWS files and of
# --csv on the large one. Every run writes to a file in a scratch folder
# under TMPDIR (default /tmp), which is removed at the end. Goals: both
# ratios at most 2, the large file's peak under 16 MB.
# Needs python3, /usr/bin/time (package `time`) and valgrind.

set -euo pipefail

die() { echo "csv_vs_plain: $*" >&2; exit 1; }

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rows=${ROWS:-1000000}
cg_rows=${CG_ROWS:-100000}
large_rows=${LARGE_ROWS:-7000000}
builds=("$@")
[[ ${#builds[@]} -gt 0 ]] || builds=(build)
for b in "${builds[@]}"; do
    [[ -x $b/bin/title-scramble ]] || die "no $b/bin/title-scramble (build it first)"
done
[[ -x /usr/bin/time ]] || die "/usr/bin/time not found; install it with: apt-get install -y time"
command -v valgrind >/dev/null || die "valgrind not found; install it with: apt-get install -y valgrind"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/csv_vs_plain.XXXXXX")
trap 'rm -rf -- "$tmp"' EXIT

make_files() {  # make_files NAME ROWS
    python3 "$script_dir/make_csv.py" "$tmp/$1.csv" --count "$2" --shape mixed --seed 1 \
        --titles "$tmp/$1.txt" || die "making the files failed"
}
make_files main "$rows"
make_files cg "$cg_rows"
if [[ $large_rows -gt 0 ]]; then
    python3 "$script_dir/make_csv.py" "$tmp/large.csv" --count "$large_rows" --shape mixed \
        --seed 2 || die "making the large file failed"
fi

now() { date +%s.%N; }

# best_of CMD ARGS...: the best wall time in seconds of 3 runs.
best_of() {
    local best="" start end t i
    for ((i = 0; i < 3; i++)); do
        start=$(now)
        "$@" > /dev/null || die "failed: $*"
        end=$(now)
        t=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
        best=$(awk -v t="$t" -v b="$best" 'BEGIN { print (b == "" || t < b) ? t : b }')
    done
    echo "$best"
}

# instructions CMD ARGS...: the instructions callgrind counts for the run.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.out" "$@" > /dev/null 2>&1 \
        || die "failed under callgrind: $*"
    awk '/^(summary|totals):/ { print $2; exit }' "$tmp/cg.out"
}

# peak_kb CMD ARGS...: the peak resident memory of the run in KiB.
peak_kb() {
    /usr/bin/time -v -o "$tmp/time.txt" "$@" > /dev/null || die "failed: $*"
    awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$tmp/time.txt"
}

csv_size=$(stat -c %s "$tmp/main.csv")
echo "files: $rows rows ($((csv_size >> 20)) MB as CSV); $cg_rows under callgrind"
[[ $large_rows -gt 0 ]] && echo "large: $large_rows rows ($(($(stat -c %s "$tmp/large.csv") >> 20)) MB)"
for b in "${builds[@]}"; do
    cmd=$b/bin/title-scramble
    csv=("$cmd" --seed 1 --csv 宝贝名称 -o "$tmp/out.csv")
    plain=("$cmd" --seed 1 -o "$tmp/out.txt")
    plain_s=$(best_of "${plain[@]}" "$tmp/main.txt")
    csv_s=$(best_of "${csv[@]}" "$tmp/main.csv")
    plain_i=$(instructions "${plain[@]}" "$tmp/cg.txt")
    csv_i=$(instructions "${csv[@]}" "$tmp/cg.csv")
    plain_kb=$(peak_kb "${plain[@]}" "$tmp/main.txt")
    csv_kb=$(peak_kb "${csv[@]}" "$tmp/main.csv")
    large_kb=0
    [[ $large_rows -gt 0 ]] && large_kb=$(peak_kb "${csv[@]}" "$tmp/large.csv")
    awk -v b="$b" -v ps="$plain_s" -v cs="$csv_s" -v pi="$plain_i" -v ci="$csv_i" -v n="$cg_rows" \
        -v pk="$plain_kb" -v ck="$csv_kb" -v lk="$large_kb" -v large="$large_rows" 'BEGIN {
        printf "%s:\n", b
        printf "  wall time:      plain %.2f s, --csv %.2f s, ratio %.2f (goal <= 2)\n", ps, cs, cs / ps
        printf "  instructions:   plain %.0f a title, --csv %.0f a row, ratio %.2f (goal <= 2)\n", pi / n, ci / n, ci / pi
        printf "  peak memory:    plain %.1f MB, --csv %.1f MB\n", pk / 1024, ck / 1024
        if (large > 0) printf "  large file:     --csv %.1f MB (goal < 16)\n", lk / 1024
    }'
done
