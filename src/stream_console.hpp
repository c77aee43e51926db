// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#pragma once

#include "console.hpp"

#include <iosfwd>

namespace scanner {

// The console over standard streams: the native program's, and the tests'.
class StreamConsole final : public Console {
public:
    StreamConsole(std::istream& in, std::ostream& out) : in_(&in), out_(&out) {}

    void write(std::string_view text) override;
    void flush() override;
    std::optional<std::int32_t> readInteger() override;

private:
    std::istream* in_;
    std::ostream* out_;
};

// The console over standard input and output.
Console& standardConsole();

} // namespace scanner
