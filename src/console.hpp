// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace scanner {

// Where the dialogue writes its text and reads its replies: the console as each platform gives
// it, the standard streams (stream_console.hpp) or the page's console (web/).
class Console {
public:
    Console() = default;
    virtual ~Console() = default;
    Console(const Console&) = delete;
    Console(Console&&) = delete;
    Console& operator=(const Console&) = delete;
    Console& operator=(Console&&) = delete;

    // Writes the text as it is; it may wait in a buffer until the next flush.
    virtual void write(std::string_view text) = 0;
    virtual void flush() = 0;

    // Reads one reply as formatted stream input reads an int: white space skipped, an optional
    // sign and decimal digits, up to the first character that can't continue the number. Nothing
    // when no number can be taken or it doesn't fit 32 bits, and for every read after that.
    virtual std::optional<std::int32_t> readInteger() = 0;
};

} // namespace scanner
