#!/usr/bin/env bash
# Installs what building, packaging and testing need, on Debian 12, as root.
# Safe to run again: it installs only what is missing. One line per step;
# what apt and npm print goes to build/install-deps.log.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(g++ g++-multilib cmake make nasm libgtest-dev libunicorn-dev pkg-config dosbox python3 xvfb
          qemu-system-x86 mtools git)
# The demo with a display types into DOSBox's window with xdotool, and the
# bochs group types with it into Bochs's on an X display (Xvfb): Bochs with
# its own BIOS and the LGPL VGA BIOS.
packages+=(xdotool bochs bochsbios vgabios bochs-x)
# The fuzz harnesses: clang, and its runtime libraries for libFuzzer and the
# sanitizers; llvm-cov and llvm-profdata for the coverage in scripts/fuzz.sh.
packages+=(clang libclang-rt-14-dev llvm)

mkdir -p build
log=build/install-deps.log
: > "$log"
# Runs a step with its output in the log; a failed step shows the log's end.
step() {
  local what=$1
  shift
  echo "$what (log: $log)..."
  "$@" >> "$log" 2>&1 || {
    tail -30 "$log"
    echo "This step failed; its whole output is in $log."
    exit 1
  }
}
# apt waits for a dpkg lock that another apt holds instead of failing at once.
apt_install() {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends "$@"
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  step "Updating Debian's package lists" apt-get update -q -o DPkg::Lock::Timeout=600
  step "Installing ${#missing[@]} Debian packages: ${missing[*]}" apt_install "${missing[@]}"
fi

# Node.js and npm: the machine may carry its own build of them, which
# Debian's packages must not replace.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  step "Installing Node.js and npm" apt_install nodejs npm
fi

# The js-dos emulators (DOSBox and DOSBox-X for Node) for the end-to-end tests.
if [ ! -d tests/jsdos/node_modules/emulators ]; then
  step "Installing the js-dos emulators from npm" npm ci --prefix tests/jsdos --no-audit --no-fund --loglevel=error
fi
