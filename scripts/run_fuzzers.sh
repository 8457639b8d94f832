#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time.
#
#   scripts/run_fuzzers.sh [BUILD_DIR]        (default: build-fuzz)
#
# Environment: FUZZ_SECONDS, seconds per target (default 30, at least 1);
# FUZZ_TARGETS, the targets to run (default: all); FUZZ_JOBS, the targets
# that run at once (default 1); JOBS, the build's jobs (default: the
# processors); CXX, the clang to build with (default clang++).
#
# Every target starts from its seed corpus and its kept regression inputs
# (fuzz/regressions/<target>), which libFuzzer runs one by one before it
# fuzzes, and grows a working corpus in BUILD_DIR/fuzz-corpus/<target> that
# later runs start from. A crash, a failed property, a leak or a timeout,
# also on a kept input, stops that target; its input is left in
# BUILD_DIR/fuzz-artifacts/<target>/ and the script fails at the end. Once
# the fault is fixed, copy the input to fuzz/regressions/<target>/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-30}
((seconds >= 1)) || { echo "run_fuzzers: FUZZ_SECONDS must be at least 1" >&2; exit 1; }
at_once=${FUZZ_JOBS:-1}
targets=(${FUZZ_TARGETS:-title_out_order dbcs_cut title_file cli})
export CXX=${CXX:-clang++}

cmake -S "$root" --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target $(printf 'fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# fuzz_one TARGET: fuzzes TARGET; its log is BUILD_DIR/fuzz-TARGET.log, its
# line of figures BUILD_DIR/fuzz-TARGET.summary. Fails when the target does.
fuzz_one() {
  local t=$1
  local exe=$build/bin/fuzz_$t
  local seeds=$root/fuzz/corpus/$t
  local regressions=$root/fuzz/regressions/$t
  local work=$build/fuzz-corpus/$t
  local artifacts=$build/fuzz-artifacts/$t
  local log=$build/fuzz-$t.log
  mkdir -p "$work" "$artifacts"

  local kept=("$seeds")
  [[ -d $regressions ]] && kept+=("$regressions")
  echo "== $t: ${kept[*]#"$root"/} once each, then fuzzing for ${seconds}s"
  local status=ok
  "$exe" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "${kept[@]}" >"$log" 2>&1 ||
    status=FAILED
  if [[ $status != ok ]]; then
    echo "---- $t: the end of $log"
    tail -n 60 "$log"
  fi
  local last execs rate rss cov ft corp
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\/[0-9]*[a-zA-Z]*\).*/\1/p' <<<"$last")
  printf '%-16s %-6s execs %-9s exec/s %-6s cov %-5s ft %-6s corpus %-12s rss %sMB\n' \
    "$t" "$status" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "${rss:-?}" \
    >"$build/fuzz-$t.summary"
  [[ $status == ok ]]
}

# FUZZ_JOBS targets at a time; their messages come out in their order.
rm -f "$build"/fuzz-*.summary
failed=()
pending=("${targets[@]}")
while ((${#pending[@]})); do
  batch=("${pending[@]:0:at_once}")
  pending=("${pending[@]:at_once}")
  pids=()
  for t in "${batch[@]}"; do
    fuzz_one "$t" >"$build/fuzz-$t.out" 2>&1 &
    pids+=($!)
  done
  for i in "${!batch[@]}"; do
    wait "${pids[i]}" || failed+=("${batch[i]}")
    cat "$build/fuzz-${batch[i]}.out"
  done
done

echo
for t in "${targets[@]}"; do cat "$build/fuzz-$t.summary" 2>/dev/null || echo "$t: no figures"; done
if ((${#failed[@]})); then
  echo "fuzzing failed: ${failed[*]} (inputs in $build/fuzz-artifacts/)" >&2
  exit 1
fi
echo "all fuzz targets ran clean"
