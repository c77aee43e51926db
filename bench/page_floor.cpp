// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The floor of the page's benchmark (web.mjs): the least that a program on the page does before
// its menu is on screen. It is built as the program is, started by the same loader and console,
// writes the program's menu and waits for a line, so that the page's start is measured against
// the start of any WebAssembly program on that page.

#include "page_console.hpp"

#include <string_view>

int main() {
    constexpr std::string_view menu = "QX: Vantorel\nOmrel V\n 1:Random Planet\n 2:Co-ordinates\n";
    writeToPage(menu.data(), static_cast<int>(menu.size()));
    char reply = 0;
    readFromPage(&reply, 1);
    return 0;
}
