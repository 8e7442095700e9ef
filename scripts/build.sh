#!/usr/bin/env bash
# Configures build/ and builds there: everything, or the targets named
# (scripts/build.sh bench). The DOS executables land in build/dos/. Every
# script builds through here, so build/ is configured one way whichever of
# them runs first.
#   --quiet   the build's output goes to build/build.log instead; a failed
#             build shows the log's last lines
set -euo pipefail
cd "$(dirname "$0")/.."
quiet=false
if [ "${1:-}" = --quiet ]; then
  quiet=true
  shift
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j"$(nproc)" "${targets[@]}"
}
if $quiet; then
  mkdir -p build
  build > build/build.log 2>&1 || {
    tail -30 build/build.log
    echo "The build failed; its whole output is in build/build.log."
    exit 1
  }
else
  build
fi
