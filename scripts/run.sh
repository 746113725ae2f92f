#!/usr/bin/env bash
# Installs what Voxlume needs, builds it and starts it from its run-time folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${VOXLUME_BUILD_DIR:-$root/build}
cd "$build/bin"
exec ./voxlume "$@"
