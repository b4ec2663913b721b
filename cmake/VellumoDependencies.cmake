# The libraries the build needs, looked up in one place so that a missing one
# ends the configure step with one message naming the Debian packages to
# install (the list the Guide's install section gives), not CMake's own
# report on the first package it could not find.
#   the program    PCRE2 through pkg-config, yaml-cpp, CLI11, nlohmann-json (the editor server)
#   the tests      GoogleTest (VELLUMO_BUILD_TESTS, on by default)
# Windows builds find the libraries that scripts/build-windows.sh staged.

set(vellumo_missing_packages "")

if(WIN32)
  find_path(PCRE2_INCLUDE_DIR pcre2.h)
  find_library(PCRE2_LIBRARY NAMES pcre2-8)
  if(PCRE2_INCLUDE_DIR AND PCRE2_LIBRARY)
    # The static PCRE2 staged for the target; there is no pkg-config for it there.
    add_library(PkgConfig::PCRE2 STATIC IMPORTED)
    set_target_properties(PkgConfig::PCRE2 PROPERTIES
      IMPORTED_LOCATION "${PCRE2_LIBRARY}"
      INTERFACE_INCLUDE_DIRECTORIES "${PCRE2_INCLUDE_DIR}"
      INTERFACE_COMPILE_DEFINITIONS PCRE2_STATIC)
  else()
    list(APPEND vellumo_missing_packages libpcre2-dev)
  endif()
else()
  find_package(PkgConfig QUIET)
  if(NOT PKG_CONFIG_FOUND)
    list(APPEND vellumo_missing_packages pkg-config)
  else()
    pkg_check_modules(PCRE2 QUIET IMPORTED_TARGET libpcre2-8)
    if(NOT TARGET PkgConfig::PCRE2)
      list(APPEND vellumo_missing_packages libpcre2-dev)
    endif()
  endif()
endif()

# vellumo_find_package(PACKAGE DEBIAN_PACKAGE [find_package arguments...])
macro(vellumo_find_package package debian_package)
  find_package(${package} ${ARGN} QUIET)
  if(NOT ${package}_FOUND)
    list(APPEND vellumo_missing_packages ${debian_package})
  endif()
endmacro()

vellumo_find_package(yaml-cpp libyaml-cpp-dev)
vellumo_find_package(CLI11 libcli11-dev)
vellumo_find_package(nlohmann_json nlohmann-json3-dev 3)
if(VELLUMO_BUILD_TESTS)
  vellumo_find_package(GTest libgtest-dev)
endif()

if(vellumo_missing_packages)
  list(JOIN vellumo_missing_packages " " vellumo_missing_list)
  if(CMAKE_CROSSCOMPILING)
    set(vellumo_install_hint "The script of this cross build installs or stages them (scripts/build-*.sh).")
  else()
    set(vellumo_install_hint "Install them with:\n  sudo apt-get install ${vellumo_missing_list}")
  endif()
  if("libgtest-dev" IN_LIST vellumo_missing_packages)
    string(APPEND vellumo_install_hint
      "\n(GoogleTest is for the tests only: -DVELLUMO_BUILD_TESTS=OFF builds without it.)")
  endif()
  message(FATAL_ERROR "Vellumo needs Debian packages that are not installed: ${vellumo_missing_list}\n"
    "${vellumo_install_hint}")
endif()
