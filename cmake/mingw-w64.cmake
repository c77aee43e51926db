# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# Cross build for Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64 or g++-mingw-w64-i686).
# The preset names the target, x86_64-w64-mingw32 or i686-w64-mingw32, and the processor. The
# posix thread model is the one whose C++ runtime has std::mutex, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${PLANET_SCANNER_CROSS_TARGET}-gcc-posix) # GoogleTest's project enables C
set(CMAKE_CXX_COMPILER ${PLANET_SCANNER_CROSS_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${PLANET_SCANNER_CROSS_TARGET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${PLANET_SCANNER_CROSS_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The compiler checks read this file again, in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLANET_SCANNER_CROSS_TARGET)

# Every executable is self-contained: the C++ runtime, libgcc and winpthreads are linked in, so
# that it needs only the DLLs that come with Windows. No link time goes into the file, so that
# the same sources give the same program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
