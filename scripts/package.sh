#!/usr/bin/env bash
# Installs what is missing, builds everything, then writes the release zip,
# build/MACPAD.ZIP, in the layout FreeDOS packages use (APPINFO/, BIN/,
# DOC/MACPAD/, SOURCE/MACPAD/SOURCES.ZIP). One line per step; the build's
# output goes to build/build.log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
echo "Building (log: build/build.log)..."
bash scripts/build.sh --quiet
python3 scripts/package.py build build/MACPAD.ZIP
echo "Wrote build/MACPAD.ZIP"
