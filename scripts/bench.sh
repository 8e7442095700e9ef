#!/usr/bin/env bash
# Builds the benchmark and both programs, then prints its table: what each
# resident path costs in the emulated PC, beside the goals. Then, where the
# FreeDOS floppy is, the host processor time QEMU takes while FreeDOS waits
# in a key read, with the BIOS alone and with PILEUP (tests/bench/qemu_idle.py).
# The compiler's output goes to build/bench-build.log.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target bench dos_tools -j"$(nproc)" > build/bench-build.log 2>&1 ||
  { tail -30 build/bench-build.log; exit 1; }
build/bench
echo
python3 tests/bench/qemu_idle.py
