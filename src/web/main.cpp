// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The program on a web page: the page's console (console.js) stands in for the console. It
// hands over input a line at a time, as a terminal in its usual cooked mode does, shows what the
// program writes, and gives the pause its key.

#include "scan_dialogue.hpp"

#include <array>
#include <cstddef>
#include <istream>
#include <ostream>
#include <streambuf>

#include <emscripten.h>

namespace {

// Waits for the next line entered on the page, line end included, and copies up to size bytes of
// it into buffer; the rest is kept for the next call. Returns the count, or 0 at end of input.
EM_ASYNC_JS(int, readFromPage, (char* buffer, int size), {
    const bytes = await Module.pageConsole.read(size);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

EM_JS(void, writeToPage, (const char* data, int size),
      { Module.pageConsole.write(HEAPU8.slice(data, data + size)); });

// Shows the prompt, waits for one key pressed (or a tap) after it, and moves to a new line.
EM_ASYNC_JS(void, pauseOnPage, (const char* prompt, int size),
            { await Module.pageConsole.pause(HEAPU8.slice(prompt, prompt + size)); });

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
