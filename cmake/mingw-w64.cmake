# Cross build for Windows with the mingw-w64 compilers of Debian, running
# the built programs under Wine. LPT_WINDOWS_ARCH picks the processor:
# x86_64 (the default, a 64-bit program) or i686 (a 32-bit program).
#   cmake -S . -B build-win   -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DLPT_WINDOWS_ARCH=i686
set(LPT_WINDOWS_ARCH x86_64 CACHE STRING "Windows processor to build for: x86_64 or i686")
if(NOT LPT_WINDOWS_ARCH MATCHES "^(x86_64|i686)$")
  message(FATAL_ERROR "LPT_WINDOWS_ARCH must be x86_64 or i686, not '${LPT_WINDOWS_ARCH}'")
endif()
# CMake reads this file again for its compiler checks, in projects of their
# own that see only the variables named here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LPT_WINDOWS_ARCH)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${LPT_WINDOWS_ARCH})

set(LPT_MINGW_TRIPLET ${LPT_WINDOWS_ARCH}-w64-mingw32)
# The posix threading flavour: GoogleTest needs the C++ threading headers,
# which the win32 flavour of GCC 12 lacks.
set(CMAKE_C_COMPILER ${LPT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LPT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${LPT_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LPT_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs carry their C and C++ run-time inside, so Wine needs no mingw
# DLLs to start them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest runs every Windows program through the Wine loader of its own
# processor: Debian's wine64 package brings the 64-bit one, wine32 (an
# i386 package) the 32-bit one. Both serve the same 64-bit prefix, in
# which 32-bit programs run as they do on 64-bit Windows.
if(LPT_WINDOWS_ARCH STREQUAL i686)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
endif()
