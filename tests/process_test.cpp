// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#include "child_process.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::ChildResult;
using testing_support::ChildSetup;
using testing_support::Connection;
using testing_support::runChild;

// The executable under test, taken from the PLANET_SCANNER_PATH macro.
const std::string program = PLANET_SCANNER_PATH;
// Chooses menu option 2, then types x = 10, y = -3, z = 7, the coordinates named in the transcript
// file typed-10_-3_7.out.
const std::string typedInput = "2\n10\n-3\n7\n";

// The whole file is read as one string; a file that cannot be opened yields an empty string, so
// the comparison fails and the test still runs to the end.
std::string transcript(const std::string& name) {
    std::ifstream file(std::string(TRANSCRIPT_DIR) + "/" + name);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// The names are indexed by the Connection value, so their order must follow the enumerators'
// declaration order; an enumerator with no name here makes at() throw.
std::string describe(const ChildSetup& setup) {
    const std::array<const char*, 5> names{"pipe", "closed", "/dev/null", "/dev/full",
                                           "pipe without reader"};
    return std::string("input ") + names.at(static_cast<std::size_t>(setup.standardInput)) +
           ", output " + names.at(static_cast<std::size_t>(setup.standardOutput));
}

// Whatever becomes of its streams, the program exits with 0 and never writes to standard error.
TEST(Process, ExitsWithZeroAndNoErrorWhateverItsStreams) {
    // Fields are input, standard input, standard output, arguments and environment; an empty
    // environment keeps the test's own. The first three rows type coordinates into an output that
    // cannot be written, and the last three give no input at all.
    const ChildSetup setups[] = {
        {typedInput, Connection::pipe, Connection::closed, {}, {}},
        {typedInput, Connection::pipe, Connection::devFull, {}, {}},
        {typedInput, Connection::pipe, Connection::pipeWithoutReader, {}, {}},
        {"", Connection::closed, Connection::closed, {}, {}},
        {"", Connection::devNull, Connection::devFull, {}, {}},
        {"", Connection::closed, Connection::pipeWithoutReader, {}, {}},
    };
    for (const ChildSetup& setup : setups) {
        const ChildResult result = runChild(program, setup);
        EXPECT_TRUE(result.exitedNormally) << describe(setup);
        EXPECT_EQ(result.exitStatus, 0) << describe(setup);
        EXPECT_EQ(result.errors, "") << describe(setup);
    }
}

// A closed standard input reads as one that has ended: a random planet.
TEST(Process, WithStandardInputClosedScansARandomPlanet) {
    // A closed standard input gives the program no descriptor to read from, and the program treats
    // this as input that has already ended.
    const ChildResult result =
        runChild(program, {"", Connection::closed, Connection::pipe, {}, {}});
    // The comparison stops at "Scanning" because the coordinates that follow come from the clock
    // and change from run to run.
    const std::string announced =
        "QX: Vantorel\nOmrel V\n 1:Random Planet\n 2:Co-ordinates\nSelecting...\nScanning";
    ASSERT_GT(result.output.size(), announced.size()) << result.output;
    EXPECT_EQ(result.output.substr(0, announced.size()), announced);
    // The last two characters must be the trailer "\n\n" that ends every report.
    EXPECT_EQ(result.output.substr(result.output.size() - 2), "\n\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.errors, "");
}

TEST(Process, IgnoresItsArguments) {
    // The arguments include an empty string, and the output must still match the transcript of a
    // run with the same typed input.
    const ChildResult result = runChild(
        program, {typedInput, Connection::pipe, Connection::pipe, {"1", "--help", ""}, {}});
    EXPECT_EQ(result.output, transcript("typed-10_-3_7.out"));
    EXPECT_EQ(result.exitStatus, 0);
}

// No command is handed to a shell: a program called PAUSE on the PATH must never run.
TEST(Process, NeverRunsAPauseProgramFromThePath) {
    // mkdtemp overwrites the XXXXXX in place, which is why the string's own buffer is passed.
    std::string directory = ::testing::TempDir() + "pause-trapXXXXXX";
    ASSERT_NE(::mkdtemp(directory.data()), nullptr);
    const std::string marker = directory + "/ran";
    // Each trap script appends its own name to the marker file, so the marker exists only if one
    // of them ran, including a shell picked up through SHELL.
    for (const char* name : {"PAUSE", "pause", "sh"}) {
        const std::string path = directory + "/" + name;
        std::ofstream(path) << "#!/bin/sh\necho \"$0\" >> " << marker << "\n";
        ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    }

    // The child's environment is replaced whole: PATH holds only the trap directory and SHELL
    // points at the trap sh.
    const ChildResult result =
        runChild(program, {typedInput,
                           Connection::pipe,
                           Connection::pipe,
                           {},
                           {"PATH=" + directory, "SHELL=" + directory + "/sh"}});

    EXPECT_EQ(result.output, transcript("typed-10_-3_7.out"));
    EXPECT_EQ(result.exitStatus, 0);
    // access returning nonzero means the marker file does not exist, so none of the three scripts
    // was run.
    EXPECT_NE(::access(marker.c_str(), F_OK), 0) << "a program on the PATH was run";
}

} // namespace
