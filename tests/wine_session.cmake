# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# ACTION=start: settles the tests' wine prefix, then starts a wine server that stays up, and
# wine's background services with their output detached, so that later runs neither start them
# nor wait for them to let go of their output pipe. ACTION=stop: stops the server and
# everything running in the prefix. EMULATOR is the wine command (wine.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/wine.cmake)

if(ACTION STREQUAL "start")
    settle_wine()
    # The server goes into the background; with its output detached nothing waits for it.
    execute_process(COMMAND ${wine_environment} ${wineserver} -p
        INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null RESULT_VARIABLE status)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "wineserver -p failed with ${status}")
    endif()
    # What wine says goes to a file, which the services it starts may keep open.
    set(log ${CMAKE_CURRENT_BINARY_DIR}/wine-start.log)
    execute_process(COMMAND ${EMULATOR} cmd /c exit
        INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE ${log} RESULT_VARIABLE status)
    if(NOT status STREQUAL "0")
        file(READ ${log} errors)
        message(FATAL_ERROR "wine could not start its prefix: ${status}\n${errors}")
    endif()
else()
    stop_wine()
endif()
