cmake_minimum_required(VERSION 3.25)
# The library and the virtual printer agree: the library's test programs record every command stream
# they check; the printer must take each without a problem.
#   cmake -DTESTS_DIR=... -DPROGRAM=... -DSTREAMS=... -P agreement.cmake
file(REMOVE_RECURSE ${STREAMS})
file(MAKE_DIRECTORY ${STREAMS})

# Test programs that record no command streams, or that drive the printer themselves.
set(skipped test_vprinter test_io test_platform test_foundation test_render test_e2e test_install)
file(GLOB programs LIST_DIRECTORIES false ${TESTS_DIR}/test_*)
set(ran "")
foreach(program ${programs})
  get_filename_component(name ${program} NAME)
  if(NOT name MATCHES "^test_[a-z0-9_]+$" OR name IN_LIST skipped)
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ZOLT_STREAM_DIR=${STREAMS} ${program}
                  OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE ignored)
  list(APPEND ran ${name})
endforeach()
message(STATUS "recorded the streams of: ${ran}")

file(GLOB recorded ${STREAMS}/*)
list(LENGTH recorded count)
if(count EQUAL 0)
  message(STATUS "no command streams were recorded")
  return()
endif()
execute_process(COMMAND ${PROGRAM} --replay ${STREAMS} --diagnostics -
                OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
message("${report}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the virtual printer refused streams the library's tests check (above; the file "
                      "names carry the test names)")
endif()
file(REMOVE_RECURSE ${STREAMS})
