#!/usr/bin/env bash
# Installs what Voxlume needs, builds it and runs every test under a virtual display;
# meanwhile it builds the 32-bit x86 program (scripts/build32.sh) and a small
# sanitizer tree, and then runs the tests of the layers whose behaviour depends on
# the pointer size, and its start, in the 32-bit tree, and the image decoders' tests
# and fuzz cases under AddressSanitizer and UndefinedBehaviorSanitizer.
# Arguments go to ctest in every tree (e.g. -L core, -R iso; --output-on-failure
# is already on). VOXLUME_NO_32BIT=1 leaves the 32-bit tree out, VOXLUME_NO_ASAN=1
# the sanitizer tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Every package both trees need is installed before anything else runs: an
# install beside the tests (the i386 libraries upgrade libc and "locales" on a
# machine older than the archive) changes the system under them. The 32-bit
# build then installs nothing of its own.
if [[ "${VOXLUME_NO_32BIT:-0}" != 1 ]]; then
  "$root/scripts/install-deps.sh" --i386
else
  "$root/scripts/install-deps.sh"
fi
export VOXLUME_PACKAGES_READY=1
# Where qemu runs the 32-bit programs, every instruction there costs several
# times its native price: the 32-bit build and its tests then keep to what
# depends on the pointer size. VOXLUME_I386_EMULATED=0 or 1 says it for a
# machine that hides it.
if [[ -z ${VOXLUME_I386_EMULATED:-} ]]; then
  VOXLUME_I386_EMULATED=0
  grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-i386 2>/dev/null && VOXLUME_I386_EMULATED=1
fi
export VOXLUME_I386_EMULATED
"$root/scripts/check-layers.sh"
"$root/scripts/build.sh" -DVOXLUME_BENCH=OFF
build=${VOXLUME_BUILD_DIR:-$root/build}
build32="" buildAsan=""
[[ "${VOXLUME_NO_32BIT:-0}" == 1 ]] || build32=${VOXLUME_BUILD32_DIR:-$root/build32}
[[ "${VOXLUME_NO_ASAN:-0}" == 1 ]] || buildAsan=${VOXLUME_ASAN_DIR:-$root/build-asan}
# Each tree's ctest output, read for the summary of reruns, and the side builds' logs.
logs=$(mktemp -d)
# Both trees leave a project and a DF3 here and compare them with the other's.
cross=$(mktemp -d)
sideJob=""
# The run's own status stands: a build that ended already is no failure.
trap 'if [[ -n $sideJob ]]; then kill -- "-$sideJob" 2>/dev/null || true; fi; rm -rf "$cross" "$logs"' EXIT
if [[ -n $build32$buildAsan ]]; then
  # The 32-bit tree, then the sanitizer tree, build while the 64-bit tests
  # run, at the lowest priority: the window tests spend much of their time
  # waiting on their displays, POV-Ray and the event loop, and the compiler
  # takes only what they leave idle. One after the other, in a process group
  # of their own, so that an interrupted run stops them. The sanitizer tree
  # holds only the core library and its image tests: the image decoders read
  # outside files, and an over-read there shows only under the sanitizers.
  set -m
  (
    if [[ -n $build32 ]]; then
      rc=0
      nice -n 19 "$root/scripts/build32.sh" >"$logs/build32" 2>&1 || rc=$?
      echo "$rc" >"$logs/build32.rc"
    fi
    if [[ -n $buildAsan ]]; then
      rc=0
      {
        cmake -S "$root" -B "$buildAsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOXLUME_SANITIZE=ON \
          -DVOXLUME_BENCH=OFF >/dev/null &&
          nice -n 19 cmake --build "$buildAsan" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
            --target test_images -- --no-print-directory
      } >"$logs/buildAsan" 2>&1 || rc=$?
      echo "$rc" >"$logs/buildAsan.rc"
    fi
  ) &
  sideJob=$!
  set +m
fi
export LIBGL_ALWAYS_SOFTWARE=1 GDK_BACKEND=x11 NO_AT_BRIDGE=1
# Leaks kept inside system libraries are theirs (scripts/lsan.supp names
# only those); every leak of our own code is still reported.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp print_suppressions=0 ${LSAN_OPTIONS:-}"
# Each case's time, for the list of the slowest at the end; a report left by
# an earlier run would be counted again.
for tree in "$build" "$build32" "$buildAsan"; do
  [[ -n $tree ]] && rm -rf "$tree/test-times"
