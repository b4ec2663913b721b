# Toolchain for x86-64 Windows with Debian's mingw-w64 cross compilers (the
# POSIX-threads variant). Programs are linked statically: the C++ runtime,
# libgcc and winpthreads end up inside each .exe.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DVELLUMO_WINDOWS_PREFIX=<staged libraries> ...
#
# Libraries, headers and CMake packages are looked up only in the mingw-w64
# sysroot and in VELLUMO_WINDOWS_PREFIX, never in the build machine's /usr.
# Tests registered with CTest run under Wine when it is installed.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELLUMO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELLUMO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELLUMO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELLUMO_MINGW_TRIPLE}-windres)

# Passed on to the try_compile projects that CMake configures.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELLUMO_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${VELLUMO_MINGW_TRIPLE})
if(VELLUMO_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${VELLUMO_WINDOWS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Only static archives: no DLL of the libraries has to travel with the program.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# The main thread gets the 8 MiB stack that Linux gives by default (Windows
# would reserve 2 MiB), so nesting limits are the same on both.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--stack,8388608")

find_program(VELLUMO_WINE wine)
if(VELLUMO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELLUMO_WINE})
endif()
