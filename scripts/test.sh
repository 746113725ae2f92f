#!/usr/bin/env bash
# Installs what Voxlume needs, builds it and runs every test under a virtual display.
# Arguments go to ctest (e.g. -L core, -R iso, --output-on-failure is already on).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/check-layers.sh"
"$root/scripts/build.sh" -DVOXLUME_BENCH=OFF
build=${VOXLUME_BUILD_DIR:-$root/build}
export LIBGL_ALWAYS_SOFTWARE=1 GDK_BACKEND=x11 NO_AT_BRIDGE=1
cd "$build"
# A test binary that fails is run once more: the window tests read pixels from
# a virtual display shared with POV-Ray renders, and on a loaded machine a
# first paint can miss its wait. Both runs' output stays in the log.
exec xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure --repeat until-pass:2 -j"$(nproc)" "$@"
