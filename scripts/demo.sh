#!/usr/bin/env bash
# Installs what is missing, builds the programs and shows them at work: in
# DOSBox's window when a display is present; otherwise headless, in DOSBox
# under Node (demo/demo.mjs), printing each step as the text of the screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
echo "Building (log: build/build.log)..."
bash scripts/build.sh --quiet

if [ -z "${DISPLAY:-}" ]; then
  node demo/demo.mjs build
  ls -l build/dos/*.EXE
  exit
fi

# With a display: drive C: is a folder of its own, removed when DOSBox ends.
drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT
cp build/dos/MACPAD.EXE build/dos/PILEUP.EXE build/dos/MACTEXT.EXE build/dos/MACPAD.TXT \
   build/dos/SAMPLE.KEY build/dos/SAMPLE.MAC build/dos/SAMPLE.TXT "$drive"/
dosbox -c "mount c $drive" -c "c:" -c "PILEUP" -c "MACPAD"
