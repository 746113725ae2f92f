#!/usr/bin/env bash
# Installs what Voxlume needs, builds it and runs every test under a virtual display,
# then builds the 32-bit x86 program (scripts/build32.sh) and runs the tests of the
# layers whose behaviour depends on the pointer size, and its start, there too.
# Arguments go to ctest in both trees (e.g. -L core, -R iso; --output-on-failure
# is already on). VOXLUME_NO_32BIT=1 leaves the 32-bit tree out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/check-layers.sh"
"$root/scripts/build.sh" -DVOXLUME_BENCH=OFF
build=${VOXLUME_BUILD_DIR:-$root/build}
build32="" emulated=0
if [[ "${VOXLUME_NO_32BIT:-0}" != 1 ]]; then
  "$root/scripts/build32.sh"
  build32=${VOXLUME_BUILD32_DIR:-$root/build32}
  # Tests of the kernel's own limits skip where qemu runs the 32-bit program.
  if grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-i386 2>/dev/null; then emulated=1; fi
fi
export LIBGL_ALWAYS_SOFTWARE=1 GDK_BACKEND=x11 NO_AT_BRIDGE=1
# Both trees leave a project and a DF3 here and compare them with the other's.
cross=$(mktemp -d)
trap 'rm -rf "$cross"' EXIT
export VOXLUME_CROSS_ARCH_DIR=$cross
# A test binary that fails is run once more: the window tests read pixels from
# a virtual display shared with POV-Ray renders, and on a loaded machine a
# first paint can miss its wait. Both runs' output stays in the log.
# shellcheck disable=SC2016
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  build=$1 build32=$2 emulated=$3; shift 3
  status=0
  (cd "$build" && ctest --output-on-failure --repeat until-pass:2 -j"$(nproc)" "$@") || status=1
  if [[ -n "$build32" ]]; then
    echo "---- 32-bit x86 tree: $build32"
    (cd "$build32" && VOXLUME_I386_EMULATED=$emulated ctest --output-on-failure --repeat until-pass:2 -j"$(nproc)" \
      -L "^(core|animation|filters|iso|start)\$" "$@") || status=1
    # Now the 64-bit build reads what the 32-bit one wrote.
    (cd "$build/bin" && VOXLUME_CROSS_ARCH_BOTH=1 ../tests/test_filters --gtest_filter="CrossArchFiles.*") ||
      status=1
  fi
  exit $status' test-sh "$build" "$build32" "$emulated" "$@"
