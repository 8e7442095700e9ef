#!/usr/bin/env bash
# Builds the benchmark and both programs, then prints its table: what each
# resident path costs in the emulated PC, beside the goals.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target bench -j"$(nproc)" >/dev/null
build/bench
