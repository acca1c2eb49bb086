# Cross build for 64-bit Windows with the mingw-w64 compilers of Debian,
# running the built programs under Wine:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LPT_MINGW_TRIPLET x86_64-w64-mingw32)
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

# The loader of Debian's wine64 package; ctest runs every Windows program
# through it.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
