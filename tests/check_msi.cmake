# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# Installs the Windows installer ARCHIVE_NAME.msi from the folder PACKAGES into a new wine prefix
# (PREFIX) silently, as msiexec /qn does on Windows, over an older version and over the same
# version under another product code, both of which it must replace. Then it checks the install:
# exactly the program, README.md, LICENSE, THIRD-PARTY-NOTICES.txt (which must name every file
# of LINK_TRACE) and the documents that the README links to (DOCUMENTS, separated by commas) in
# Program Files\TITLE (Program Files (x86) for a 32-bit installer), the installed program giving
# EXPECTED for INPUT, a Start-menu shortcut TITLE to it with the icon, and an Add/Remove Programs
# entry TITLE, by AUTHORS, of VERSION. Last, it removes the product silently and checks that
# nothing it installed is left, on disk or in the registry.
# EMULATOR is the wine command, as for run_program.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run_program.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/package_files.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/check_notices.cmake)

set(msi ${PACKAGES}/${ARCHIVE_NAME}.msi)
if(NOT EXISTS ${msi})
    message(FATAL_ERROR "no ${msi}: build the target 'packages' first")
endif()

# The same wine as the other tests, in a prefix of its own, made anew and settled.
include(${CMAKE_CURRENT_LIST_DIR}/wine_prefix.cmake)

# The files and folders of drive C:, but for what wine writes by itself, and the installers' cache,
# C:\windows\Installer, which Windows has from the start and wine makes at the first install.
function(list_drive_c variable)
    file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE ${PREFIX}/drive_c ${PREFIX}/drive_c/*)
    list(FILTER files EXCLUDE REGEX "^windows/(temp|logs)(/|$)|^windows/Installer$")
    list(SORT files)
    set(${variable} "${files}" PARENT_SCOPE)
endfunction()

list_drive_c(before)

execute_process(COMMAND msiinfo export ${msi} Property OUTPUT_VARIABLE properties)
string(REGEX MATCH "\nProductCode\t([^\n]*)" _ "${properties}")
set(product_code ${CMAKE_MATCH_1})

# First the two products it must replace: copies of it under other product codes, one of an older
# version, then one of the same version, as the other width of the release is.
foreach(replaced older:0.9.0:{00000000-0000-4000-8000-000000000001}
        same:${VERSION}:{00000000-0000-4000-8000-000000000002})
    string(REPLACE ":" ";" replaced ${replaced})
    list(GET replaced 0 name)
    list(GET replaced 1 version)
    list(GET replaced 2 code)
    set(copy ${PREFIX}-${name}.msi)
    file(COPY_FILE ${msi} ${copy})
    execute_process(COMMAND msibuild ${copy}
        -q "UPDATE `Property` SET `Value` = '${version}' WHERE `Property` = 'ProductVersion'"
        -q "UPDATE `Property` SET `Value` = '${code}' WHERE `Property` = 'ProductCode'"
        RESULT_VARIABLE status)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "msibuild could not make the ${name} version")
    endif()
    windows_path(windows_copy ${copy})
    run_wine("msiexec /i /qn of the ${name} version" msiexec /i ${windows_copy} /qn)
    list(APPEND replaced_codes ${code})
endforeach()
windows_path(windows_msi ${msi})
run_wine("msiexec /i /qn" msiexec /i ${windows_msi} /qn)
foreach(code IN LISTS replaced_codes)
    execute_process(COMMAND ${EMULATOR} reg query ${uninstall_keys}\\${code}
        OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
    if(status STREQUAL "0")
        message(FATAL_ERROR "the installer did not replace the product ${code}")
    endif()
endforeach()

program_files_of(program_files ${msi})
set(install_dir "${PREFIX}/drive_c/${program_files}/${TITLE}")
string(REPLACE "," ";" documents "${DOCUMENTS}")
expect_package_files("${install_dir}" "${ARCHIVE_NAME}.msi" ${NAME}.exe README.md LICENSE
    THIRD-PARTY-NOTICES.txt ${documents})
expect_notices_cover_link("${install_dir}/THIRD-PARTY-NOTICES.txt" ${LINK_TRACE})

set(PROGRAM "C:\\${program_files}\\${TITLE}\\${NAME}.exe")
run_program(${INPUT} output)
file(READ ${EXPECTED} expected)
expect_same_output("${output}" "${expected}" "the program installed from ${ARCHIVE_NAME}.msi")

# The shortcut names the installed program and the installer's icon. Windows puts it in every
# user's Start menu; wine may put it in the installing user's.
file(GLOB shortcut
    "${PREFIX}/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/${TITLE}.lnk"
    "${PREFIX}/drive_c/users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/${TITLE}.lnk")
if(NOT shortcut)
    message(FATAL_ERROR "no Start-menu shortcut \"${TITLE}\"")
endif()
file(READ "${shortcut}" shortcut_bytes HEX)
foreach(target "C:\\${program_files}\\${TITLE}\\${NAME}.exe" "${product_code}\\planet_scanner.ico")
    # Written in the shortcut as UTF-16 or in the ANSI code page.
    string(HEX "${target}" ansi)
    string(REGEX REPLACE "(..)" "\\100" utf16 "${ansi}")
    string(FIND "${shortcut_bytes}" "${ansi}" found_ansi)
    string(FIND "${shortcut_bytes}" "${utf16}" found_utf16)
    if(found_ansi EQUAL -1 AND found_utf16 EQUAL -1)
        message(FATAL_ERROR "the shortcut does not name ${target}")
    endif()
endforeach()

# Add or Remove Programs lists the product, with its icon.
set(uninstall_key ${uninstall_keys}\\${product_code})
run_wine("the Add/Remove Programs entry" reg query ${uninstall_key})
foreach(value "DisplayName    REG_SZ    ${TITLE}" "DisplayVersion    REG_SZ    ${VERSION}"
        "Publisher    REG_SZ    ${AUTHORS}")
    if(NOT wine_output MATCHES "\n    ${value}\n")
        message(FATAL_ERROR "the Add/Remove Programs entry lacks ${value}:\n${wine_output}")
    endif()
endforeach()
run_wine("the product's icon" reg query "HKLM\\Software\\Classes\\Installer\\Products" /s /v ProductIcon)
if(NOT wine_output MATCHES "ProductIcon    REG_SZ    ([^\n]*planet_scanner\\.ico)\n")
    message(FATAL_ERROR "the product has no icon:\n${wine_output}")
endif()

# Removed, it leaves nothing behind, once wine is idle again, as it was when drive C: was first
# listed.
run_wine("msiexec /x /qn" msiexec /x ${windows_msi} /qn)
wait_for_wine()
list_drive_c(after)
if(NOT after STREQUAL before)
    set(left ${after})
    list(REMOVE_ITEM left ${before})
    set(gone ${before})
    list(REMOVE_ITEM gone ${after})
    message(FATAL_ERROR "after removal, drive C: differs from before the install:\n"
        "left: ${left}\ngone: ${gone}")
endif()
execute_process(COMMAND ${EMULATOR} reg query ${uninstall_key}
    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
if(status STREQUAL "0")
    message(FATAL_ERROR "after removal, Add/Remove Programs still lists the product")
endif()
stop_wine()
