# The libraries as a CMake package, for C++ projects that embed Vellumo:
#
#   find_package(Vellumo REQUIRED)
#   target_link_libraries(app PRIVATE Vellumo::vellumo)  # #include "vellumo/vellumo.hpp"
#
# or only the stages used: Vellumo::parser (vellumo/parser.hpp), Vellumo::inject
# (vellumo/inject.hpp), Vellumo::render (vellumo/render.hpp); each brings
# Vellumo::ast (the tree, its JSON text, the error values) and its own
# dependencies (PCRE2 through pkg-config, yaml-cpp).
#
# What `cmake --install` puts where, below the install prefix, as the
# component "development" (`cmake --install <build> --component development`
# installs it alone; the program and its files are in VellumoInstall.cmake):
#   lib/libvellumo_{ast,parser,inject,render}.a   the static libraries; the
#                                                 renderer's holds the platform
#                                                 layer it reads files with
#                                                 (platform/, never installed)
#   include/vellumo/                              the public headers
#   lib/cmake/Vellumo/                            the package configuration
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VELLUMO_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vellumo)

install(TARGETS vellumo_ast vellumo_parser vellumo_inject vellumo_render vellumo
  EXPORT VellumoTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(EXPORT VellumoTargets
  NAMESPACE Vellumo::
  DESTINATION ${VELLUMO_PACKAGE_DIR}
  COMPONENT development)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VellumoConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/VellumoConfig.cmake
  INSTALL_DESTINATION ${VELLUMO_PACKAGE_DIR}
  NO_SET_AND_CHECK_MACRO)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/VellumoConfigVersion.cmake
  COMPATIBILITY AnyNewerVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/package/VellumoConfig.cmake
  ${PROJECT_BINARY_DIR}/package/VellumoConfigVersion.cmake
  DESTINATION ${VELLUMO_PACKAGE_DIR}
  COMPONENT development)
