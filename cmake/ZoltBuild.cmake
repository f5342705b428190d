# Warnings and sanitizers shared by every target of the project.
add_library(zolt_build_flags INTERFACE)
target_compile_options(zolt_build_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Wcast-qual -Wformat=2
  -Wundef -Wnull-dereference -Wimplicit-fallthrough
  $<$<BOOL:${ZOLT_WERROR}>:-Werror>)

if(ZOLT_SANITIZE)
  set(ZOLT_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${ZOLT_SANITIZER_FLAGS})
  add_link_options(${ZOLT_SANITIZER_FLAGS})
endif()

# Fuzz builds instrument the whole library for coverage; the targets add the fuzzer's main.
if(ZOLT_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# A program written in C that links the (C++) library. clang's C driver links only the C part of
# UBSan's runtime, so under its sanitizers the C++ driver links it.
function(zolt_c_program target)
  set_target_properties(${target} PROPERTIES C_STANDARD 99 C_EXTENSIONS OFF)
  if(ZOLT_SANITIZE AND CMAKE_C_COMPILER_ID MATCHES "Clang")
    set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
  endif()
endfunction()

# Shared libraries name every symbol they need, except under clang's sanitizers and libFuzzer's
# coverage, whose runtimes only the executable links.
set(ZOLT_SHARED_LINK_OPTIONS -Wl,--no-undefined)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (ZOLT_SANITIZE OR ZOLT_BUILD_FUZZ))
  set(ZOLT_SHARED_LINK_OPTIONS "")
endif()

# Environment for every test run: refused huge sizes must come back as null, not abort.
set(ZOLT_TEST_ENVIRONMENT
  "ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1:abort_on_error=0:strict_string_checks=1"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "LSAN_OPTIONS=exitcode=23")

# Library code never throws: a bad_alloc escaping a noexcept export would end the application.
set(ZOLT_LIBRARY_CXX_FLAGS -fno-exceptions -fno-rtti)


# With ZOLT_VALGRIND, `zolt_add_valgrind_test(NAME [GTEST] PROGRAM ARGUMENTS...)` also runs the program
# under memcheck, as the test valgrind.NAME. A GoogleTest program goes through scripts/valgrind-test,
# which leaves out its tests with real waits. A test program may replace operator new and delete:
# memcheck then intercepts the C library's allocator only and checks that program at malloc's level.
function(zolt_add_valgrind_test name)
  if(NOT ZOLT_VALGRIND_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 valgrind "GTEST" "" "")
  set(memcheck ${ZOLT_VALGRIND_PROGRAM} --quiet --error-exitcode=1 --leak-check=full
      --errors-for-leak-kinds=definite,indirect --suppressions=${PROJECT_SOURCE_DIR}/scripts/valgrind.supp
      --soname-synonyms=somalloc=nouserintercepts)
  if(valgrind_GTEST)
    add_test(NAME valgrind.${name}
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/valgrind-test ${valgrind_UNPARSED_ARGUMENTS} ${memcheck})
  else()
    add_test(NAME valgrind.${name} COMMAND ${memcheck} ${valgrind_UNPARSED_ARGUMENTS})
  endif()
  set_tests_properties(valgrind.${name} PROPERTIES LABELS valgrind TIMEOUT 1800)
endfunction()
