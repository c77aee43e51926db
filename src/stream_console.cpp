// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#include "stream_console.hpp"

#include <iostream>

namespace scanner {

void StreamConsole::write(std::string_view text) {
    *out_ << text;
}

void StreamConsole::flush() {
    out_->flush();
}

// On failure operator>> would store 0 or a limit, which the caller must not see; and the stream
// stays failed, so every later read fails at once.
std::optional<std::int32_t> StreamConsole::readInteger() {
    std::int32_t reply = 0;
    if (*in_ >> reply) {
        return reply;
    }
    return std::nullopt;
}

Console& standardConsole() {
    static StreamConsole console(std::cin, std::cout);
    return console;
}

} // namespace scanner
