# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# Unpacks PACKAGE, the site's .zip, and checks that its top folder ARCHIVE_NAME holds exactly the
# files of SITE, byte for byte, README.md, LICENSE and the documents that the README links to
# (DOCUMENTS, separated by commas) from SOURCE_DIR, and the notices NOTICES, which must name every
# file of the system that the link took (LINK_TRACE); and that no link in those documents points
# outside the .zip.
include(${CMAKE_CURRENT_LIST_DIR}/../package_files.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../check_notices.cmake)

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
file(GLOB_RECURSE site_files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
string(REPLACE "," ";" documents "README.md,${DOCUMENTS}")
set(files ${site_files} ${documents} LICENSE THIRD-PARTY-NOTICES.txt)
expect_package_files(${unpacked} ${package_name} ${files})

list(TRANSFORM site_files PREPEND ${SITE}/ OUTPUT_VARIABLE originals)
list(TRANSFORM documents PREPEND ${SOURCE_DIR}/ OUTPUT_VARIABLE document_originals)
list(APPEND originals ${document_originals} ${SOURCE_DIR}/LICENSE ${NOTICES})
foreach(file original IN ZIP_LISTS files originals)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${unpacked}/${file} ${original}
        RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "${file} in ${package_name} is not ${original}")
    endif()
endforeach()
expect_notices_cover_link(${NOTICES} ${LINK_TRACE})

expect_links_inside(${unpacked} ${package_name} ${documents})
