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

# expect_links_inside(<folder> <package name> <document>...): fails unless every link of the
# Markdown documents among them (paths relative to the folder) that is not to a web address or to
# a heading of its own names a file of the folder.
function(expect_links_inside folder package_name)
    foreach(document IN LISTS ARGN)
        if(NOT document MATCHES "\\.md$")
            continue()
        endif()
        file(READ ${folder}/${document} text)
        string(REGEX MATCHALL "\\]\\([^)]+\\)" links "${text}")
        # Without the brackets, which would keep CMake from splitting the list.
        string(REPLACE "](" "(" links "${links}")
        get_filename_component(document_folder ${folder}/${document} DIRECTORY)
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^\\(([^)#]*).*$" "\\1" target "${link}")
            if(target STREQUAL "" OR target MATCHES "^[a-z]+:")
                continue()
            endif()
            get_filename_component(target ${document_folder}/${target} ABSOLUTE)
            string(FIND "${target}" "${folder}/" inside)
            if(NOT EXISTS ${target} OR NOT inside EQUAL 0)
                message(FATAL_ERROR "${document} in ${package_name} links to ${link}, outside it")
            endif()
        endforeach()
    endforeach()
endfunction()
