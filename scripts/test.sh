#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test and check (what CI
# runs: .ci/run). Steps that need nothing of each other run side by side, as
# many at once as the processors allow:
#
#   step          what                                          needs
#   linux-build   the package's build (build-pkg, Debian's      -
#                 flags) with its tests and benchmarks
#   windows       scripts/build-windows.sh: the Windows build,  (its end-to-end
#                 its tests under wine, the byte-for-byte        tests wait for
#                 check against linux-build's command, the zip   linux-build)
#   asan          scripts/sanitize.sh without the fuzz replays  -
#                 (the fuzz step runs those inputs under the
#                 same sanitizers)
#   linux-tests   unit, command, window and fuzz-replay tests   linux-build
#                 of the packaged programs
#   package       scripts/package.sh: the .deb of linux-build,  linux-build
#                 lintian, desktop-file-validate, appstreamcli
#   install-check scripts/install-check.sh                      package
#   tsan          scripts/tsan.sh                               -
#   fuzz          scripts/run_fuzzers.sh                        -
#   tidy          scripts/tidy.sh (layout, clang-tidy)          -
#   large-inputs  bench/large_inputs.sh on linux-build          linux-build
#   cli-vs-iconv  bench/cli_vs_iconv.sh on linux-build          linux-build
#
# With P processors to run on (nproc, which follows the affinity mask, e.g.
# `taskset -c 0,1 scripts/test.sh`), P/2 steps run at once (at least 2, at
# most 4), each building and testing with P/2 jobs (at least 2); a step
# starts as soon as a runner is free and what it needs has ended, the
# earlier in the table first. Environment: TS_CI_RUNNERS and TS_CI_JOBS set
# the two numbers.
#
# Each step's output goes to build-ci/STEP.log; a line tells when a step
# starts and ends. At the end come the benchmarks' figures, the log of every
# step that failed, and a table of the steps with their times. A step whose
# need failed is skipped; the run fails when any step fails or is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/deps.sh --all
export TS_DEPS_CHECKED=1

processors=$(nproc)
half=$((processors / 2))
runners=${TS_CI_RUNNERS:-$((half < 2 ? 2 : half > 4 ? 4 : half))}
jobs=${TS_CI_JOBS:-$((half < 2 ? 2 : half))}
export JOBS=$jobs
# One compiler cache for every configuration; it pays off from the second run.
if command -v ccache >/dev/null && [[ -z ${CMAKE_CXX_COMPILER_LAUNCHER:-} ]]; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

ci=$root/build-ci
rm -rf "$ci"
mkdir -p "$ci"
t0=$(date +%s)

names=()
declare -A needs commands
# add NAME NEEDS COMMAND...: a step, NEEDS the steps (space-separated) that
# must have ended well before it starts.
add() {
  local name=$1 need=$2
  shift 2
  names+=("$name")
  needs[$name]=$need
  commands[$name]=$(printf '%q ' "$@")
}
linux=(env BUILD_DIR=build-pkg)
with_tests=(-DTS_BUILD_TESTS=ON -DTS_BUILD_BENCH=ON)
add linux-build "" "${linux[@]}" scripts/package.sh --build-only "${with_tests[@]}"
add windows "" env BUILD_DIR=build-pkg TS_LINUX_BUILT="$ci/linux-build.status" \
  scripts/build-windows.sh
add asan "" scripts/sanitize.sh "$root/build-asan" -LE fuzz
add linux-tests linux-build ctest --test-dir build-pkg --output-on-failure -j "$jobs"
add package linux-build "${linux[@]}" scripts/package.sh "${with_tests[@]}"
add install-check package "${linux[@]}" scripts/install-check.sh
add tsan "" scripts/tsan.sh
add fuzz "" env FUZZ_JOBS="$jobs" scripts/run_fuzzers.sh
add tidy "" scripts/tidy.sh
add large-inputs linux-build bench/large_inputs.sh build-pkg 1
add cli-vs-iconv linux-build bench/cli_vs_iconv.sh build-pkg 1000000
figures=(fuzz large-inputs cli-vs-iconv)

clock() { local s=$(($(date +%s) - t0)); printf '%d:%02d' $((s / 60)) $((s % 60)); }
say() { echo "[$(clock)] $*"; }

# run_step NAME: runs the step, its output into its log, its processor time
# into NAME.time; writes its status file (STATE START END, seconds since the
# run began) when it ends.
run_step() {
  local name=$1 start need state=ok
  start=$(($(date +%s) - t0))
  for need in ${needs[$name]}; do
    if [[ $(cut -d' ' -f1 "$ci/$need.status") != ok ]]; then
      say "$name: skipped, $need failed"
      echo "skipped $start $start" >"$ci/$name.status.new"
      mv "$ci/$name.status.new" "$ci/$name.status"
      return
    fi
  done
  say "$name: started"
  /usr/bin/time -f '%U %S' -o "$ci/$name.time" bash -c "${commands[$name]}" \
    >"$ci/$name.log" 2>&1 </dev/null || state=FAILED
  local end=$(($(date +%s) - t0))
  say "$name: $state after $(((end - start) / 60))m$(((end - start) % 60))s"
  echo "$state $start $end" >"$ci/$name.status.new"
  mv "$ci/$name.status.new" "$ci/$name.status"
}

# ready NAME: every step that NAME needs has ended.
ready() {
  local need
  for need in ${needs[$1]}; do [[ -e $ci/$need.status ]] || return 1; done
}

# A runner takes the first step of the table that is free and ready, runs
# it, and starts over, until every step is taken.
runner() {
  local name left took
  while :; do
    left=0 took=0
    for name in "${names[@]}"; do
      [[ -d $ci/$name.taken ]] && continue
      left=1
      ready "$name" || continue
      mkdir "$ci/$name.taken" 2>/dev/null || continue
      run_step "$name"
      took=1
      break
    done
    ((left)) || return 0
    ((took)) || sleep 1
  done
}

say "$processors processors: $runners steps at once, $jobs jobs each; logs in build-ci/"
pids=()
for ((i = 0; i < runners; i++)); do
  runner &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

failed=()
for name in "${names[@]}"; do
  [[ $(cut -d' ' -f1 "$ci/$name.status" 2>/dev/null) == ok ]] || failed+=("$name")
done
for name in "${figures[@]}"; do
  [[ -s $ci/$name.log ]] || continue
  echo
  echo "==== $name"
  if [[ $name == fuzz ]]; then
    grep -E '^[a-z_]+ +(ok|FAILED) +execs' "$ci/$name.log" || true
  else
    cat "$ci/$name.log"
  fi
done
for name in "${failed[@]}"; do
  if [[ -s $ci/$name.log ]]; then
    echo
    echo "==== $name FAILED: build-ci/$name.log"
    cat "$ci/$name.log"
  fi
done

echo
# The table: when each step started and how long it took, and its processor
# time (user and system, of all its processes).
printf '%-14s %-8s %8s %8s %10s\n' step state start took processor
for name in "${names[@]}"; do
  state=missing start=0 end=0 cpu=0
  [[ -e $ci/$name.status ]] && read -r state start end <"$ci/$name.status"
  [[ -e $ci/$name.time ]] && cpu=$(tail -n 1 "$ci/$name.time" | awk '{printf "%d", $1 + $2}')
  printf '%-14s %-8s %5d:%02d %5d:%02d %7d:%02d\n' "$name" "$state" $((start / 60)) $((start % 60)) \
    $(((end - start) / 60)) $(((end - start) % 60)) $((cpu / 60)) $((cpu % 60))
done
echo "all steps: $(clock) on $processors processors"
if ((${#failed[@]})); then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
