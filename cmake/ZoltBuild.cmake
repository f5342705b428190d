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

# Environment for every test run: refused huge sizes must come back as null, not abort.
set(ZOLT_TEST_ENVIRONMENT
  "ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1:abort_on_error=0:strict_string_checks=1"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "LSAN_OPTIONS=exitcode=23")

# Library code never throws: a bad_alloc escaping a noexcept export would end the application.
set(ZOLT_LIBRARY_CXX_FLAGS -fno-exceptions -fno-rtti)

