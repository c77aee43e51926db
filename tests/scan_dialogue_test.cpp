// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#include "record_comparison.hpp"
#include "scan_dialogue.hpp"
#include "stream_console.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using scanner::Coordinates;

// The menu printed before the menu reply is read; every expected dialogue output starts with it.
const std::string banner = "QX: Vantorel\nOmrel V\n 1:Random Planet\n 2:Co-ordinates\n";
const std::string prompts = "Enter x:\nEnter y:\nEnter z:\n";
const std::string selecting = "Selecting...\n";

// Builds the text printed once coordinates are settled: the coordinates in x:y:z form, then the
// description, then a blank line.
std::string report(const std::string& coordinates, const std::string& description) {
    return "Scanning for planets in system.\n...\nPlanet found!\nThe planet at " + coordinates +
           " is unnamed.\nKnown planet data:\n" + description + "\n\n";
}

// The description expected at 0:0:0, both when no path is taken and when a random draw lands
// there.
const std::string originPlanet = "The planet is earthlike and lovely,with modest amounts of "
                                 "minerals.There are several techtonic plates and continents";
const std::string planetOfSeed14 = "The planet is uncomfortable but habitable to humans, with "
                                   "modest amounts of minerals.The planet is covered in seas, "
                                   "with little land.";

// Doubles for the clock and the pause, which are plain functions; they report through these.
int clockReadings = 0;
std::uint32_t clockSeedValue = 0;
// Stands in for the clock: it returns the chosen seed and counts its readings, so a test can check
// that the random path reads the clock exactly once and the other paths never do.
std::uint32_t fixedClock() {
    ++clockReadings;
    return clockSeedValue;
}

int pauses = 0;
void countPause() {
    ++pauses;
}

// The counters and the seed are globals that outlast each run, so they are reset here. Every
// input, including empty input, must end with status 0 and exactly one pause.
std::string runDialogue(const std::string& input, std::uint32_t clockSeed = 14) {
    clockReadings = 0;
    clockSeedValue = clockSeed;
    pauses = 0;
    std::istringstream in(input);
    std::ostringstream out;
    scanner::StreamConsole console(in, out);
    EXPECT_EQ(scanner::runScanDialogue(console, fixedClock, countPause), 0);
    EXPECT_EQ(pauses, 1);
    return out.str();
}

// Clock seed 14 draws the coordinates -2415:-24:1693.
TEST(ScanDialogue, MenuReplySelectsThePath) {
    const std::string randomPlanet =
        banner + selecting +
        report("-2415:-24:1693", "The planet is habitable with only simple support, with "
                                 "plentiful resources.The planet is mostly plains with many "
                                 "small, isolated lowlands.");
    const std::string noSelection = banner + report("0:0:0", originPlanet);
    struct Case {
        const char* input;
        std::string output;
        int clockReadings;
    };
    // A menu reply that fails to read as an int32 takes the random path just as "1" does: letters,
    // empty input and 2147483648, which overflows. Any other integer except 2 skips selection and
    // reports 0:0:0. In the last case, "letters" fails the x read, so the coordinates stay at
    // 0:0:0 and 5 and 6 are never read. All three prompts are still shown.
    const Case cases[] = {
        {"1\n", randomPlanet, 1},
        {"letters\n", randomPlanet, 1},
        {"", randomPlanet, 1},
        {"2147483648\n", randomPlanet, 1},
        {"0\n", noSelection, 0},
        {"3\n", noSelection, 0},
        {"-1\n", noSelection, 0},
        {"2 10 -3 7\n", banner + prompts + report("10:-3:7", planetOfSeed14), 0},
        {"2\nletters\n5\n6\n", banner + prompts + report("0:0:0", originPlanet), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runDialogue(c.input), c.output) << "input \"" << c.input << '"';
        EXPECT_EQ(clockReadings, c.clockReadings) << "input \"" << c.input << '"';
    }
}

// A random draw that lands on 0:0:0 gets the same description as taking no path.
TEST(ScanDialogue, RandomPlanetAtTheOriginIsTheOriginPlanet) {
    // Clock seed 406495770 draws the remainders 2499, 49 and 2499.
    EXPECT_EQ(runDialogue("1\n", 406495770), banner + selecting + report("0:0:0", originPlanet));
}

TEST(SelectRandomCoordinates, DrawsXThenYThenZFromTheClockSeed) {
    struct Case {
        std::uint32_t clockSeed;
        Coordinates expected;
    };
    const Case cases[] = {
        {0, {-2461, -30, -1261}},
        {14, {-2415, -24, 1693}},
        {1765432100, {-458, -22, -1851}},
        {4294967295U, {-2464, -10, 875}},
    };
    for (const Case& c : cases) {
        // The seed is set directly because runDialogue is not used here. Starting from 7:8:9 shows
        // that all three fields are overwritten, and the empty input shows that nothing is read.
        clockSeedValue = c.clockSeed;
        Coordinates drawn{7, 8, 9};
        std::istringstream in;
        std::ostringstream out;
        scanner::StreamConsole console(in, out);
        scanner::selectRandomCoordinates(drawn, console, fixedClock);
        EXPECT_EQ(out.str(), selecting);
        EXPECT_EQ(drawn, c.expected) << "clock seed " << c.clockSeed;
    }
}

