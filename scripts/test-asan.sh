#!/usr/bin/env bash
# Builds an AddressSanitizer + UndefinedBehaviorSanitizer tree (build-asan/, or
# $VOXLUME_BUILD_DIR) and runs the core, animation, filters and iso test
# binaries in it under a virtual display (core holds the image loader's fuzz
# harness). Any sanitizer report fails the run.
# Extra arguments go to ctest (e.g. -R iso).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VOXLUME_BUILD_DIR:-$root/build-asan}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOXLUME_SANITIZE=ON -DVOXLUME_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target test_core test_animation test_filters test_crossarch test_iso -- --no-print-directory

# Leaks inside the system libraries (font configuration, the session bus,
# GTK's caches) are theirs to keep until exit; the suppressions name those
# libraries only, so every leak of our own code is still reported.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp print_suppressions=0 ${LSAN_OPTIONS:-}"
# Memory that cannot be had answers null in the program (large volumes are
# refused with a message); the sanitizers' allocators must do the same.
export ASAN_OPTIONS="detect_leaks=1 allocator_may_return_null=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}"
export LIBGL_ALWAYS_SOFTWARE=1 GDK_BACKEND=x11 NO_AT_BRIDGE=1
cd "$build"
exec xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -j3 -L '^(core|animation|filters|iso)$' "$@"
