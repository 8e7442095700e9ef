#!/usr/bin/env bash
# Builds the benchmark and both programs, then prints its table: what each
# resident path costs in the emulated PC, beside the goals. Then, where the
# FreeDOS floppy is, the host processor time QEMU takes while FreeDOS waits
# in a key read, with the BIOS alone and with PILEUP (tests/bench/qemu_idle.py).
# The compiler's output goes to build/build.log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --quiet bench dos_tools
build/bench
echo
python3 tests/bench/qemu_idle.py
