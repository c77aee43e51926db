# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# Unpacks PACKAGE, the site's .zip, and checks that its top folder ARCHIVE_NAME holds exactly the
# files of SITE, byte for byte, and README.md and LICENSE from SOURCE_DIR.
get_filename_component(package_name ${PACKAGE} NAME)
set(root ${CMAKE_CURRENT_BINARY_DIR}/unpacked/${package_name})
file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${root})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${PACKAGE}
    WORKING_DIRECTORY ${root} RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "could not unpack ${PACKAGE}")
endif()

set(unpacked ${root}/${ARCHIVE_NAME})
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${unpacked} ${unpacked}/*)
file(GLOB_RECURSE site_files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
set(expected_files ${site_files} README.md LICENSE)
list(SORT files)
list(SORT expected_files)
if(NOT files STREQUAL expected_files)
    string(REPLACE ";" "\n  " files "${files}")
    string(REPLACE ";" "\n  " expected_files "${expected_files}")
    message(FATAL_ERROR "${package_name} holds\n  ${files}\nbut should hold\n  ${expected_files}")
endif()

foreach(file IN LISTS site_files)
    file(SHA256 ${unpacked}/${file} packed)
    file(SHA256 ${SITE}/${file} built)
    if(NOT packed STREQUAL built)
        message(FATAL_ERROR "${file} in ${package_name} is not the one the site was built with")
    endif()
endforeach()
foreach(file README.md LICENSE)
    file(SHA256 ${unpacked}/${file} packed)
    file(SHA256 ${SOURCE_DIR}/${file} source)
    if(NOT packed STREQUAL source)
        message(FATAL_ERROR "${file} in ${package_name} differs from the project's")
    endif()
endforeach()
