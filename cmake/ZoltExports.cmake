# Export lists: the names a shared library exports, one a line ('#' starts a comment line), in
# src/api/exports/*.txt for the printer library and io/exports.txt for the port library; the names
# of the functions a table of the library defines are listed from that table (zolt_table_exports).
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

# The export list of a table of functions: an X-macro whose HELPER rows start with the row's name
# and its helper function, and whose PRINTER rows with the row's name, its helper function and its
# printer form, before the parenthesised parameters (ZOLT_FIXED_COMMANDS in
# src/helper/print_commands.h). The list is written to OUT_LIST and recorded in the global property
# ZOLT_TABLE_EXPORT_LISTS; a row that does not read so stops configuring.
function(zolt_table_exports header out_list)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  file(READ ${header} text)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "/\\*[^*]*\\*/" "" text "${text}")
  string(REGEX REPLACE "[ \t]*\\\\\n[ \t]*" " " text "${text}")
  string(REGEX MATCHALL "[^A-Za-z0-9_](HELPER|PRINTER)\\([^(]*" rows "${text}")
  set(names "")
  foreach(row ${rows})
    if(row MATCHES "^.HELPER\\([a-z0-9_]+, *(zolt_helper_[A-Za-z0-9_]+), *$")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(row MATCHES "^.PRINTER\\([a-z0-9_]+, *(zolt_helper_[A-Za-z0-9_]+), *(zolt_printer_[A-Za-z0-9_]+), *$")
      list(APPEND names ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    else()
      message(FATAL_ERROR "${header}: a table row that does not start with its name and functions: ${row}")
    endif()
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${header}: no table rows found")
  endif()
  list(JOIN names "\n" body)
  file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${header})
  file(CONFIGURE OUTPUT ${out_list} CONTENT "# Made from the table rows of ${shown}.\n${body}\n")
  set_property(GLOBAL APPEND PROPERTY ZOLT_TABLE_EXPORT_LISTS ${out_list})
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
