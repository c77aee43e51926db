# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# Unpacks the package of kind KIND (tar.gz, deb, rpm or zip) from the folder PACKAGES into a
# scratch root (an .rpm is installed there by rpm) and checks it: it holds exactly the files an
# install of version VERSION should, its program gives EXPECTED for INPUT, and its man page,
# desktop entry and AppStream data (id APP_ID) pass their checkers; a .deb must also pass lintian,
# an .rpm rpmlint (with RPMLINT_CONFIG), and rpm must remove every file it installed.
# ARCHIVE_NAME names the .tar.gz and the .zip, NAME and VERSION the .deb and the .rpm. EMULATOR and
# WINDOWS are as for run_program. With LINK_TRACE, the program holds other libraries: the package
# must carry THIRD-PARTY-NOTICES.txt, which names every file of the system that the link took.
# Beside the README stand the documents that it links to (DOCUMENTS, separated by commas, each in
# docs/), and every link of those leads to a file of the package.
include(${CMAKE_CURRENT_LIST_DIR}/run_program.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/package_files.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/check_notices.cmake)

if(KIND STREQUAL "deb")
    file(GLOB package ${PACKAGES}/${NAME}_${VERSION}_*.deb)
elseif(KIND STREQUAL "rpm")
    file(GLOB package ${PACKAGES}/${NAME}-${VERSION}-1.*.rpm)
else()
    set(package ${PACKAGES}/${ARCHIVE_NAME}.${KIND})
endif()
if(NOT EXISTS "${package}")
    message(FATAL_ERROR "no ${KIND} package in ${PACKAGES}: build the target 'packages' first")
endif()
get_filename_component(package_name ${package} NAME)
set(root ${CMAKE_CURRENT_BINARY_DIR}/unpacked/${package_name})
file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${root})

set(doc share/doc/${NAME})
set(desktop_files share/applications/${NAME}.desktop share/icons/hicolor/scalable/apps/${NAME}.svg
    share/metainfo/${APP_ID}.metainfo.xml)
if(KIND STREQUAL "deb")
    execute_process(COMMAND dpkg-deb -x ${package} ${root} RESULT_VARIABLE status)
    set(prefix ${root}/usr)
    set(program games/${NAME})
    set(expected_files ${program} ${doc}/README.md ${doc}/changelog.gz ${doc}/copyright
        share/man/man6/${NAME}.6.gz share/lintian/overrides/${NAME} ${desktop_files})
elseif(KIND STREQUAL "rpm")
    # Installed by rpm into a database of its own, leaving out the libraries it requires, which
    # the scratch root lacks, and whether the program's processor is this machine's.
    execute_process(COMMAND rpm --root ${root} --initdb RESULT_VARIABLE status)
    if(status STREQUAL "0")
        execute_process(COMMAND rpm --root ${root} --install --nodeps --ignorearch ${package}
            RESULT_VARIABLE status)
    endif()
    set(prefix ${root}/usr)
    set(program bin/${NAME})
    set(expected_files ${program} ${doc}/README.md ${doc}/CHANGELOG.md
        share/licenses/${NAME}/LICENSE share/man/man6/${NAME}.6.gz ${desktop_files})
elseif(KIND STREQUAL "tar.gz")
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package}
        WORKING_DIRECTORY ${root} RESULT_VARIABLE status)
    set(prefix ${root}/${ARCHIVE_NAME})
    set(program bin/${NAME})
    set(expected_files ${program} ${doc}/README.md ${doc}/CHANGELOG.md ${doc}/LICENSE
        share/man/man6/${NAME}.6 ${desktop_files})
else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package}
        WORKING_DIRECTORY ${root} RESULT_VARIABLE status)
    set(prefix ${root}/${ARCHIVE_NAME})
    set(program ${NAME}.exe)
    set(expected_files ${program} README.md LICENSE)
endif()
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "could not unpack ${package}")
endif()

string(REPLACE "," ";" documents "${DOCUMENTS}")
if(KIND STREQUAL "zip")
    set(readme README.md)
else()
    set(readme ${doc}/README.md)
    list(TRANSFORM documents PREPEND ${doc}/)
endif()
list(APPEND expected_files ${documents})

