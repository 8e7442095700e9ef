#!/usr/bin/env bash
# Builds the benchmark and both programs, then prints its table: what each
# resident path costs in the emulated PC, beside the goals. The compiler's
# output goes to build/bench-build.log.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target bench -j"$(nproc)" > build/bench-build.log 2>&1 ||
  { tail -30 build/bench-build.log; exit 1; }
build/bench
