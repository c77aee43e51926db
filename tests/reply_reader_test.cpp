// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#include "reply_reading.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

namespace replies {

void PrintTo(const Read& read, std::ostream* out) {
    for (const std::optional<std::int32_t>& reply : read.replies) {
        *out << (reply ? std::to_string(*reply) : "failed") << ", ";
    }
    *out << "rest \"" << read.rest << '"';
}

} // namespace replies

namespace {

// The page reads replies as the native program's standard streams do: the same values, the same
// failures and the same input left, whether the input comes whole, a line at a time or a byte at
// a time. Each input reaches one of the rules: white space, signs, digits, where a number stops,
// the limits of 32 bits, the end of the input, and numbers and white space longer than the
// reader's buffer.
TEST(ReplyReader, ReadsAsTheStandardStreamsDo) {
    const std::string inputs[] = {
        "2\n10\n-3\n7\n",
        "2 10 -3 7",
        " \t\v\f\r\n2\r\n",
        "+10 -0 007 +0",
        "12abc 4",
        "1.5 2",
        "0x1F 2",
        "5-3 2",
        "letters 5",
        "+ 5",
        "-",
        "+-5 6",
        "--5 6",
        "\xff\xfe 1",
        std::string("1\0 2", 4),
        "",
        "   ",
        "5",
        "2147483647 -2147483648 0",
        "2147483648 1",
        "-2147483649 1",
        "99999999999999999999 1",
        std::string(3000, '0') + "42 7",
        std::string(3000, ' ') + "42 7",
        "-" + std::string(3000, '9') + " 7",
    };
    for (const std::string& input : inputs) {
        const replies::Read expected = replies::withStream(input);
        for (const std::size_t pieces : {std::size_t{1}, std::size_t{3}, input.size() + 1}) {
            EXPECT_EQ(replies::withReader(input, pieces), expected)
                << "input \"" << input << "\" in pieces of " << pieces;
        }
    }
}

} // namespace
