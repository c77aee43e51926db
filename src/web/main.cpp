// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The program on a web page: the page's console (console.js) stands in for the console, as its
// input, its output and its pause. The replies are read by the program's own reader rather than
// the standard streams, whose locales would make up most of the module that a visitor loads.

#include "console.hpp"
#include "page_console.hpp"
#include "reply_reader.hpp"
#include "scan_dialogue.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// Output waits in a buffer until the dialogue flushes, which it does before every read and
// before the pause.
class PageConsole final : public scanner::Console {
public:
    void write(std::string_view text) override {
        while (!text.empty()) {
            if (used_ == buffer_.size()) {
                flush();
            }
            const std::size_t count = std::min(text.size(), buffer_.size() - used_);
            std::copy_n(text.data(), count, buffer_.data() + used_);
            used_ += count;
            text.remove_prefix(count);
        }
    }

    void flush() override {
        writeToPage(buffer_.data(), static_cast<int>(used_));
        used_ = 0;
    }

    std::optional<std::int32_t> readInteger() override { return replies_.read(); }

private:
    static constexpr std::size_t bufferSize = 1024;
    std::array<char, bufferSize> buffer_{};
    std::size_t used_ = 0;
    scanner::ReplyReader replies_{readFromPage};
};

void pauseForPageKey() {
    pauseOnPage(scanner::pausePrompt.data(), static_cast<int>(scanner::pausePrompt.size()));
}

} // namespace

int main() {
    PageConsole console;
    return scanner::runScanDialogue(console, scanner::clockSeed, pauseForPageKey);
}
