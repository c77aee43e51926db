# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# expect_package_files(<folder> <package name> <file>...): fails unless the folder, unpacked from
# the package, holds exactly the files given (paths relative to it), no more and no fewer.
function(expect_package_files folder package_name)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${folder} ${folder}/*)
    set(expected_files ${ARGN})
    list(SORT files)
    list(SORT expected_files)
    if(NOT files STREQUAL expected_files)
        string(REPLACE ";" "\n  " files "${files}")
        string(REPLACE ";" "\n  " expected_files "${expected_files}")
        message(FATAL_ERROR
            "${package_name} holds\n  ${files}\nbut should hold\n  ${expected_files}")
    endif()
endfunction()
