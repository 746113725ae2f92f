# Runs a small ctest project the way scripts/test.sh runs the test binaries
# (each failing test once more) and checks its summary of reruns: it names
# each test that failed and then passed, with the cases its failed attempt
# reported, and nothing else; and the run still fails on a test that fails
# both times.
set(project ${WORK}/flaky-project)
file(REMOVE_RECURSE ${project})
file(MAKE_DIRECTORY ${project})
# Each test prints what a GoogleTest binary prints; a marker file tells a
# first attempt from the second.
file(WRITE ${project}/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.20)
project(flaky NONE)
enable_testing()
function(attempts name first second)
  add_test(NAME ${name} COMMAND sh -c
    "if [ -f ${name}.ran ]; then ${second}; else touch ${name}.ran; ${first}; fi")
endfunction()
attempts(once "echo '[  FAILED  ] Render.Texels (3 ms)'; echo '[  FAILED  ] 1 test, listed below:'; echo '[  FAILED  ] Render.Texels'; exit 1"
              "echo '[  PASSED  ] 2 tests.'")
attempts(twocases "echo '[  FAILED  ] Keys.FromAField (5 ms)'; echo '[  FAILED  ] Size/Typed.Taken/1, where GetParam() = 2 (1 ms)'; exit 1"
                  "exit 0")
attempts(crashonce "echo 'Segmentation fault'; kill -SEGV $$" "exit 0")
attempts(always "echo '[  FAILED  ] Real.Fault (1 ms)'; exit 1" "echo '[ RUN      ] Real.Fault'; echo 'a.cpp:7: Failure'; echo 'seed 3: the window did not answer'; echo '[  FAILED  ] Real.Fault (1 ms)'; exit 1")
attempts(fine "echo '[  PASSED  ] 1 test.'" "exit 1")
]=])
get_filename_component(tools ${CMAKE_COMMAND} DIRECTORY)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${project} -B ${project}/build RESULT_VARIABLE configured OUTPUT_QUIET)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the small project did not configure")
endif()
execute_process(COMMAND ${tools}/ctest --output-on-failure --repeat until-pass:2 -j3
  WORKING_DIRECTORY ${project}/build OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE ran)
if(ran EQUAL 0)
  message(FATAL_ERROR "a test that failed both times must fail the run:\n${log}")
endif()
file(WRITE ${project}/ctest.log "${log}")
execute_process(COMMAND awk -f ${SCRIPT} ${project}/ctest.log OUTPUT_VARIABLE summary RESULT_VARIABLE read)
string(REPLACE "\n" ";" lines "${summary}")
list(FILTER lines EXCLUDE REGEX "^$")
list(SORT lines)
set(expected
  "FLAKY: crashonce: (no failed case named)"
  "FLAKY: once: Render.Texels"
  "FLAKY: twocases: Keys.FromAField, Size/Typed.Taken/1")
if(NOT read EQUAL 0 OR NOT lines STREQUAL expected)
  message(FATAL_ERROR "summary of reruns:\n${summary}\nexpected:\n${expected}\nfrom the log:\n${log}")
endif()

# What a test that failed both times said, from its last attempt, and no
# other test.
execute_process(COMMAND awk -f ${FAILED_SCRIPT} ${project}/ctest.log OUTPUT_VARIABLE failedSummary RESULT_VARIABLE read)
set(expectedFailed "FAILED: always: Failed Real.Fault\n|   a.cpp:7: Failure\n|   seed 3: the window did not answer\n")
if(NOT read EQUAL 0 OR NOT failedSummary STREQUAL expectedFailed)
  message(FATAL_ERROR "summary of failures:\n${failedSummary}\nexpected:\n${expectedFailed}\nfrom the log:\n${log}")
endif()
