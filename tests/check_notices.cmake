# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# expect_notices_cover_link(<notices file> <link trace>): fails unless the notices name, on their
# "Taken from:" lines, every file of the system that the link took code from, as the linker's
# trace shows it: object files, and archives that gave a member ("(archive)member" from GNU ld,
# "archive(member)" from wasm-ld). The program's own files are relative to the build tree.
cmake_policy(VERSION 3.25)

function(expect_notices_cover_link notices trace)
    file(STRINGS ${trace} lines)
    set(linked)
    foreach(line IN LISTS lines)
        # One match at a time: if() evaluates every operand, and a failed match clears the last.
        set(file "")
        if(line MATCHES "^\\((/[^)]+)\\).")
            set(file ${CMAKE_MATCH_1})
        elseif(line MATCHES "^(/[^(]+)\\(.+\\)$")
            set(file ${CMAKE_MATCH_1})
        elseif(line MATCHES "^(/.+\\.o(bj)?)$")
            set(file ${CMAKE_MATCH_1})
        endif()
        if(file)
            get_filename_component(name ${file} NAME)
            list(APPEND linked ${name})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES linked)
    if(NOT linked)
        message(FATAL_ERROR "${trace} names no file of the system")
    endif()

    file(STRINGS ${notices} taken_lines REGEX "^Taken from: ")
    list(TRANSFORM taken_lines REPLACE "^Taken from: " "")
    string(REPLACE ", " ";" named "${taken_lines}")
    foreach(name IN LISTS linked)
        if(NOT name IN_LIST named)
            message(FATAL_ERROR "the link took ${name}, which ${notices} does not name")
        endif()
    endforeach()
endfunction()
