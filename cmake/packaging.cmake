# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# What an install holds, and the packages made of it (packaging/make-packages): a .tar.gz, an .rpm
# or a .deb on Linux, a .zip or an .msi on Windows. Packages land in <build tree>/packages.

# This version's release date, from its heading in CHANGELOG.md ("## 1.1.0 - 2026-12-12"). The
# man page and the AppStream release are dated with it.
string(REPLACE "." "\\." version_pattern ${PROJECT_VERSION})
file(STRINGS CHANGELOG.md release_heading
    REGEX "^## ${version_pattern} - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
if(NOT release_heading MATCHES "([0-9-]+)$")
    message(FATAL_ERROR "CHANGELOG.md has no heading \"## ${PROJECT_VERSION} - <yyyy-mm-dd>\"")
endif()
set(PLANET_SCANNER_RELEASE_DATE ${CMAKE_MATCH_1})
# Every release in CHANGELOG.md, newest first, as the AppStream data lists them.
file(STRINGS CHANGELOG.md release_headings
    REGEX "^## [0-9.]+ - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
set(PLANET_SCANNER_APPSTREAM_RELEASES)
foreach(heading IN LISTS release_headings)
    string(REGEX REPLACE "^## ([0-9.]+) - (.*)$" "    <release version=\"\\1\" date=\"\\2\"/>\n"
        release "${heading}")
    string(APPEND PLANET_SCANNER_APPSTREAM_RELEASES "${release}")
endforeach()

set(man_page ${PROJECT_BINARY_DIR}/share/man/man6/planet-scanner.6)
set(metainfo ${PROJECT_BINARY_DIR}/share/metainfo/${PLANET_SCANNER_APP_ID}.metainfo.xml)
configure_file(share/man/man6/planet-scanner.6.in ${man_page} @ONLY)
configure_file(share/metainfo/planet-scanner.metainfo.xml.in ${metainfo} @ONLY)

# A program linked statically, for Windows or for the page holds other people's libraries too.
# The linker's trace names the files it links (packaging/record-link keeps it), and
# packaging/third-party makes from it the notices that go beside the licence: each library, its
# version, its licence's full text and its source, from Debian's package database. It also
# records them for the release's bill of materials (packaging/make-release).
if(CMAKE_HOST_UNIX AND (PLANET_SCANNER_STATIC OR WIN32 OR EMSCRIPTEN))
    set(link_trace ${PROJECT_BINARY_DIR}/planet-scanner.link-trace)
    set(notices ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
    set_target_properties(planet-scanner PROPERTIES
        CXX_LINKER_LAUNCHER "${PROJECT_SOURCE_DIR}/packaging/record-link;${link_trace}")
    if(EMSCRIPTEN)
        target_link_options(planet-scanner PRIVATE LINKER:--trace)
    else()
        target_link_options(planet-scanner PRIVATE LINKER:--trace,--trace) # archive members too
    endif()
    add_custom_command(OUTPUT ${notices} ${PROJECT_BINARY_DIR}/third-party.json
        COMMAND ${PROJECT_SOURCE_DIR}/packaging/third-party notices ${link_trace}
            ${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz ${notices}
            ${PROJECT_BINARY_DIR}/third-party.json
        DEPENDS planet-scanner ${PROJECT_SOURCE_DIR}/packaging/third-party
        COMMENT "Finding the libraries linked into the program, for its notices"
        VERBATIM)
    add_custom_target(third-party-notices DEPENDS ${notices})
endif()

# Every install carries the README with the documents and pictures that it links to, in docs/
# beside it, so that its links lead somewhere wherever it is read.
set(documents docs/behaviour.md docs/benchmarks.md docs/hosting.md docs/packaging.md
    docs/releasing.md docs/web.md docs/windows.md docs/workflows.md docs/page-phone.png
    docs/page-desktop.png)
if(EMSCRIPTEN)
    # The site, ready to upload, with the README and the licence beside it (src/web), so that the
    # .zip stands alone.
    install(FILES README.md LICENSE DESTINATION .)
    install(FILES ${documents} DESTINATION docs)
    set(notices_destination .)
    set(default_packages zip)
elseif(WIN32)
    # A Windows user unpacks the program, its README and its licence side by side.
    install(TARGETS planet-scanner RUNTIME DESTINATION .)
    install(FILES README.md LICENSE DESTINATION .)
    install(FILES ${documents} DESTINATION docs)
    set(notices_destination .)
    set(default_packages zip msi)
else()
    install(TARGETS planet-scanner)
    install(FILES README.md CHANGELOG.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${documents} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
    set(notices_destination ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    # Started from a desktop menu, the program opens in a terminal, whose window the pause
    # keeps open until a key is pressed.
    install(FILES share/applications/planet-scanner.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES share/icons/hicolor/scalable/apps/planet-scanner.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    set(default_packages tar.gz)
endif()
set(PLANET_SCANNER_PACKAGES ${default_packages} CACHE STRING
    "The packages the target 'packages' makes: tar.gz, rpm, deb (Linux), zip (Windows, web), msi")

# The .tar.gz and the .zip are named planet-scanner-<version>-<system>-<processor>, such as
# planet-scanner-1.1.0-linux-x86_64; the site as planet-scanner-<version>-web; the .deb as Debian
# names it, from its control data.
if(EMSCRIPTEN)
    set(package_file_name ${PROJECT_NAME}-${PROJECT_VERSION}-web)
else()
    string(TOLOWER
        "${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}"
        package_file_name)
endif()
if(deb IN_LIST PLANET_SCANNER_PACKAGES)
    set(debian_dir ${PROJECT_BINARY_DIR}/packaging/debian)
    configure_file(packaging/debian/control.in ${debian_dir}/control @ONLY)
    # The copyright file carries the licence's text, indented as Debian's format asks.
    file(READ LICENSE licence)
    string(FIND "${licence}" "Permission" terms_start)
    string(SUBSTRING "${licence}" ${terms_start} -1 licence)
    string(STRIP "${licence}" licence)
    string(REPLACE "\n\n" "\n.\n" licence "${licence}")
    string(REPLACE "\n" "\n " PLANET_SCANNER_LICENCE_TEXT " ${licence}")
    configure_file(packaging/debian/copyright.in ${debian_dir}/copyright @ONLY)
endif()
if(rpm IN_LIST PLANET_SCANNER_PACKAGES)
    configure_file(packaging/rpm/planet-scanner.spec.in
        ${PROJECT_BINARY_DIR}/packaging/rpm/planet-scanner.spec @ONLY)
endif()
# The installer installs into Program Files of its width; make-packages names that width to wixl.
if(msi IN_LIST PLANET_SCANNER_PACKAGES)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(msi_architecture x64)
        set(msi_program_files ProgramFiles64Folder)
        set(msi_win64 yes)
    else()
        set(msi_architecture x86)
        set(msi_program_files ProgramFilesFolder)
        set(msi_win64 no)
    endif()
    # The installer's entry for each document, the first the key of their component.
    set(msi_documents "")
    set(key_path " KeyPath=\"yes\"")
    foreach(document IN LISTS documents)
        get_filename_component(name ${document} NAME)
        string(MAKE_C_IDENTIFIER "Document_${name}" id)
        string(APPEND msi_documents
            "\n              <File Id=\"${id}\" Name=\"${name}\" Source=\"files/${document}\"${key_path}/>")
        set(key_path "")
    endforeach()
    configure_file(packaging/windows/planet-scanner.wxs.in
        ${PROJECT_BINARY_DIR}/packaging/windows/planet-scanner.wxs @ONLY)
endif()
# The .deb's architecture is the build machine's unless the preset names another (a cross build);
# its program is stripped with the target's strip, as cmake --install --strip does.
set(PLANET_SCANNER_DEB_ARCHITECTURE "" CACHE STRING
    "Debian's name for the processor of a cross-built .deb, such as arm64 (by default the host's)")
add_custom_target(packages
    COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${PLANET_SCANNER_DEB_ARCHITECTURE}
        MSI_ARCH=${msi_architecture} RPM_ARCH=${CMAKE_SYSTEM_PROCESSOR} STRIP=${CMAKE_STRIP}
        ${PROJECT_SOURCE_DIR}/packaging/make-packages ${PROJECT_BINARY_DIR}
        ${package_file_name} ${PLANET_SCANNER_PACKAGES}
    DEPENDS planet-scanner
    COMMENT "Making the packages: ${PLANET_SCANNER_PACKAGES}"
    VERBATIM)
if(TARGET site)
    add_dependencies(packages site)
endif()
# The notices are made for the packages, which install them beside the licence.
if(TARGET third-party-notices)
    add_dependencies(packages third-party-notices)
    install(FILES ${notices} DESTINATION ${notices_destination} OPTIONAL)
endif()