if(LINK_TRACE)
    if(KIND STREQUAL "zip")
        set(notices THIRD-PARTY-NOTICES.txt)
    else()
        set(notices ${doc}/THIRD-PARTY-NOTICES.txt)
    endif()
    list(APPEND expected_files ${notices})
endif()
expect_package_files(${prefix} ${package_name} ${expected_files})
if(LINK_TRACE)
    expect_notices_cover_link(${prefix}/${notices} ${LINK_TRACE})
endif()
expect_links_inside(${prefix} ${package_name} ${readme} ${documents})

set(PROGRAM ${prefix}/${program})
run_program(${INPUT} output)
file(READ ${EXPECTED} expected)
expect_same_output("${output}" "${expected}" "the program installed from ${package_name}")

if(KIND STREQUAL "zip")
    return()
endif()

# The man page renders without a single warning from groff, and is of this version.
file(GLOB man_page ${prefix}/share/man/man6/${NAME}.6*)
execute_process(COMMAND man --warnings=w -l ${man_page}
    OUTPUT_VARIABLE page ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status STREQUAL "0" OR NOT warnings STREQUAL "" OR NOT page MATCHES "${NAME} ${VERSION}")
    message(FATAL_ERROR "the man page did not render cleanly, or not as ${VERSION} (${status}):\n"
        "${warnings}")
endif()

# The desktop entry starts the program in a terminal, with the icon that the package installs.
file(READ ${prefix}/share/applications/${NAME}.desktop entry)
foreach(line Exec=${NAME} Terminal=true Icon=${NAME})
    if(NOT entry MATCHES "\n${line}\n")
        message(FATAL_ERROR "the desktop entry lacks ${line}")
    endif()
endforeach()
execute_process(COMMAND desktop-file-validate ${prefix}/share/applications/${NAME}.desktop
    OUTPUT_VARIABLE findings ERROR_VARIABLE findings RESULT_VARIABLE status)
if(NOT status STREQUAL "0" OR NOT findings STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate (desktop-file-utils) failed (${status}):\n"
        "${findings}")
endif()

# Software centres list the program from its AppStream data, released as this version.
set(metainfo ${prefix}/share/metainfo/${APP_ID}.metainfo.xml)
file(READ ${metainfo} metadata)
if(NOT metadata MATCHES "<release version=\"${VERSION}\"")
    message(FATAL_ERROR "the AppStream data does not release version ${VERSION}")
endif()
execute_process(COMMAND appstreamcli validate --no-net ${metainfo}
    OUTPUT_VARIABLE findings ERROR_VARIABLE findings RESULT_VARIABLE status)
# One line, with a mark that depends on the locale; infos and the like would follow the colon.
if(NOT status STREQUAL "0" OR NOT findings MATCHES "^[^\n]*Validation was successful\\.\n$")
    message(FATAL_ERROR "appstreamcli validate (appstream) failed (${status}):\n${findings}")
endif()

# rpm's checker finds nothing, and rpm removes every file it installed.
if(KIND STREQUAL "rpm")
    execute_process(COMMAND rpmlint -c ${RPMLINT_CONFIG} ${package}
        OUTPUT_VARIABLE findings ERROR_VARIABLE findings RESULT_VARIABLE status)
    set(clean "\n 1 packages and 0 specfiles checked; 0 errors, 0 warnings, 0 badness;")
    if(NOT status STREQUAL "0" OR NOT findings MATCHES "${clean}")
        message(FATAL_ERROR "rpmlint (${status}):\n${findings}")
    endif()
    execute_process(COMMAND rpm --root ${root} --erase ${NAME} RESULT_VARIABLE status)
    file(GLOB_RECURSE left LIST_DIRECTORIES false ${prefix}/*)
    if(NOT status STREQUAL "0" OR left)
        message(FATAL_ERROR "rpm --erase (${status}) left ${left}")
    endif()
endif()

# Debian's own checker, with every tag it has shown; it warns on standard error when run as root.
if(KIND STREQUAL "deb")
    execute_process(COMMAND lintian --pedantic --display-info ${package}
        OUTPUT_VARIABLE tags ERROR_VARIABLE messages RESULT_VARIABLE status)
    if(NOT status STREQUAL "0" OR NOT tags STREQUAL "")
        message(FATAL_ERROR "lintian (${status}):\n${tags}${messages}")
    endif()
endif()
