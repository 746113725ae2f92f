#!/usr/bin/env bash
# Runs scripts/test.sh on a small ctest project in place of the real trees,
# with stand-ins for the install, the layer check, the builds and xvfb-run,
# and checks that every run ends with its "FLAKY:", "SLOW:" and "FAILED:" summaries and
# the right status: all green; a 64-bit test that fails; every 64-bit test
# green but the 32-bit build failed (the run stopped before its summaries).
# Every run also installs all it installs, for both trees, before its first
# test starts: an install beside the tests (the i386 libraries upgrade libc
# and "locales") changes the system under them. The real build32.sh runs, its
# cmake a stand-in.
# Usage: CheckTestScriptSummaries.sh <source root> <work folder>
set -uo pipefail
source=$1
work=$2/test-script-summaries
rm -rf "$work"
mkdir -p "$work/root/scripts" "$work/bin" "$work/project"
root=$work/root
for file in test.sh build32.sh flaky-tests.awk failed-tests.awk slowest-cases.sh; do cp "$source/scripts/$file" "$root/scripts/"; done
for file in check-layers.sh build.sh; do printf '#!/bin/sh\nexit 0\n' >"$root/scripts/$file"; done
# The install takes its time, as apt does, and says when it starts and ends.
cat >"$root/scripts/install-deps.sh" <<'EOF'
#!/bin/sh
echo "install $* started" >>"$FAKE_ORDER_LOG"
sleep 1
echo "install $* ended" >>"$FAKE_ORDER_LOG"
EOF
# The side trees' cmake: a configure of the 32-bit or the sanitizer tree
# makes the same small project there, the 32-bit build ends as
# FAKE_BUILD32_STATUS says and the sanitizer build as FAKE_ASAN_STATUS;
# every other call is the real cmake.
realCmake=$(command -v cmake)
cat >"$work/bin/cmake" <<EOF
#!/usr/bin/env bash
tree=""
for ((i = 1; i < \$#; ++i)); do
  [[ \${!i} == -B || \${!i} == --build ]] && { next=\$((i + 1)); tree=\${!next}; }
done
case " \$* " in
  *" --build "*)
    echo "building \$tree"
    [[ \$tree == "\$VOXLUME_BUILD32_DIR" ]] && exit "\$FAKE_BUILD32_STATUS"
    exit "\${FAKE_ASAN_STATUS:-0}" ;;
  *CMAKE_TOOLCHAIN_FILE* | *VOXLUME_SANITIZE=ON*) exec "$realCmake" -S "\$FAKE_PROJECT" -B "\$tree" ;;
  *) exec "$realCmake" "\$@" ;;
esac
EOF
chmod +x "$root/scripts"/* "$work/bin/cmake"
# xvfb-run without a display of its own: its options, then the command.
cat >"$work/bin/xvfb-run" <<'EOF'
#!/bin/sh
while [ $# -gt 0 ]; do
  case $1 in
    -s | -n | -e | -f | -p | -w) shift 2 ;;
    -*) shift ;;
    *) break ;;
  esac
done
exec "$@"
EOF
chmod +x "$work/bin/xvfb-run"

# One test with a report of its cases, as the GoogleTest binaries leave in
# test-times; one that passes or fails as FAKE_64_STATUS says; one of the
# sanitizer tree's, as FAKE_SANITIZED_STATUS says.
cat >"$work/project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(summaries NONE)
enable_testing()
add_test(NAME timed COMMAND sh -c "echo 'test started' >>$ENV{FAKE_ORDER_LOG}; mkdir -p ${CMAKE_BINARY_DIR}/test-times && printf '<testcase name=\"Slowly\" classname=\"Fake\" time=\"1.25\"/>\\n' > ${CMAKE_BINARY_DIR}/test-times/timed.xml")
set_tests_properties(timed PROPERTIES LABELS core)
add_test(NAME judged COMMAND sh -c "exit $FAKE_64_STATUS")
set_tests_properties(judged PROPERTIES LABELS core)
add_test(NAME decoders COMMAND sh -c "exit $FAKE_SANITIZED_STATUS")
set_tests_properties(decoders PROPERTIES LABELS sanitized)
EOF
# The test scripts and the cross-tree check the 64-bit tree runs after the 32-bit tests.
mkdir -p "$root/build/bin" "$root/build/tests"
printf '#!/bin/sh\nexit 0\n' >"$root/build/tests/test_crossarch"
chmod +x "$root/build/tests/test_crossarch"
FAKE_ORDER_LOG=$work/order cmake -S "$work/project" -B "$root/build" >/dev/null ||
  { echo "the small project did not configure"; exit 1; }

failed=0
# What the run is, whether it leaves the 32-bit tree out, how the 64-bit
# test, the 32-bit build, the sanitizer build and the sanitized test end, and
# whether the run must fail.
check() {
  local what=$1 no32=$2 status64=$3 status32=$4 statusAsan=$5 statusSanitized=$6 wantStatus=$7 status
  : >"$work/order"
  PATH="$work/bin:$PATH" FAKE_PROJECT=$work/project FAKE_64_STATUS=$status64 FAKE_BUILD32_STATUS=$status32 \
    FAKE_ASAN_STATUS=$statusAsan FAKE_SANITIZED_STATUS=$statusSanitized FAKE_ORDER_LOG=$work/order \
    VOXLUME_I386_EMULATED=0 VOXLUME_NO_32BIT=$no32 VOXLUME_BUILD_DIR=$root/build VOXLUME_BUILD32_DIR=$root/build32 \
    VOXLUME_ASAN_DIR=$root/build-asan bash "$root/scripts/test.sh" >"$work/out" 2>&1
  status=$?
  # The 32-bit packages are installed with the rest, by one install that
  # ends before the first test starts.
  local install="install  ended"
  ((no32)) || install="install --i386 ended"
  if ! grep -qx "$install" "$work/order" || [[ $(grep -c '^install' "$work/order") != 2 ]] ||
    sed -n '/^test started/,$p' "$work/order" | grep -q '^install'; then
    echo "---- $what: one install, ended before the first test starts:"
    cat "$work/order"
    failed=1
  fi
  if { ((wantStatus == 0)) && ((status != 0)); } || { ((wantStatus != 0)) && ((status == 0)); } ||
    ! grep -q "^FLAKY: " "$work/out" || ! grep -q "^SLOW: .*Fake\.Slowly" "$work/out" ||
    ! grep -q "^FAILED: " "$work/out"; then
    echo "---- $what: status $status, the summaries must follow every run:"
    cat "$work/out"
    failed=1
  fi
  # A test that failed both attempts is named last, where a log's tail shows it.
  if ((status64 != 0)) && [[ $(sed -n '/^---- tests that failed every attempt/,$p' "$work/out" | grep -c '^FAILED: judged: Failed') != 1 ]]; then
    echo "---- $what: the 64-bit test that failed is not named at the end:"
    cat "$work/out"
    failed=1
  fi
  # The sanitizer tree's test ran, unless its build failed.
  if ((statusAsan == 0)) && ! grep -q "Test *#[0-9]*: decoders" "$work/out"; then
    echo "---- $what: the sanitized tests did not run:"
    cat "$work/out"
    failed=1
  fi
}
check "all green" 1 0 0 0 0 0
check "a 64-bit test fails" 1 1 0 0 0 1
check "the 32-bit build fails, every 64-bit test green" 0 0 2 0 0 1
check "both trees green" 0 0 0 0 0 0
check "the sanitizer build fails" 0 0 0 2 0 1
check "a sanitized test fails" 1 0 0 0 1 1
exit $failed
