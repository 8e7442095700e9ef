#!/usr/bin/env bash
# Installs what is missing, builds the programs and shows them at work, the
# same three steps either way: in DOSBox's window when a display is present
# (demo/window.mjs types them there, then leaves DOSBox at its prompt with
# both programs in memory); otherwise headless, in DOSBox under Node
# (demo/demo.mjs), printing each step as the text of the screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
echo "Building (log: build/build.log)..."
bash scripts/build.sh --quiet

if [ -z "${DISPLAY:-}" ]; then
  node demo/demo.mjs build
  ls -l build/dos/*.EXE
else
  node demo/window.mjs build
fi
