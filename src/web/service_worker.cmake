# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# Writes SITE/sw.js from TEMPLATE, the service worker, filling in the list of the site's files,
# FILES (separated by commas; the page as "./", the address a visitor opens), and a hash of their
# names and contents, which names the worker's cache: any change to any file gives a new cache.
# UNCACHED names the site's files that the page never loads, which the worker does not keep.
# Anything else in SITE, left there by an earlier build, is removed: the site is these files.
cmake_policy(VERSION 3.25)
string(REPLACE "," ";" files "${FILES}")
list(SORT files)
file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
foreach(file IN LISTS present)
    if(NOT file IN_LIST files AND NOT file IN_LIST UNCACHED AND NOT file STREQUAL "sw.js")
        file(REMOVE ${SITE}/${file})
    endif()
endforeach()
file(GLOB entries ${SITE}/*)
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${entry})
        file(REMOVE_RECURSE ${entry})
    endif()
endforeach()

set(contents "")
foreach(file IN LISTS files)
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND contents "${hash}  ${file}\n")
endforeach()
string(SHA256 build "${contents}")
string(SUBSTRING ${build} 0 16 build)

list(TRANSFORM files REPLACE "^index\\.html$" "./")
list(JOIN files "\", \"" names)
file(READ ${TEMPLATE} worker)
string(REPLACE "\"@files@\"" "\"${names}\"" worker "${worker}")
string(REPLACE "@build@" "${build}" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
