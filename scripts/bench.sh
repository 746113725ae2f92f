#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them all; prints their BENCH lines.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --bench
export VOXLUME_BUILD_DIR=${VOXLUME_BENCH_BUILD_DIR:-$root/build-release}
VOXLUME_BUILD_TYPE=Release "$root/scripts/build.sh" -DVOXLUME_TESTS=OFF -DVOXLUME_BENCH=ON
export LIBGL_ALWAYS_SOFTWARE=1 GDK_BACKEND=x11
status=0
for b in "$VOXLUME_BUILD_DIR"/bench/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")" >&2
  (cd "$VOXLUME_BUILD_DIR/bin" && xvfb-run -a -s "-screen 0 1280x1024x24" "$b") | grep '^BENCH' || status=1
done
exit $status
