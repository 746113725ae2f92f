#!/usr/bin/env bash
# Builds the 32-bit x86 program and its tests into build32/ (or $VOXLUME_BUILD32_DIR)
# from the same sources, through Debian's i386 multiarch packages. Installs them
# first when they are missing (unless VOXLUME_PACKAGES_READY=1 says that is
# done). Extra arguments go to cmake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# scripts/test.sh installs everything before its tests start, so that no
# package changes under them.
[[ "${VOXLUME_PACKAGES_READY:-0}" == 1 ]] || "$root/scripts/install-deps.sh" --i386
build=${VOXLUME_BUILD32_DIR:-$root/build32}
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i386-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE="${VOXLUME_BUILD_TYPE:-RelWithDebInfo}" -DVOXLUME_BENCH=OFF "$@" >/dev/null
# The GUI layers' test binaries are the 64-bit tree's business: nothing in them
# depends on the pointer size, and building them twice would double the test run.
# So are the isosurface tests: their meshes are far below any 32-bit bound, and
# a two-core machine takes minutes over them there.
# Under an emulator (VOXLUME_I386_EMULATED=1, as scripts/test.sh finds it)
# the filters' tests too: only the files both trees write and compare.
targets=(voxlume test_core test_animation test_crossarch)
[[ "${VOXLUME_I386_EMULATED:-0}" == 1 ]] || targets+=(test_filters)
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
  --target "${targets[@]}" -- --no-print-directory
