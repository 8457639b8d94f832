# The common part of the scripts that time title-scramble on a corpus of
# shop titles: their arguments, the command they time, a scratch folder and
# the corpus. Sourced, not run:
#
#   source "$(dirname "${BASH_SOURCE[0]}")/lib/cli_bench.sh"
#   bench_start NAME "$@"   # NAME starts the messages; [BUILD_DIR] [COUNT]
#   bench_corpus            # sets corpus
#
# Arguments: BUILD_DIR, the build tree holding bin/title-scramble (default
# build); COUNT, the titles in a generated corpus (default 1000000).
# Environment: TITLE_SCRAMBLE, a command to time instead of
# BUILD_DIR/bin/title-scramble (a bare name is looked up in PATH); CORPUS,
# an existing corpus file to use instead of generating one.

bench_name=bench

# Prints the message as the script's own and ends the script.
die() { echo "$bench_name: $*" >&2; exit 1; }

# bench_start NAME [BUILD_DIR] [COUNT]: checks the arguments, the command
# and /usr/bin/time, and sets script_dir (the bench folder), build_dir,
# count, cmd (the command's path) and tmp (a scratch folder removed when
# the script ends).
bench_start() {
    bench_name=$1
    script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    build_dir=${2:-build}
    count=${3:-1000000}

    [[ $count =~ ^[0-9]+$ ]] || die "COUNT must be a whole number, got '$count'"

    cmd=${TITLE_SCRAMBLE:-$build_dir/bin/title-scramble}
    if [[ $cmd != */* ]]; then
        cmd=$(type -P -- "$cmd") || die "command not found: ${TITLE_SCRAMBLE:-}"
    fi
    [[ -f $cmd && -x $cmd ]] || die "title-scramble not found or not executable: $cmd (build it first, or set TITLE_SCRAMBLE)"
    [[ -x /usr/bin/time ]] || die "/usr/bin/time not found; install it with: apt-get install -y time"

    tmp=$(mktemp -d "${TMPDIR:-/tmp}/$bench_name.XXXXXX")
    trap 'rm -rf -- "$tmp"' EXIT
}

# Sets corpus: the file CORPUS names, else COUNT titles made by
# make_corpus.py (seed 1) in the scratch folder.
bench_corpus() {
    if [[ -n ${CORPUS:-} ]]; then
        [[ -f $CORPUS ]] || die "corpus file not found: $CORPUS"
        corpus=$CORPUS
    else
        corpus=$tmp/corpus.txt
        command -v python3 >/dev/null || die "python3 not found (needed to make the corpus)"
        python3 "$script_dir/make_corpus.py" "$corpus" --count "$count" --seed 1 \
            || die "making the corpus failed"
    fi
}
