# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# Installs the Windows installer OLDER, then NEWER, a later version of it, silently, as msiexec /qn
# does on Windows, into a new wine prefix (PREFIX), and checks that the newer replaced the older:
# Add or Remove Programs lists TITLE once, of VERSION; Program Files holds exactly the files of
# NEWER_FILES, the newer version's .zip, and none of the older's; and the installed program
# NAME.exe gives EXPECTED for INPUT. EMULATOR is the wine command, as for run_program.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run_program.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/package_files.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/wine_prefix.cmake)

foreach(msi ${OLDER} ${NEWER})
    windows_path(windows_msi ${msi})
    run_wine("msiexec /i /qn ${msi}" msiexec /i ${windows_msi} /qn)
endforeach()

# Add or Remove Programs lists one product of this name, of the newer version.
run_wine("Add or Remove Programs" reg query ${uninstall_keys} /s)
string(REGEX MATCHALL "HKEY[^\n]*\n(    [^\n]*\n)*" products "${wine_output}")
list(FILTER products INCLUDE REGEX "\n    DisplayName    REG_SZ    ${TITLE}\n")
list(LENGTH products count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "Add or Remove Programs lists ${TITLE} ${count} times:\n${wine_output}")
endif()
if(NOT products MATCHES "\n    DisplayVersion    REG_SZ    ${VERSION}\n")
    message(FATAL_ERROR "Add or Remove Programs lists ${TITLE} not as ${VERSION}:\n${products}")
endif()

# The install folder holds the newer version's files, byte for byte: those of its .zip, which
# holds them under one top folder.
file(ARCHIVE_EXTRACT INPUT ${NEWER_FILES} DESTINATION ${PREFIX}/newer)
file(GLOB newer ${PREFIX}/newer/*)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${newer} ${newer}/*)
program_files_of(program_files ${NEWER})
set(install_dir "${PREFIX}/drive_c/${program_files}/${TITLE}")
expect_package_files("${install_dir}" "the install of ${NEWER}" ${files})
foreach(file IN LISTS files)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${install_dir}/${file}"
        ${newer}/${file} RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "the installed ${file} is not the newer version's")
    endif()
endforeach()

set(PROGRAM "C:\\${program_files}\\${TITLE}\\${NAME}.exe")
set(WINDOWS ON)
run_program(${INPUT} output)
file(READ ${EXPECTED} expected)
expect_same_output("${output}" "${expected}" "the program installed by the newer installer")
stop_wine()
message(STATUS "The newer installer replaced the older: one entry, of ${VERSION}, its files only.")
