#!/usr/bin/env bash
# Runs every fuzz harness (or those named) for the given number of seconds
# each, 60 unless told: scripts/fuzz.sh [seconds] [name...], names as in
# tests/fuzz/harnesses/fuzz_<name>.cpp. New inputs collect in the build
# folder and the next run starts from them; a crash is kept beside them
# (build/tests/fuzz/work/<name>/crashes/) and ends the script with exit code 1.
# Rerun a crash: build/tests/fuzz/harnesses/fuzz_<name> <crash file>
# Each harness sets the longest input its format allows (its FUZZ_MAX_LEN).
# The summary gives each harness's branch coverage over all the inputs kept
# (seeds and new ones): every source file it reaches, and the lines of the
# branches that did not go every way.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
bash scripts/build.sh --quiet fuzz_harnesses
names=("$@")
if ((${#names[@]} == 0)); then
  for source in tests/fuzz/harnesses/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    names+=("${name#fuzz_}")
  done
fi
failed=()
for name in "${names[@]}"; do
  work=build/tests/fuzz/work/$name
  mkdir -p "$work/corpus" "$work/crashes"
  echo "fuzz_$name: $seconds s"
  if ! build/tests/fuzz/harnesses/"fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$work/crashes/" "$work/corpus" "tests/fuzz/corpus/$name" 2>"$work/log"; then
    failed+=("$name")
    grep -E 'ERROR|SUMMARY|model and code differ|Test unit written' "$work/log" || tail -20 "$work/log"
  fi
  grep -E '^stat::number_of_executed_units' "$work/log" || true
done
echo
if command -v llvm-cov >/dev/null && command -v llvm-profdata >/dev/null; then
  cmake --build build/tests/fuzz/harnesses --target fuzz_coverage -j4 >/dev/null
  echo "Branch coverage over the inputs kept:"
  for name in "${names[@]}"; do
    work=build/tests/fuzz/work/$name
    rm -f "$work/coverage.profraw"
    LLVM_PROFILE_FILE="$work/coverage.profraw" build/tests/fuzz/harnesses/"coverage_fuzz_$name" -runs=0 \
      "$work/corpus" "tests/fuzz/corpus/$name" 2>"$work/coverage.log"
    llvm-profdata merge -sparse -o "$work/coverage.profdata" "$work/coverage.profraw"
    echo "fuzz_$name:"
    python3 tests/fuzz/coverage.py llvm-cov build/tests/fuzz/harnesses/"coverage_fuzz_$name" \
      "$work/coverage.profdata" "$PWD"
  done
else
  echo "No branch coverage: llvm-cov and llvm-profdata are missing (scripts/install-deps.sh installs them)."
fi
if ((${#failed[@]})); then
  echo "Failed: ${failed[*]} (logs in build/tests/fuzz/work/<name>/log)"
  exit 1
fi
echo "All harnesses ran without a finding."
