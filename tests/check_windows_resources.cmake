# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# Reads the resources back from the Windows program PROGRAM (with wrestool and icotool, from
# icoutils) and checks them: an icon with 16, 32, 48 and 256 pixel images; version information
# of version VERSION, named NAME and TITLE, by AUTHORS, with copyright COPYRIGHT; and a manifest
# that runs it as invoked, written for Windows 7 to 11.
set(work ${CMAKE_CURRENT_BINARY_DIR}/windows-resources)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

function(extract type file)
    execute_process(COMMAND wrestool --extract --raw --type=${type} ${PROGRAM}
        OUTPUT_FILE ${work}/${file} RESULT_VARIABLE status)
    file(SIZE ${work}/${file} size)
    if(NOT status STREQUAL "0" OR size EQUAL 0)
        message(FATAL_ERROR "${PROGRAM} has no resource of type ${type}")
    endif()
endfunction()

# The hexadecimal digits of text as UTF-16LE, the encoding of every string in the resources.
function(utf16_hex text output_variable)
    string(HEX "${text}" hex)
    string(REGEX REPLACE "(..)" "\\100" hex "${hex}")
    set(${output_variable} ${hex} PARENT_SCOPE)
endfunction()

# The icon group, as a .ico file of its own.
execute_process(COMMAND wrestool --extract --type=group_icon --output=${work}/icon.ico ${PROGRAM}
    RESULT_VARIABLE status)
execute_process(COMMAND icotool --list ${work}/icon.ico OUTPUT_VARIABLE images)
string(REGEX MATCHALL "--width=[0-9]+" widths "${images}")
string(REPLACE "--width=" "" widths "${widths}")
if(NOT status STREQUAL "0" OR NOT widths STREQUAL "16;32;48;256")
    message(FATAL_ERROR "the icon's images are ${widths} pixels wide, not 16, 32, 48 and 256")
endif()

# Each string value stands after its name, padded to four bytes, and ends in a null character.
extract(version version.res)
file(READ ${work}/version.res version HEX)
foreach(name_and_value
        "CompanyName=${AUTHORS}" "FileDescription=${TITLE}" "FileVersion=${VERSION}"
        "InternalName=${NAME}" "LegalCopyright=Copyright (c) ${COPYRIGHT}"
        "OriginalFilename=${NAME}.exe" "ProductName=${TITLE}" "ProductVersion=${VERSION}")
    string(REPLACE "=" ";" name_and_value "${name_and_value}")
    list(GET name_and_value 0 name)
    list(GET name_and_value 1 value)
    utf16_hex("${name}" name_hex)
    utf16_hex("${value}" value_hex)
    if(NOT version MATCHES "${name_hex}0000(0000)?${value_hex}0000")
        message(FATAL_ERROR "the version information lacks ${name} \"${value}\"")
    endif()
endforeach()

# The numeric file and product versions follow the fixed information's signature 0xFEEF04BD and
# its structure version, as four little-endian double words: (major, minor), (patch, 0), and the
# same again.
string(FIND "${version}" "bd04effe00000100" signature)
math(EXPR fixed_start "${signature} + 16")
string(SUBSTRING "${version}" ${fixed_start} 32 fixed)
set(numeric)
foreach(offset 0 8 16 24)
    string(SUBSTRING "${fixed}" ${offset} 8 double_word)
    string(REGEX REPLACE "(..)(..)(..)(..)" "0x\\4\\3;0x\\2\\1" words ${double_word})
    foreach(word IN LISTS words)
        math(EXPR word ${word})
        list(APPEND numeric ${word})
    endforeach()
endforeach()
string(REPLACE "." ";" numbers "${VERSION};0;${VERSION};0")
if(signature EQUAL -1 OR NOT numeric STREQUAL numbers)
    message(FATAL_ERROR "the numeric file and product versions are ${numeric}, not ${numbers}")
endif()

extract(24 manifest.xml)
file(READ ${work}/manifest.xml manifest)
foreach(line
        "version=\"${VERSION}.0\""
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"
        "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>"
        "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>"
        "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>"
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>")
    string(FIND "${manifest}" "${line}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "the manifest lacks ${line}:\n${manifest}")
    endif()
endforeach()
