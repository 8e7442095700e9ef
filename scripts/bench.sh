#!/usr/bin/env bash
# Builds the benchmark and both programs, then prints its table: what each
# resident path costs in the emulated PC, beside the goals. The compiler's
# output goes to build/build.log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --quiet bench
build/bench
