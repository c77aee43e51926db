// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#pragma once

#include "reply_reader.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// The same input read as replies by the standard streams' formatted input, as the native
// program reads them, and by the page's reader, for the tests that hold the two to each other.
namespace replies {

// Every reply up to the first that fails, that one, and one more, which must fail too; and what
// no read took.
struct Read {
    std::vector<std::optional<std::int32_t>> replies;
    std::string rest;

    bool operator==(const Read& other) const {
        return replies == other.replies && rest == other.rest;
    }
};

template <class ReadOne>
std::vector<std::optional<std::int32_t>> readAll(ReadOne readOne) {
    std::vector<std::optional<std::int32_t>> read;
    while (read.empty() || read.back()) {
        read.push_back(readOne());
    }
    read.push_back(readOne());
    return read;
}

inline Read withStream(std::string_view input) {
    std::istringstream in{std::string(input)};
    Read read;
    read.replies = readAll([&in]() -> std::optional<std::int32_t> {
        std::int32_t reply = 0;
        if (in >> reply) {
            return reply;
        }
        return std::nullopt;
    });
    in.clear();
    read.rest.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return read;
}

// The reader's source: the input handed over in pieces of at most pieceLimit bytes, each ending
// at a line end at the latest, as the page hands over lines.
inline std::string_view notHandedOver;
inline std::size_t pieceLimit = 0;
inline int handOverPiece(char* buffer, int size) {
    const std::size_t lineEnd = notHandedOver.find('\n');
    const std::size_t line = lineEnd == std::string_view::npos ? notHandedOver.size() : lineEnd + 1;
    const std::size_t count = std::min({line, pieceLimit, static_cast<std::size_t>(size)});
    std::copy_n(notHandedOver.data(), count, buffer);
    notHandedOver.remove_prefix(count);
    return static_cast<int>(count);
}

inline Read withReader(std::string_view input, std::size_t piecesOf) {
    notHandedOver = input;
    pieceLimit = piecesOf;
    scanner::ReplyReader reader(handOverPiece);
    Read read;
    read.replies = readAll([&reader] { return reader.read(); });
    read.rest = std::string(reader.unread()) + std::string(notHandedOver);
    return read;
}

} // namespace replies
