#!/usr/bin/env bash
# Installs what is missing, builds both programs and runs them in DOSBox: in a
# window when a display is present, otherwise headless, printing as text what
# the programs wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
echo "Building (the compiler's output goes to build.log)..."
bash scripts/build.sh > build.log 2>&1 || { tail -30 build.log; exit 1; }
drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT
cp build/dos/MACPAD.EXE build/dos/PILEUP.EXE "$drive"/
# A key script: PILEUP types these keys at the DOS prompt once it is resident.
printf 'echo This line was typed by PILEUP from DEMO.KEY> TYPED.TXT<nt>\r\nexit<nt>' > "$drive/DEMO.KEY"

if [ -n "${DISPLAY:-}" ]; then
  exec dosbox -c "mount c $drive" -c "c:" -c "PILEUP" -c "MACPAD"
fi

# Headless: each step's output goes to a file, shown below as text.
cat > "$drive/DEMO.BAT" <<'BAT'
PILEUP > 1.TXT
PILEUP FDEMO.KEY > 2.TXT
PILEUP ? > 3.TXT
MACPAD RUN > 4.TXT
MACPAD RUN > 5.TXT
COMMAND
BAT
sed -i 's/$/\r/' "$drive/DEMO.BAT"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 \
  dosbox -c "mount c $drive" -c "c:" -c "call DEMO.BAT" -c "exit" >/dev/null 2>&1 || true

show() {
  echo "C:\\> $1"
  python3 -c 'import sys; sys.stdout.write(open(sys.argv[1],"rb").read().decode("cp437"))' "$drive/$2" 2>/dev/null \
    || echo "(no output)"
  echo
}
echo "What the programs did in DOSBox (code page 437 shown as UTF-8):"
echo
show "PILEUP" 1.TXT
show "PILEUP FDEMO.KEY" 2.TXT
show "PILEUP ?" 3.TXT
show "MACPAD RUN" 4.TXT
show "MACPAD RUN" 5.TXT
show "(the keys PILEUP typed at the prompt ran a command; its file says:)" TYPED.TXT
ls -l build/dos/*.EXE
