// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page's console (console.js), as a program on the page reaches it: Module.pageConsole is
// the page's side. It hands input over a line at a time, as a terminal in its usual cooked mode
// does, shows what the program writes, and gives the pause its key.

#pragma once

#include <emscripten.h>

// Waits for the next line entered on the page, line end included, and copies up to size bytes of
// it into buffer; the rest is kept for the next call. Returns the count, or 0 at end of input.
EM_ASYNC_JS(int, readFromPage, (char* buffer, int size), {
    const bytes = await Module.pageConsole.read(size);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

EM_JS(void, writeToPage, (const char* data, int size),
      { Module.pageConsole.write(HEAPU8.slice(data, data + size)); });

// Shows the prompt, waits for one key pressed (or a tap) after it, and moves to a new line.
EM_ASYNC_JS(void, pauseOnPage, (const char* prompt, int size),
            { await Module.pageConsole.pause(HEAPU8.slice(prompt, prompt + size)); });
