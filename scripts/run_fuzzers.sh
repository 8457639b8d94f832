#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time.
#
#   scripts/run_fuzzers.sh [BUILD_DIR]        (default: build-fuzz)
#
# Environment: FUZZ_SECONDS, seconds per target (default 30); FUZZ_TARGETS,
# the targets to run (default: all); CXX, the clang to build with (default
# clang++).
#
# Every target first replays its seed corpus and its kept regression inputs
# (fuzz/regressions/<target>), then fuzzes, growing a working corpus in
# BUILD_DIR/fuzz-corpus/<target> that later runs start from. A crash, a
# failed property, a leak or a timeout stops that target; its input is
# left in BUILD_DIR/fuzz-artifacts/<target>/ and the script fails at the
# end. Once the fault is fixed, copy the input to fuzz/regressions/<target>/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-30}
targets=(${FUZZ_TARGETS:-title_out_order dbcs_cut title_file cli})
export CXX=${CXX:-clang++}

cmake -S "$root" --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
summary=()
for t in "${targets[@]}"; do
  exe=$build/bin/fuzz_$t
  seeds=$root/fuzz/corpus/$t
  regressions=$root/fuzz/regressions/$t
  work=$build/fuzz-corpus/$t
  artifacts=$build/fuzz-artifacts/$t
  log=$build/fuzz-$t.log
  mkdir -p "$work" "$artifacts"

  kept=("$seeds")
  [[ -d $regressions ]] && kept+=("$regressions")
  echo "== $t: replaying ${kept[*]#"$root"/}"
  if ! "$exe" -runs=0 "${kept[@]}" >"$log" 2>&1; then
    tail -n 40 "$log"
    failed+=("$t (replay)")
    continue
  fi

  echo "== $t: fuzzing for ${seconds}s"
  if "$exe" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "${kept[@]}" >"$log" 2>&1; then
    status=ok
  else
    status=FAILED
    tail -n 60 "$log"
    failed+=("$t")
  fi
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\/[0-9]*[a-zA-Z]*\).*/\1/p' <<<"$last")
  summary+=("$(printf '%-16s %-6s execs %-9s exec/s %-6s cov %-5s ft %-6s corpus %-12s rss %sMB' \
    "$t" "$status" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "${rss:-?}")")
done

echo
printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "fuzzing failed: ${failed[*]} (inputs in $build/fuzz-artifacts/)" >&2
  exit 1
fi
echo "all fuzz targets ran clean"
