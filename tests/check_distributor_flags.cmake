# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# A distributor's own flags reach every compile and link of the build, and the project adds no
# flag that undoes them. Builds SOURCE_DIR in WORK as Debian's debhelper builds a CMake package:
# with the flags of dpkg-buildflags with every hardening feature on, its CPPFLAGS added to
# CXXFLAGS (CMake reads no CPPFLAGS), and the build type None. Then it reads every compile and
# link line of the verbose build, and fails on one that lacks one of those flags, or that has,
# after it, a flag of the same kind that overrides it; and on any warning of the build.
cmake_minimum_required(VERSION 3.25)

function(distributor_flags name output)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            dpkg-buildflags --get ${name}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${output} ${flags} PARENT_SCOPE)
endfunction()
distributor_flags(CPPFLAGS cpp_flags)
distributor_flags(CXXFLAGS cxx_flags)
distributor_flags(LDFLAGS linker_flags)
list(APPEND cxx_flags ${cpp_flags})
message(STATUS "compile: ${cxx_flags}")
message(STATUS "link: ${linker_flags}")

file(REMOVE_RECURSE ${WORK})
list(JOIN cxx_flags " " cxx_flags_text)
list(JOIN linker_flags " " linker_flags_text)
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "CXXFLAGS=${cxx_flags_text}" "LDFLAGS=${linker_flags_text}"
        ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK} -G Ninja -DCMAKE_BUILD_TYPE=None
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --verbose
    OUTPUT_VARIABLE log ERROR_VARIABLE log COMMAND_ERROR_IS_FATAL ANY)
if(log MATCHES "[^\n]*warning:[^\n]*")
    message(FATAL_ERROR "the build warns: ${CMAKE_MATCH_0}")
endif()

# What a flag decides, so that a later flag of the same kind overrides it: the optimisation
# level; the stack protector; any other -f option, with or without no-; a macro, defined or
# undefined; the relocations' protection and binding; a warning, with or without no-.
function(kind_of flag output)
    if(flag MATCHES "^-O")
        set(kind optimisation)
    elseif(flag MATCHES "^-f(no-)?stack-protector")
        set(kind stack-protector)
    elseif(flag MATCHES "^-f(no-)?([^=]*)")
        set(kind f:${CMAKE_MATCH_2})
    elseif(flag MATCHES "^-[DU]([A-Za-z0-9_]+)")
        set(kind macro:${CMAKE_MATCH_1})
    elseif(flag MATCHES "^-Wl,-z,(no)?relro$")
        set(kind relro)
    elseif(flag MATCHES "^-Wl,-z,(now|lazy)$")
        set(kind binding)
    elseif(flag MATCHES "^-W(no-)?(.*)$")
        set(kind W:${CMAKE_MATCH_2})
    else()
        set(kind ${flag})
    endif()
    set(${output} ${kind} PARENT_SCOPE)
endfunction()

file(STRINGS ${WORK}/CMakeCache.txt compiler REGEX "^CMAKE_CXX_COMPILER:")
string(REGEX REPLACE "^[^=]*=" "" compiler "${compiler}")
string(REPLACE ";" "\\;" log "${log}")
string(REPLACE "\n" ";" lines "${log}")
set(compiles 0)
set(links 0)
foreach(line IN LISTS lines)
    string(FIND "${line}" "${compiler} " at)
    if(at EQUAL -1)
        continue()
    endif()
    separate_arguments(tokens UNIX_COMMAND "${line}")
    if("-c" IN_LIST tokens)
        set(expected ${cxx_flags})
        math(EXPR compiles "${compiles} + 1")
    else()
        set(expected ${cxx_flags} ${linker_flags})
        math(EXPR links "${links} + 1")
    endif()
    foreach(flag IN LISTS expected)
        if(NOT flag IN_LIST tokens)
            message(FATAL_ERROR "${flag} is missing from\n${line}")
        endif()
        kind_of(${flag} kind)
        set(last "")
        foreach(token IN LISTS tokens)
            kind_of(${token} token_kind)
            if(token_kind STREQUAL kind)
                set(last ${token})
            endif()
        endforeach()
        if(NOT last STREQUAL flag)
            message(FATAL_ERROR "${last} overrides ${flag} in\n${line}")
        endif()
    endforeach()
endforeach()
if(compiles EQUAL 0 OR links EQUAL 0)
    message(FATAL_ERROR "no compile or no link line found in the build's log")
endif()
message(STATUS "every one of the distributor's flags, on ${compiles} compile and ${links} link lines")
