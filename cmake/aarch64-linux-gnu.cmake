# Toolchain for Linux on ARM64 with Debian's cross compilers
# (crossbuild-essential-arm64) and the arm64 libraries installed beside the
# build machine's own (multiarch: dpkg --add-architecture arm64).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#         -DVELLUMO_ARM64_PREFIX=<unpacked -dev packages> ...
#
# Libraries and CMake packages are looked up in the arm64 directories of /usr
# (/usr/lib/aarch64-linux-gnu) and in VELLUMO_ARM64_PREFIX, where
# scripts/build-arm64.sh unpacks the -dev packages that cannot be installed
# for two architectures at once (yaml-cpp's). pkg-config reads the arm64
# modules only. Tests registered with CTest run under qemu-user.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(VELLUMO_ARM64_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${VELLUMO_ARM64_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VELLUMO_ARM64_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VELLUMO_ARM64_TRIPLE})
find_program(CMAKE_STRIP ${VELLUMO_ARM64_TRIPLE}-strip)

# Passed on to the try_compile projects that CMake configures.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELLUMO_ARM64_PREFIX)

# The x86-64 directories (/usr/lib/x86_64-linux-gnu) are never searched: only
# <prefix>/lib/aarch64-linux-gnu and the architecture-free ones (include/, share/).
if(VELLUMO_ARM64_PREFIX)
  list(PREPEND CMAKE_PREFIX_PATH "${VELLUMO_ARM64_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# pkg-config (PCRE2) reads the arm64 module files, not the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${VELLUMO_ARM64_TRIPLE}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

find_program(VELLUMO_QEMU NAMES qemu-aarch64-static qemu-aarch64)
if(VELLUMO_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELLUMO_QEMU})
endif()
