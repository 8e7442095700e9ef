#!/usr/bin/env bash
# Installs what building and testing need, on Debian 12, as root. Safe to run
# again: it installs only what is missing.
set -euo pipefail
packages=(g++ g++-multilib cmake make nasm libgtest-dev libunicorn-dev pkg-config dosbox python3 xvfb
          qemu-system-x86 mtools)
# Bochs with its own BIOS and the LGPL VGA BIOS, on an X display (Xvfb) that
# xdotool types into: the bochs group.
packages+=(bochs bochsbios vgabios bochs-x xdotool)
# The fuzz harnesses: clang, and its runtime libraries for libFuzzer and the
# sanitizers.
packages+=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Node.js and npm: the machine may carry its own build of them, which
# Debian's packages must not replace.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends nodejs npm
fi

# The js-dos emulators (DOSBox and DOSBox-X for Node) for the end-to-end tests.
cd "$(dirname "$0")/../tests/jsdos"
[ -d node_modules/emulators ] || npm ci --no-audit --no-fund --loglevel=error
