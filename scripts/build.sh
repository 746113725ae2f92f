#!/usr/bin/env bash
# Configures and builds Voxlume into build/ (or $VOXLUME_BUILD_DIR).
# Extra arguments go to cmake's configure step, e.g. -DVOXLUME_SANITIZE=ON.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VOXLUME_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${VOXLUME_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" -- --no-print-directory
