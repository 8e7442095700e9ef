#!/usr/bin/env bash
# Installs what is missing, builds both programs and runs them in DOSBox: in a
# window when a display is present, otherwise headless, printing as text what
# the programs wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
drive=$(mktemp -d)
cp build/dos/MACPAD.EXE build/dos/PILEUP.EXE "$drive"/
if [ -n "${DISPLAY:-}" ]; then
  exec dosbox -c "mount c $drive" -c "c:" -c "PILEUP" -c "MACPAD"
fi
printf 'PILEUP > PILEUP.TXT\r\nMACPAD > MACPAD.TXT\r\n' > "$drive/DEMO.BAT"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 \
  dosbox -c "mount c $drive" -c "c:" -c "call DEMO.BAT" -c "exit" >/dev/null 2>&1 || true
echo "PILEUP.EXE, as it ran in DOSBox (code page 437 shown as UTF-8):"
python3 -c 'import sys; print(open(sys.argv[1],"rb").read().decode("cp437"))' "$drive/PILEUP.TXT"
echo
ls -l build/dos/*.EXE
rm -rf "$drive"
