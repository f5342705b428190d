# Export lists: the names a shared library exports, one a line ('#' starts a comment line), in
# src/api/exports/*.txt for the printer library and io/exports.txt for the port library.
#
# The linker enforces them both ways. Each shared library is linked with a version script made from
# its lists: what is not listed stays local, and a listed name the library does not define (or hides)
# fails its link (--no-undefined-version). The export check program (zolt_export_check, below) takes
# the address of every function a public header declares ZOLT_API and links against the shared
# libraries: a declared function left off the lists is an undefined reference there, at build time.
# The unit tests cannot notice that themselves: they link the static library, where all is visible.

# Links the shared library TARGET with a version script made from the export lists that follow.
function(zolt_export_lists target)
  set(names "")
  foreach(list ${ARGN})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
    file(STRINGS ${list} listed REGEX "^[A-Za-z_]")
    list(APPEND names ${listed})
  endforeach()
  list(JOIN names ";\n    " body)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_exports.map)
  file(CONFIGURE OUTPUT ${script} CONTENT "{\n  global:\n    ${body};\n  local: *;\n};\n")
  target_link_options(${target} PRIVATE -Wl,--version-script=${script} -Wl,--no-undefined-version)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  set_property(GLOBAL APPEND PROPERTY ZOLT_LISTED_EXPORTS ${names})
endfunction()

# The functions the public headers declare. A declaration starts its line with ZOLT_API and has the
# name and its opening parenthesis on that line.
function(zolt_declared_functions out)
  set(names "")
  foreach(header ${ARGN})
    file(STRINGS ${header} declarations REGEX "^ZOLT_API ")
    foreach(declaration ${declarations})
      if(declaration MATCHES "^ZOLT_API[^(]*[ *]([A-Za-z_][A-Za-z0-9_]*) *\\(")
        list(APPEND names ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The export check program: every declared function must be listed (else the program does not link
# against the shared libraries) and every listed name declared (else configuring stops here, with
# the names, since the linker cannot tell an internal name that was listed by mistake).
function(zolt_export_check)
  zolt_declared_functions(declared ${ARGN})
  get_property(listed GLOBAL PROPERTY ZOLT_LISTED_EXPORTS)
  set(undeclared ${listed})
  list(REMOVE_ITEM undeclared ${declared})
  if(undeclared)
    list(JOIN undeclared ", " undeclared)
    message(FATAL_ERROR "Listed for export but declared in no public header (ZOLT_API type name( on one "
                        "line): ${undeclared}")
  endif()
  set(includes "")
  foreach(header ${ARGN})
    get_filename_component(name ${header} NAME)
    string(APPEND includes "#include <zolt/${name}>\n")
  endforeach()
  list(JOIN declared ",\n    (zolt_function)" entries)
  set(source ${CMAKE_BINARY_DIR}/export_check/export_check.c)
  file(CONFIGURE OUTPUT ${source} CONTENT
"/* Generated: every function the public headers declare, linked against the shared libraries. */
${includes}
typedef void (*zolt_function)(void);

static zolt_function const functions[] = {
    (zolt_function)${entries}};

int main(void) {
  unsigned i;
  for (i = 0; i < sizeof functions / sizeof functions[0]; ++i) {
    if (functions[i] == 0) return 1;
  }
  return 0;
}
")
  add_executable(zolt_export_check ${source})
  zolt_c_program(zolt_export_check)
  target_link_libraries(zolt_export_check PRIVATE zolt zolt_io zolt_build_flags)
  add_test(NAME api.export_check COMMAND zolt_export_check)
  set_tests_properties(api.export_check PROPERTIES LABELS api ENVIRONMENT "${ZOLT_TEST_ENVIRONMENT}")
endfunction()
