cmake_minimum_required(VERSION 3.25)
# Tools and the tests of tools use the library's public headers only (include/zolt/): a tool that
# read the library's internals would judge the library by the library's own code. An agreement test
# (*_agreement_test.cpp) is a test of the library instead: it reads a tool's answers with the
# library's internal parsers on purpose.
# Usage: cmake -DSOURCE_DIR=<source folder> -P include_rule.cmake
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
set(internal "")
foreach(entry ${entries})
  if(IS_DIRECTORY ${SOURCE_DIR}/src/${entry})
    list(APPEND internal ${entry})
  endif()
endforeach()
file(GLOB_RECURSE checked
  ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.c
  ${SOURCE_DIR}/tests/vprinter/*.h ${SOURCE_DIR}/tests/vprinter/*.cpp
  ${SOURCE_DIR}/tests/render/*.h ${SOURCE_DIR}/tests/render/*.cpp
  ${SOURCE_DIR}/tests/support/vprinter/*.h ${SOURCE_DIR}/tests/support/vprinter/*.cpp
  ${SOURCE_DIR}/fuzz/vprinter*.cpp)
set(broken 0)
foreach(path ${checked})
  if(path MATCHES "_agreement_test\\.cpp$")
    continue()
  endif()
  file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]+)/.*" "\\1" folder "${line}")
    if(folder IN_LIST internal)
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${path})
      message(SEND_ERROR "${shown}: ${line}: the library's internal header; use the public ones (zolt/...)")
      math(EXPR broken "${broken} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH checked count)
if(broken GREATER 0)
  message(FATAL_ERROR "${broken} internal include(s) in the tools and their tests")
endif()
message(STATUS "${count} files of the tools and their tests use the public headers only")
