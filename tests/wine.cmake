# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# Wine as the tests run it. EMULATOR is the wine command, "env WINEPREFIX=... WINEDEBUG=...
# setarch -R <wine>", with address randomization off: Debian's wine has no preloader to keep
# the addresses that Windows programs expect free, and the kernel, placing a process's heap at
# random within a gigabyte, now and then puts it over the address where wine must map the
# shared user data, and the process fails to start ("failed to map the shared user data").
# Defines wine (the loader), wine_environment (the command without it, to run wine's own
# programs in the same prefix), wineserver, and:
# - settle_wine(): makes the prefix, or brings it up to date, and waits until wine is idle:
#   every process of the prefix ended, with all that they do at its start done (its services
#   set up the devices, and write what they find into drive C:);
# - wait_for_wine(): waits until every process of the prefix has ended, and its server with them;
# - stop_wine(): stops the server and everything running in the prefix.
list(GET EMULATOR -1 wine)
set(wine_environment ${EMULATOR})
list(POP_BACK wine_environment)
get_filename_component(wine_dir ${wine} DIRECTORY)
find_program(wineserver NAMES wineserver wineserver64 HINTS ${wine_dir} REQUIRED)

function(settle_wine)
    execute_process(COMMAND ${EMULATOR} wineboot --init
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "wineboot --init failed (${status}):\n${output}${errors}")
    endif()
    wait_for_wine()
endfunction()

function(wait_for_wine)
    execute_process(COMMAND ${wine_environment} ${wineserver} --wait)
endfunction()

function(stop_wine)
    execute_process(COMMAND ${wine_environment} ${wineserver} -k)
endfunction()
