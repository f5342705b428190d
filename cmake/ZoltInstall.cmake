include(CMakePackageConfigHelpers)

install(DIRECTORY include/zolt DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${ZOLT_GENERATED_INCLUDE_DIR}/zolt/zolt_version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zolt)
install(TARGETS zolt zolt_static zolt_io zolt_io_static zolt_io_headers
  EXPORT zoltTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT zoltTargets NAMESPACE zolt:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zolt)

configure_package_config_file(cmake/zoltConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/zoltConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zolt)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/zoltConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zoltConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/zoltConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zolt)

# pkg-config: zolt links the shared libraries (`--static` adds what linking the static ones needs);
# zolt-static links the static libraries. The prefix is found relative to the installed .pc file,
# so `cmake --install --prefix` works.
file(RELATIVE_PATH ZOLT_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" ZOLT_PC_TO_PREFIX "${ZOLT_PC_TO_PREFIX}")
# What the static libraries need: libusb, named directly rather than through Requires, since it is
# linked shared (`pkg-config --static` would ask for libusb's own static dependencies); the C++ runtime,
# and the threads and mathematics parts of the C library it needs; the picture decoders likewise.
set(ZOLT_PC_STATIC_LIBS "-lusb-1.0 -lpng16 -ljpeg -lstdc++ -lm -lpthread")
foreach(flavour zolt zolt-static)
  configure_file(cmake/${flavour}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${flavour}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${flavour}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

if(ZOLT_BUILD_TESTS AND NOT ZOLT_SANITIZE)
  add_test(NAME install.consumer
           COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check-install ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  set_tests_properties(install.consumer PROPERTIES LABELS install)
endif()
