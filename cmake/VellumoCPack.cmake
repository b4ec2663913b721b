# The Debian packages, made with CPack from one build (scripts/package.sh runs
# it), one per install component:
#   vellumo          everything installed without a component (VellumoInstall.cmake
#                    and the files other parts of the build install beside it): the
#                    program, its manual page, the Guide, the sample project, the
#                    bash completion, the editor files. It depends only on the
#                    shared libraries the program links (dpkg-shlibdeps).
#   libvellumo-dev   the component "development" (VellumoPackage.cmake): headers,
#                    static libraries and the CMake package, for C++ programs that
#                    embed Vellumo. It depends on vellumo of the same version and on
#                    the -dev packages find_package(Vellumo) needs.
#
#   cpack --config <build>/CPackConfig.cmake -B <build>/packages
#
# What Debian wants besides those files (the manual page compressed, the
# copyright file and the changelog in each package's /usr/share/doc/, the
# Guide's doc-base entry, no .comment sections) is done in CPack's staging
# directory by VellumoDebianFiles.cmake, just before the archives are made.
# A cross build for Linux on ARM64 (scripts/build-arm64.sh) makes the arm64
# packages.
if(WIN32)
  return()
endif()

set(VELLUMO_PACKAGE_MAINTAINER "The Vellumo developers <vellumo@example.org>"
  CACHE STRING "The Maintainer field of the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellumo)
set(CPACK_PACKAGE_VENDOR "The Vellumo developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified development)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME vellumo)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libvellumo-dev)

# The first line of each description is the package's synopsis.
set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION
  "document compiler from plain text to one self-contained HTML page
vellumo-cli validates a strict plain-text source, applies an optional YAML
file that injects admonitions, figures, code blocks and tables, and writes one
self-contained HTML page (style sheets inlined, images as data URIs) and the
document trees as JSON. It also writes a sample project and serves a live
preview of a project while it is edited.

The package also holds the Vellumo Guide, the manual page, the bash
completion and the files that set editors up for Vellumo sources.")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "Vellumo document compiler - development files
The headers, static libraries and CMake package of Vellumo's parser,
injector and renderer, for C++ programs that embed them:
find_package(Vellumo) and the target Vellumo::vellumo.")

# The Debian version is the program's version. Vellumo's developers package
# it themselves, from their own tree, so these are native packages: the
# version has no Debian revision, and the dash of VELLUMO_VERSION_SUFFIX
# becomes a plus (2026.4.19-1030 is packaged as 2026.4.19+1030).
string(REGEX REPLACE "^-" "+" vellumo_suffix "${VELLUMO_VERSION_SUFFIX}")
set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}${vellumo_suffix}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELLUMO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_SECTION text)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The program: the shared libraries it links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_SHLIBDEPS ON)
# The development files: static libraries (nothing for dpkg-shlibdeps), the
# program's package of the same version, and what find_package(Vellumo) needs
# (VellumoConfig.cmake.in): PCRE2 through pkg-config, and yaml-cpp's package.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
  "vellumo (= ${CPACK_DEBIAN_PACKAGE_VERSION}), libpcre2-dev, libyaml-cpp-dev, pkg-config")

# A cross build packages for its target: dpkg would name the build machine's.
if(CMAKE_CROSSCOMPILING)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  else()
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
  endif()
endif()

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/VellumoDebianFiles.cmake)
# What that script reads besides CPack's own variables.
set(CPACK_VELLUMO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_VELLUMO_PROGRAM_VERSION "${PROJECT_VERSION}${VELLUMO_VERSION_SUFFIX}")
set(CPACK_VELLUMO_STRIP ${CMAKE_STRIP})

include(CPack)
