# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# Cross build for Linux on another processor with Debian's cross compilers (g++-<target>, such as
# g++-aarch64-linux-gnu). The preset names the target, as in aarch64-linux-gnu, the processor and
# the qemu-user emulator that runs the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${PLANET_SCANNER_CROSS_TARGET}-gcc) # GoogleTest's project enables C
set(CMAKE_CXX_COMPILER ${PLANET_SCANNER_CROSS_TARGET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${PLANET_SCANNER_CROSS_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The compiler checks read this file again, in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PLANET_SCANNER_CROSS_TARGET)

# A static build (PLANET_SCANNER_STATIC) links every executable statically, so that the emulator
# runs it without the target's libraries; a build for a Debian package links dynamically, and its
# emulator is given the cross toolchain's libraries (qemu's -L).
