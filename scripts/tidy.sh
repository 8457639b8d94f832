#!/usr/bin/env bash
# Runs clang-tidy (configuration: .clang-tidy) over the project's own
# sources and fails on any warning.
#
#   scripts/tidy.sh [BUILD_DIR [FOLDER...]]
#
# BUILD_DIR (default: build-tidy) is configured with clang and
# CMAKE_EXPORT_COMPILE_COMMANDS=ON and built, so that the window's generated
# moc files exist; FOLDERs (default: src) limit the run, e.g. src/core.
# Environment: CLANG_TIDY (default clang-tidy-14, else clang-tidy).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-tidy}
shift || true
folders=("$@")
((${#folders[@]})) || folders=(src)

tidy=${CLANG_TIDY:-}
if [[ -z $tidy ]]; then
  if command -v clang-tidy-14 >/dev/null; then tidy=clang-tidy-14; else tidy=clang-tidy; fi
fi
runner=$(command -v "run-${tidy}" || command -v run-clang-tidy || true)

app=OFF
[[ -f $root/src/app/CMakeLists.txt ]] && app=ON
CXX=${CXX:-clang++} cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DTS_BUILD_APP=$app -DTS_BUILD_TESTS=OFF \
  -DTS_BUILD_BENCH=OFF -DTS_BUILD_FUZZ=OFF -DTS_SANITIZE= >/dev/null
cmake --build "$build" -j "$(nproc)"

# The sources of the chosen folders that the build compiles.
mapfile -t files < <(python3 - "$build/compile_commands.json" "$root" "${folders[@]}" <<'PY'
import json, os, sys
db, root, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
wanted = [os.path.join(root, f.rstrip("/")) + os.sep for f in folders]
seen = set()
for entry in json.load(open(db)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if any(path.startswith(w) for w in wanted) and path not in seen:
        seen.add(path)
        print(path)
PY
)
if ((${#files[@]} == 0)); then
  echo "tidy: no sources under ${folders[*]}" >&2
  exit 1
fi

echo "tidy: $tidy over ${#files[@]} files under ${folders[*]}"
log=$build/tidy.log
status=0
if [[ -n $runner ]]; then
  "$runner" -clang-tidy-binary "$(command -v "$tidy")" -p "$build" -quiet -j "$(nproc)" \
    "${files[@]}" >"$log" 2>&1 || status=1
else
  for f in "${files[@]}"; do "$tidy" -p "$build" --quiet "$f" >>"$log" 2>&1 || status=1; done
fi
# Only the findings, without clang-tidy's colour codes and progress lines.
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^[^ ].*: (warning|error): ' | sort -u || true)
if [[ -n $findings ]]; then
  sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -E '^(/[^ ]*)?(clang-tidy|[0-9]+ warnings? (generated|and)|Suppressed|Use -header-filter)' >&2
  echo "tidy: $(wc -l <<<"$findings") finding(s)" >&2
  exit 1
fi
if ((status != 0)); then
  cat "$log" >&2
  exit 1
fi
echo "tidy: clean"
