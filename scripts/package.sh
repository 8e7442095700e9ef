#!/usr/bin/env bash
# Builds everything, then writes the release zip, build/MACPAD.ZIP, in the
# layout FreeDOS packages use (APPINFO/, BIN/, DOC/MACPAD/, SOURCE/MACPAD/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
python3 scripts/package.py build build/MACPAD.ZIP
echo "Wrote build/MACPAD.ZIP"
