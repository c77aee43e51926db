// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The program on a web page: the page's console (console.js) stands in for the console, as its
// standard streams and its pause.

#include "page_console.hpp"
#include "scan_dialogue.hpp"

#include <array>
#include <cstddef>
#include <istream>
#include <ostream>
#include <streambuf>

namespace {

constexpr std::size_t bufferSize = 1024;

class PageInput : public std::streambuf {
public:
    int_type underflow() override {
        const int count = readFromPage(buffer_.data(), static_cast<int>(buffer_.size()));
        if (count <= 0) {
            return traits_type::eof();
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
        return traits_type::to_int_type(buffer_.front());
    }

private:
    std::array<char, bufferSize> buffer_{};
};

// Buffered until the dialogue flushes, which it does before every read and before the pause.
class PageOutput : public std::streambuf {
public:
    PageOutput() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

    int_type overflow(int_type character) override {
        sync();
        if (!traits_type::eq_int_type(character, traits_type::eof())) {
            sputc(traits_type::to_char_type(character));
        }
        return traits_type::not_eof(character);
    }

    int sync() override {
        writeToPage(pbase(), static_cast<int>(pptr() - pbase()));
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return 0;
    }

private:
    std::array<char, bufferSize> buffer_{};
};

void pauseForPageKey() {
    pauseOnPage(scanner::pausePrompt.data(), static_cast<int>(scanner::pausePrompt.size()));
}

} // namespace

int main() {
    PageInput inputBuffer;
    PageOutput outputBuffer;
    std::istream input(&inputBuffer);
    std::ostream output(&outputBuffer);
    return scanner::runScanDialogue(input, output, scanner::clockSeed, pauseForPageKey);
}
