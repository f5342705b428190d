include(CMakePackageConfigHelpers)

install(DIRECTORY include/zolt DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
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

configure_file(cmake/zolt.pc.in ${CMAKE_CURRENT_BINARY_DIR}/zolt.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zolt.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
