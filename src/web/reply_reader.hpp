// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace scanner {

// Reads replies from input that comes in pieces (on the page, a line at a time) exactly as
// formatted stream input reads an int, without the streams and their locales: white space
// skipped, an optional sign, decimal digits up to the first character that can't continue the
// number, which stays unread. A read fails when no digit follows, when the number doesn't fit 32
// bits, or at the end of the input; after a failure every read fails, taking nothing.
class ReplyReader {
public:
    // Copies up to size bytes of the input into buffer and returns the count; 0 at its end.
    using Source = int (*)(char* buffer, int size);

    explicit ReplyReader(Source source) : source_(source) {}

    std::optional<std::int32_t> read();

    // What the source has handed over that no read has taken.
    [[nodiscard]] std::string_view unread() const { return {buffer_.data() + next_, end_ - next_}; }

private:
    // The next character, left unread; nothing at the end of the input, which is final: once the
    // source has said so, it is not asked again, as a stream's end-of-file stays.
    std::optional<char> peek();

    static constexpr std::size_t bufferSize = 1024;
    Source source_;
    std::array<char, bufferSize> buffer_{};
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

} // namespace scanner
