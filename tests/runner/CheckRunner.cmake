# Runs the probe binary and checks that its one failure is reported quickly,
# with a non-zero status and the summary that a cut CI log still shows.
execute_process(COMMAND ${PROBE} --gtest_color=no
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(status STREQUAL "0")
  message(FATAL_ERROR "the probe's failing case ended with status 0:\n${out}${err}")
endif()
if(NOT status MATCHES "^[0-9]+$")
  message(FATAL_ERROR "the probe did not end by itself (${status}):\n${out}${err}")
endif()
if(NOT out MATCHES "\\[ FAILURES \\] in brief:\n  RunnerProbe\\.FailsOnce at ")
  message(FATAL_ERROR "no failure summary naming the case:\n${out}${err}")
endif()