done
export VOXLUME_CROSS_ARCH_DIR=$cross
# A test binary that fails is run once more: the window tests read pixels from
# a virtual display shared with POV-Ray renders, and on a loaded machine a
# first paint can miss its wait. Both runs' output stays in the log, and a
# "FLAKY:" summary at the end names every binary, and its cases, that passed
# only on the rerun, so that they can be found and fixed; a binary that fails
# both runs fails the whole run.
# Two ctest tests per core: a window test waits on its display, POV-Ray and
# the event loop about half of its time, so one per core leaves half the
# machine idle.
jobs=$((2 * $(nproc)))
# shellcheck disable=SC2016
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  build=$1 build32=$2 buildAsan=$3 flakyScript=$4 logs=$5 slowest=$6 jobs=$7 ownDisplay=$8 failedScript=$9
  shift 9
  status=0
  (cd "$build" && ctest --output-on-failure --repeat until-pass:2 -j"$jobs" "$@") 2>&1 | tee "$logs/64"
  [[ ${PIPESTATUS[0]} == 0 ]] || status=1
  # A side build ends in the status file it leaves.
  sideBuild() {
    while [[ ! -s "$logs/$1.rc" ]]; do sleep 1; done
    cat "$logs/$1"
    [[ "$(cat "$logs/$1.rc")" == 0 ]]
  }
  # The sanitizer tree tests beside the 32-bit tree: under qemu the 32-bit
  # core entry holds one core for minutes, and the sanitized decoders take
  # what it leaves. Its output waits in a log of its own.
  asanJob=""
  if [[ -n "$buildAsan" ]]; then
    (
      echo "---- sanitizer tree (AddressSanitizer, UndefinedBehaviorSanitizer): $buildAsan"
      if ! sideBuild buildAsan; then
        echo "the sanitizer build failed"
        exit 1
      fi
      rc=0
      (cd "$buildAsan" && ctest --output-on-failure --repeat until-pass:2 -j"$jobs" -L "^sanitized\$" "$@") \
        >"$logs/asan" 2>&1 || rc=$?
      cat "$logs/asan"
      exit "$rc"
    ) >"$logs/asan-phase" 2>&1 &
    asanJob=$!
    # An interrupted run stops its tests too.
    trap '"'"'[[ -z $asanJob ]] || { pkill -TERM -P "$asanJob"; kill "$asanJob"; } 2>/dev/null'"'"' EXIT
  fi
  if [[ -n "$build32" ]]; then
    echo "---- 32-bit x86 tree: $build32"
    # A failed build fails the run, but the summaries below still tell how
    # the 64-bit tests went.
    if ! sideBuild build32; then
      echo "the 32-bit build failed"
      status=1
    else
      # Tests of the kernel'"'"'s own limits skip where qemu runs the 32-bit program.
      # Under an emulator the filters'"'"' tests stay with the 64-bit tree, and
      # the 32-bit one writes only the files the 64-bit build compares below.
      emulated=${VOXLUME_I386_EMULATED:-0}
      labels="core|animation|filters|start"
      ((emulated)) && labels="core|animation|start"
      (cd "$build32" && VOXLUME_I386_EMULATED=$emulated ctest --output-on-failure --repeat until-pass:2 -j"$jobs" \
        -L "^($labels)\$" "$@") 2>&1 | tee "$logs/32"
      [[ ${PIPESTATUS[0]} == 0 ]] || status=1
      if ((emulated)); then
        (cd "$build32/bin" && "$ownDisplay" ../tests/test_crossarch --gtest_color=no) ||
          status=1
      fi
      # Now the 64-bit build reads what the 32-bit one wrote.
      (cd "$build/bin" && VOXLUME_CROSS_ARCH_BOTH=1 ../tests/test_crossarch) ||
        status=1
    fi
  fi
  # The sanitizer tree ends after the 32-bit one, its output told as a whole.
  if [[ -n $asanJob ]]; then
    wait "$asanJob" || status=1
    asanJob=""
    cat "$logs/asan-phase"
  fi
  echo "---- tests that passed only when run again"
  flaky=$( (awk -f "$flakyScript" "$logs/64" | sed "s/^FLAKY: /FLAKY: 64-bit /"
            [[ -f "$logs/32" ]] && awk -f "$flakyScript" "$logs/32" | sed "s/^FLAKY: /FLAKY: 32-bit /"
            [[ -f "$logs/asan" ]] && awk -f "$flakyScript" "$logs/asan" | sed "s/^FLAKY: /FLAKY: sanitizer /") | sort)
  if [[ -n "$flaky" ]]; then echo "$flaky"; else echo "FLAKY: none"; fi
  # The next slow test shows here when it comes.
  echo "---- the slowest cases"
  "$slowest" "$build/test-times" ${build32:+"$build32/test-times"} ${buildAsan:+"$buildAsan/test-times"}
  # Last, where a log read by its tail shows it: what each test that failed
  # every attempt said.
  echo "---- tests that failed every attempt"
  failed=$(for tree in 64 32 asan; do
             [[ -f "$logs/$tree" ]] && awk -f "$failedScript" "$logs/$tree"
           done)
  if [[ -n "$failed" ]]; then echo "$failed"; else echo "FAILED: none"; fi
  exit $status' test-sh "$build" "$build32" "$buildAsan" "$root/scripts/flaky-tests.awk" "$logs" \
  "$root/scripts/slowest-cases.sh" "$jobs" "$root/tests/support/own-display.sh" "$root/scripts/failed-tests.awk" "$@"
