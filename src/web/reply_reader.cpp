// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#include "reply_reader.hpp"

namespace scanner {

namespace {

// White space as the "C" locale classifies it.
bool isWhiteSpace(char character) {
    return character == ' ' || (character >= '\t' && character <= '\r');
}

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

constexpr std::uint32_t largestMagnitude = 2147483647U; // of a positive value; 1 more if negative
constexpr std::uint32_t radix = 10;

} // namespace

std::optional<char> ReplyReader::peek() {
    if (next_ == end_ && !ended_) {
        const int count = source_(buffer_.data(), static_cast<int>(buffer_.size()));
        next_ = 0;
        end_ = count > 0 ? static_cast<std::size_t>(count) : 0;
        ended_ = count <= 0;
    }
    const std::string_view rest = unread();
    if (rest.empty()) {
        return std::nullopt;
    }
    return rest.front();
}

std::optional<std::int32_t> ReplyReader::read() {
    if (failed_) {
        return std::nullopt;
    }
    std::optional<char> next = peek();
    while (next && isWhiteSpace(*next)) {
        ++next_;
        next = peek();
    }
    const bool negative = next == '-';
    if (negative || next == '+') {
        ++next_;
        next = peek();
    }
    // Every digit is taken, however many; past the limit the magnitude stays at limit + 1.
    const std::uint32_t limit = largestMagnitude + (negative ? 1U : 0U);
    std::uint32_t magnitude = 0;
    bool anyDigit = false;
    while (next && isDigit(*next)) {
        const auto digit = static_cast<std::uint32_t>(*next - '0');
        magnitude = magnitude > (limit - digit) / radix ? limit + 1 : magnitude * radix + digit;
        anyDigit = true;
        ++next_;
        next = peek();
    }
    if (!anyDigit || magnitude > limit) {
        failed_ = true;
        return std::nullopt;
    }
    const std::int64_t value = negative ? -std::int64_t{magnitude} : std::int64_t{magnitude};
    return static_cast<std::int32_t>(value);
}

} // namespace scanner