// The coordinates start at 7:8:9 so that a failed read that overwrote its target would show.
TEST(ReadCoordinates, KeepsWhatCannotBeReadAndStopsAtTheFirstFailure) {
    struct Case {
        const char* input;
        Coordinates expected;
    };
    // Any leading whitespace is skipped, and signs and leading zeros are accepted. "12abc" stores
    // 12, and the y read then fails at "abc". "1.5" stores 1 and fails at ".5". "0x1F" stores 0
    // and fails at "x". Values outside the int32 range store nothing. "5" alone stores x, and the
    // y read then hits the end of input.
    const Case cases[] = {
        {"10\n-3\n7\n", {10, -3, 7}},
        {"10 -3 7", {10, -3, 7}},
        {"\t\v\f\r\n 10\r\n\r\n-3\t7", {10, -3, 7}},
        {"+10 -0 007", {10, 0, 7}},
        {"2147483647 -2147483648 0", {2147483647, -2147483647 - 1, 0}},
        {"12abc 4 4", {12, 8, 9}},
        {"1.5 2 3", {1, 8, 9}},
        {"0x1F 2 3", {0, 8, 9}},
        {"letters 5 6", {7, 8, 9}},
        {"5 letters 6", {5, 8, 9}},
        {"2147483648 1 1", {7, 8, 9}},
        {"-2147483649 1 1", {7, 8, 9}},
        {"99999999999999999999 1 1", {7, 8, 9}},
        {"+ 5 6 7", {7, 8, 9}},
        {"--5 6 7", {7, 8, 9}},
        {"\xff\xfe 1 2", {7, 8, 9}},
        {"", {7, 8, 9}},
        {"5", {5, 8, 9}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        std::ostringstream out;
        scanner::StreamConsole console(in, out);
        Coordinates read{7, 8, 9};
        scanner::readCoordinates(read, console);
        EXPECT_EQ(out.str(), prompts) << "input \"" << c.input << '"';
        EXPECT_EQ(read, c.expected) << "input \"" << c.input << '"';
    }
}

TEST(ReadCoordinates, FailureConsumesNothingMore) {
    // The failed y read must leave the stream at "letters". clear() resets the fail state first;
    // without it getline would read nothing.
    std::istringstream in("5 letters 6 7");
    std::ostringstream out;
    scanner::StreamConsole console(in, out);
    Coordinates read;
    scanner::readCoordinates(read, console);
    in.clear();
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "letters 6 7");
}

// Output that, like a terminal's, shows only what has been flushed.
class Screen : public std::stringbuf {
public:
    std::string shown;

protected:
    // Runs on each flush, so shown holds what was written up to the last flush and nothing written
    // since.
    int sync() override {
        shown = str();
        return 0;
    }
};

// Input that hands out one line at a time, as a terminal does, and notes what the screen showed
// each time the program had to wait for another line.
class Keyboard : public std::streambuf {
public:
    Keyboard(std::vector<std::string> lines, const Screen& screen)
        : lines_(std::move(lines)), screen_(screen) {}

    [[nodiscard]] const std::vector<std::string>& shownWhileWaiting() const {
        return shownWhileWaiting_;
    }

protected:
    // Called only when the current line is used up, that is, when the program needs more input.
    // That is the moment to record what the screen showed while it waited. Each line must be
    // non-empty because front() is read.
    int_type underflow() override {
        if (next_ == lines_.size()) {
            return traits_type::eof();
        }
        shownWhileWaiting_.push_back(screen_.shown);
        std::string& line = lines_[next_++];
        // The get area points into lines_, whose strings are never changed or moved afterwards, so
        // the pointers stay valid.
        setg(line.data(), line.data(), line.data() + line.size()); // NOLINT: the get area's end
        return traits_type::to_int_type(line.front());
    }

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    // Held by reference, so the Screen must outlive the Keyboard.
    const Screen& screen_;
    std::vector<std::string> shownWhileWaiting_;
};

// The screen of the test below, which the pause double looks at.
Screen screen;
std::string shownAtPause;
// Records the screen at the pause, which proves the whole report was flushed before the pause
// began.
void notePause() {
    shownAtPause = screen.shown;
}

TEST(ScanDialogue, ShowsEachPromptBeforeWaitingAndTheWholeReportBeforeThePause) {
    Keyboard keyboard({"2\n", "10\n", "-3\n", "7\n"}, screen);
    std::istream in(&keyboard);
    std::ostream out(&screen);
    scanner::StreamConsole console(in, out);

    scanner::runScanDialogue(console, fixedClock, notePause);

    // There is one wait before the menu reply and one before each coordinate, and each prompt must
    // already be flushed when its read waits.
    const std::vector<std::string> expectedWhileWaiting = {
        banner,
        banner + "Enter x:\n",
        banner + "Enter x:\nEnter y:\n",
        banner + prompts,
    };
    EXPECT_EQ(keyboard.shownWhileWaiting(), expectedWhileWaiting);
    EXPECT_EQ(shownAtPause, banner + prompts + report("10:-3:7", planetOfSeed14));
}

} // namespace
