#!/usr/bin/env bash
# Builds a ThreadSanitizer tree (build-tsan/, or $VOXLUME_BUILD_DIR) and runs the
# worker-thread tests in it. Any data race reported fails the run.
# Extra arguments replace the default test filter, e.g. 'MultiThread*:Blur*'.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VOXLUME_BUILD_DIR:-$root/build-tsan}
filter=${1:-'MultiThreadCtrl.*'}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOXLUME_TSAN=ON -DVOXLUME_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target test_core -- --no-print-directory

# Without a display the tests start wx without GTK: the worker tests need no
# window, and an uninstrumented GTK would only add noise.
# wxWidgets itself is not instrumented: TSan cannot see its lazily built
# statics being published, and would report them from the pthread calls wx
# makes. Only accesses of our own (instrumented) code are checked.
# Memory that cannot be had answers null in the program (large volumes are
# refused with a message); the sanitizers' allocators must do the same.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ignore_noninstrumented_modules=1 allocator_may_return_null=1 ${TSAN_OPTIONS:-}"
cd "$build/bin"
# Newer kernels randomise mappings beyond what TSan's shadow layout expects;
# running without address randomisation avoids its spurious start-up failure.
exec env -u DISPLAY setarch "$(uname -m)" -R "$build/tests/test_core" --gtest_color=no --gtest_filter="$filter"
