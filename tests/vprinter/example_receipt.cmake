cmake_minimum_required(VERSION 3.25)
# The example receipt, written to a file: port, then listed by the virtual printer: every command in
# order, no problem, the cut last.
#   cmake -DEXAMPLE=... -DPROGRAM=... -P example_receipt.cmake
execute_process(COMMAND mktemp -d OUTPUT_VARIABLE dir OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${EXAMPLE} file:${dir}/receipt.bin RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  file(REMOVE_RECURSE ${dir})
  message(FATAL_ERROR "the example failed (${status}): ${errors}")
endif()
execute_process(COMMAND ${PROGRAM} --input ${dir}/receipt.bin --listing - --diagnostics ${dir}/problems.txt
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
file(READ ${dir}/problems.txt problems)
file(REMOVE_RECURSE ${dir})
message("${listing}")
if(NOT status EQUAL 0 OR NOT problems STREQUAL "")
  message(FATAL_ERROR "the receipt has problems (${status}):\n${problems}")
endif()
foreach(expected "000000  1B 40  ESC @  initialize" "text  \"CORNER CAFE\"" "text  \"Thank you!\""
                 "ESC d  print and feed 4 lines")
  string(FIND "${listing}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the listing lacks: ${expected}")
  endif()
endforeach()
string(REGEX MATCH "[^\n]+\n$" last "${listing}")
if(NOT last MATCHES "GS V  feed 0 units and full cut")
  message(FATAL_ERROR "the listing does not end with the cut: ${last}")
endif()
