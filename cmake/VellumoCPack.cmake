# The Debian package `vellumo`, made with CPack (scripts/package.sh runs it):
# everything `cmake --install` puts below the prefix, here /usr: the program,
# its manual page, the Guide, the sample project, the bash completion, and the
# libraries' headers, static libraries and CMake package, so that
# find_package(Vellumo) works once the package is installed.
#
#   cpack --config <build>/CPackConfig.cmake -B <build>/packages
#
# What Debian wants besides those files (the manual page compressed, the
# copyright file and the changelog in /usr/share/doc/vellumo/, the Guide's
# doc-base entry, no .comment sections) is done in CPack's staging directory
# by VellumoDebianFiles.cmake, just before the archive is made.
if(WIN32 OR CMAKE_CROSSCOMPILING)
  return()
endif()

set(VELLUMO_PACKAGE_MAINTAINER "The Vellumo developers <vellumo@example.org>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellumo)
set(CPACK_PACKAGE_VENDOR "The Vellumo developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "document compiler from plain text to one self-contained HTML page")
set(CPACK_PACKAGE_DESCRIPTION
  "vellumo-cli validates a strict plain-text source, applies an optional YAML
file that injects admonitions, figures, code blocks and tables, and writes one
self-contained HTML page (style sheets inlined, images as data URIs) and the
document trees as JSON. It also writes a sample project and serves a live
preview of a project while it is edited.

The package also holds the Vellumo Guide, and the headers, static libraries
and CMake package of the parser, injector and renderer, for C++ programs that
embed them (find_package(Vellumo)).")

# The Debian version is the program's version. Vellumo's developers package
# it themselves, from their own tree, so it is a native package: the version
# has no Debian revision, and the dash of VELLUMO_VERSION_SUFFIX becomes a
# plus (2026.4.19-1030 is packaged as 2026.4.19+1030).
string(REGEX REPLACE "^-" "+" vellumo_suffix "${VELLUMO_VERSION_SUFFIX}")
set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}${vellumo_suffix}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELLUMO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links (dpkg-shlibdeps), and what find_package(Vellumo)
# needs (VellumoConfig.cmake.in): PCRE2 through pkg-config, and yaml-cpp's package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpcre2-dev, libyaml-cpp-dev, pkg-config")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/VellumoDebianFiles.cmake)
# What that script reads besides CPack's own variables.
set(CPACK_VELLUMO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_VELLUMO_PROGRAM_VERSION "${PROJECT_VERSION}${VELLUMO_VERSION_SUFFIX}")

include(CPack)
