# SPDX-FileCopyrightText: 2026 The planet-scanner developers
# SPDX-License-Identifier: MIT

# Writes SITE/sw.js from TEMPLATE, the service worker, filling in the list of the site's files
# (the page as "./", the address a visitor opens) and a hash of their names and contents, which
# names the worker's cache: any change to any file gives a new cache.
cmake_policy(VERSION 3.25)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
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
