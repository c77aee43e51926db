# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# A new wine prefix, PREFIX, for the installer's checks: EMULATOR, the wine command as for
# run_program, is made to use it, the prefix is made anew and settled (wine.cmake), and
# run_wine, windows_path and program_files_of are defined. Wine is stopped at the end with
# stop_wine().
list(FILTER EMULATOR EXCLUDE REGEX "^WINEPREFIX=")
list(INSERT EMULATOR 1 "WINEPREFIX=${PREFIX}")
include(${CMAKE_CURRENT_LIST_DIR}/wine.cmake)
file(REMOVE_RECURSE ${PREFIX})

# run_wine(<what> <command>...): runs the command under wine, failing unless it succeeds; its
# output, with Windows line ends turned into "\n", is left in wine_output.
function(run_wine what)
    execute_process(COMMAND ${EMULATOR} ${ARGN}
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "${what} failed (${status}):\n${output}${errors}")
    endif()
    string(REPLACE "\r\n" "\n" output "${output}")
    set(wine_output "${output}" PARENT_SCOPE)
endfunction()

# The path of a file of this system, as a Windows program under wine names it (drive Z:).
function(windows_path variable path)
    string(REPLACE "/" "\\" path "Z:${path}")
    set(${variable} "${path}" PARENT_SCOPE)
endfunction()

# The Program Files folder of the installer's width, where it installs.
function(program_files_of variable msi)
    execute_process(COMMAND msiinfo suminfo ${msi} OUTPUT_VARIABLE summary)
    if(summary MATCHES "\nTemplate: x64;")
        set(${variable} "Program Files" PARENT_SCOPE)
    else()
        set(${variable} "Program Files (x86)" PARENT_SCOPE)
    endif()
endfunction()

# Where Add or Remove Programs finds what is installed.
set(uninstall_keys "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall")

settle_wine()
