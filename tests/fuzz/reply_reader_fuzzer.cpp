// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// Feeds the same arbitrary bytes to the page's reader of replies and to the standard streams'
// formatted input, and requires the same replies, the same failures and the same input left,
// whether the page hands the input over a line at a time or in smaller pieces.

#include "reply_reading.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The bytes as the characters a stream reads.
    const std::string_view input(reinterpret_cast<const char*>(data), size); // NOLINT
    const replies::Read expected = replies::withStream(input);
    // Whole lines, and pieces of a length that varies with the input, down to single bytes.
    for (const std::size_t pieces : {size + 1, size % 7 + 1}) {
        if (!(replies::withReader(input, pieces) == expected)) {
            static_cast<void>(std::fputs("the page's reader differs from the streams\n", stderr));
            std::abort();
        }
    }
    return 0;
}
