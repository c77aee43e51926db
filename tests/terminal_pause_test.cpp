// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#include "child_process.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How long a test waits for what should happen at once, and how long it watches for what should
// not happen at all.
constexpr std::chrono::seconds promptly{5};
constexpr std::chrono::milliseconds aWhile{300};

const std::string programPath = PLANET_SCANNER_PATH;
const std::string pausePrompt = "Press any key to continue . . . ";

// The program as a job-control shell runs it: in a process group of its own, in the foreground
// of its controlling terminal, a pseudo-terminal. (A session leader's own process group would be
// orphaned, and the kernel discards stop signals aimed at an orphaned group.) The stand-in shell
// is a child of the test that reports each change of the program's state through a pipe. The
// test types on the master side and keeps the terminal open to look at its settings.
class TerminalSession {
public:
    // signalToIgnore: a signal the program starts with ignored, as nohup starts it with SIGHUP.
    explicit TerminalSession(int signalToIgnore = 0) : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
            return;
        }
        const std::string terminalName = ::ptsname(master_);
        terminal_ = ::open(terminalName.c_str(), O_RDWR | O_NOCTTY);
        ::tcgetattr(terminal_, &initialSettings_);
        std::array<int, 2> reports{};
        if (::pipe2(reports.data(), O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe: " << std::strerror(errno);
            return;
        }
        shell_ = ::fork();
        if (shell_ == 0) {
            runShell(terminalName, reports[1], signalToIgnore);
        }
        ::close(reports[1]);
        reports_ = reports[0];
        if (!receive(promptly, program_)) {
            ADD_FAILURE() << "the program did not start";
        }
    }

    ~TerminalSession() {
        if (program_ > 0 && !ended_) {
            ::kill(program_, SIGKILL);
        }
        if (shell_ > 0) {
            ::kill(shell_, SIGKILL);
            ::waitpid(shell_, nullptr, 0);
        }
        ::close(reports_);
        ::close(terminal_);
        ::close(master_);
    }

    TerminalSession(const TerminalSession&) = delete;
    TerminalSession(TerminalSession&&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;
    TerminalSession& operator=(TerminalSession&&) = delete;

    void type(const std::string& keys) const {
        testing_support::writeAll(master_, keys.data(), keys.size());
    }

    void send(int signalNumber) const { ::kill(program_, signalNumber); }

    // Everything the terminal has shown, once it shows the text, or when it has waited long enough.
    const std::string& screenOnceItShows(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + promptly;
        while (screen_.find(text) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            readFromTerminal(100);
        }
        return screen_;
    }

    // Whatever else arrives within a short while.
    const std::string& screenAfterAWhile() {
        while (readFromTerminal(200)) {
        }
        return screen_;
    }

    // The program's next change of state within the time (stopped, continued or ended), as a
    // wait status.
    std::optional<int> nextChange(std::chrono::milliseconds time) {
        int status = 0;
        if (!receive(time, status)) {
            return std::nullopt;
        }
        ended_ = WIFEXITED(status) || WIFSIGNALED(status);
        return status;
    }

    bool exitsWithZeroWithin(std::chrono::milliseconds time) {
        const std::optional<int> change = nextChange(time);
        return change && WIFEXITED(*change) && WEXITSTATUS(*change) == 0;
    }

    [[nodiscard]] termios settings() const {
        termios now{};
        ::tcgetattr(terminal_, &now);
        return now;
    }

    [[nodiscard]] const termios& initialSettings() const { return initialSettings_; }

    // Input that nobody has read yet, as a shell started after the program would get it.
    [[nodiscard]] std::string unreadInput() const {
        termios peek = settings();
        peek.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        peek.c_cc[VMIN] = 0;
        peek.c_cc[VTIME] = 0;
        ::tcsetattr(terminal_, TCSANOW, &peek);
        char left[64];
        const ssize_t got = ::read(terminal_, left, sizeof left);
        return got > 0 ? std::string(left, static_cast<std::size_t>(got)) : std::string();
    }

private:
    // The stand-in shell, in the forked child: a new session on the terminal, the program in a
    // process group of its own in the foreground, and its pid and then every wait status it
    // goes through written to the pipe. Only system calls from here on.
    [[noreturn]] static void runShell(const std::string& terminalName, int reports,
                                      int signalToIgnore) {
        ::setsid();
        const int controlling = ::open(terminalName.c_str(), O_RDWR);
        const pid_t program = ::fork();
        if (program == 0) {
            ::setpgid(0, 0);
            // Taking the foreground from the background raises SIGTTOU unless it is blocked.
            sigset_t ttou{};
            sigemptyset(&ttou);
            sigaddset(&ttou, SIGTTOU);
            ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
            ::tcsetpgrp(controlling, ::getpid());
            ::sigprocmask(SIG_UNBLOCK, &ttou, nullptr);
            for (int fd = 0; fd < 3; ++fd) {
                ::dup2(controlling, fd);
            }
            static_cast<void>(std::signal(SIGPIPE, SIG_DFL));
            if (signalToIgnore != 0) {
                static_cast<void>(std::signal(signalToIgnore, SIG_IGN));
            }
            const rlimit noCoreFile{0, 0}; // SIGQUIT would dump one
            ::setrlimit(RLIMIT_CORE, &noCoreFile);
            ::execl(programPath.c_str(), programPath.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::setpgid(program, program);
        testing_support::writeAll(reports, &program, sizeof program);
        int status = 0;
        while (::waitpid(program, &status, WUNTRACED | WCONTINUED) == program) {
            testing_support::writeAll(reports, &status, sizeof status);
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                ::_exit(0);
            }
        }
        ::_exit(1);
    }

    bool receive(std::chrono::milliseconds time, int& value) const {
        pollfd watched{reports_, POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(time.count())) <= 0) {
            return false;
        }
        return ::read(reports_, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
    }

    bool readFromTerminal(int timeoutMs) {
        pollfd watched{master_, POLLIN, 0};
        if (::poll(&watched, 1, timeoutMs) <= 0) {
            return false;
        }
        char chunk[4096];
        const ssize_t got = ::read(master_, chunk, sizeof chunk);
        if (got <= 0) {
            return false;
        }
        screen_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    int master_ = -1;
    int terminal_ = -1;
    int reports_ = -1;
    pid_t shell_ = -1;
    pid_t program_ = -1;
    bool ended_ = false;
    termios initialSettings_{};
    std::string screen_;
};

bool sameSettings(const termios& left, const termios& right) {
    return left.c_iflag == right.c_iflag && left.c_oflag == right.c_oflag &&
           left.c_cflag == right.c_cflag && left.c_lflag == right.c_lflag &&
           std::memcmp(left.c_cc, right.c_cc, sizeof left.c_cc) == 0;
}

// The terminal turns each "\n" the program writes into "\r\n" and echoes what is typed.
const std::string banner = "QX: Vantorel\r\nOmrel V\r\n 1:Random Planet\r\n 2:Co-ordinates\r\n";
const std::string typedReplies = "2 10 -3 7\n";
const std::string screenAtPause =
    banner + "2 10 -3 7\r\n" + "Enter x:\r\nEnter y:\r\nEnter z:\r\n" +
    "Scanning for planets in system.\r\n...\r\nPlanet found!\r\n"
    "The planet at 10:-3:7 is unnamed.\r\nKnown planet data:\r\n"
    "The planet is uncomfortable but habitable to humans, with modest amounts of minerals."
    "The planet is covered in seas, with little land.\r\n\r\n" +
    pausePrompt;

struct Key {
    const char* name;
    const char* bytes; // cppcheck-suppress unusedStructMember ; read through GetParam()
};

void PrintTo(const Key& key, std::ostream* out) {
    *out << key.name;
}

bool isOneKeyMode(const termios& settings) {
    return (settings.c_lflag & static_cast<tcflag_t>(ICANON | ECHO | ISIG)) == 0U;
}

void answerUpToThePause(TerminalSession& session) {
    session.screenOnceItShows(banner);
    session.type(typedReplies);
    EXPECT_EQ(session.screenOnceItShows(pausePrompt), screenAtPause);
    EXPECT_TRUE(isOneKeyMode(session.settings()));
}

// A key pressed now ends the run with status 0, the terminal exactly as it was and nothing of
// the key left over for the shell.
void pressAKeyToEnd(TerminalSession& session, const std::string& key, const std::string& screen) {
    session.type(key);
    ASSERT_TRUE(session.exitsWithZeroWithin(promptly))
        << "the key did not end the pause with status 0";
    EXPECT_EQ(session.screenAfterAWhile(), screen + "\r\n");
    EXPECT_TRUE(sameSettings(session.settings(), session.initialSettings()));
    EXPECT_EQ(session.unreadInput(), "");
}

class PauseOnATerminal : public ::testing::TestWithParam<Key> {};

// Any key ends the pause, keys that would signal or stop the program included, and it is not
// echoed.
TEST_P(PauseOnATerminal, WaitsForOneKeyAndRestoresTheTerminal) {
    TerminalSession session;
    answerUpToThePause(session);
    EXPECT_FALSE(session.nextChange(aWhile)) << "the pause did not wait for a key";
    pressAKeyToEnd(session, GetParam().bytes, screenAtPause);
}

INSTANTIATE_TEST_SUITE_P(Keys, PauseOnATerminal,
                         ::testing::Values(Key{"Letter", "x"}, Key{"Enter", "\n"},
                                           Key{"UpArrow", "\x1b[A"}, Key{"CtrlC", "\x03"},
                                           Key{"CtrlZ", "\x1a"}, Key{"CtrlBackslash", "\x1c"},
                                           Key{"CtrlS", "\x13"}, Key{"CtrlD", "\x04"}),
                         [](const ::testing::TestParamInfo<Key>& key) { return key.param.name; });

// Keys typed before the prompt appeared do not count: a stray line after the replies does not
// end the pause.
TEST(PauseOnATerminalAfterTypeAhead, StillWaitsForAKeyPressedAfterThePrompt) {
    TerminalSession session;
    session.screenOnceItShows(banner);
    session.type(typedReplies + "\n");
    const std::string screen = session.screenOnceItShows(pausePrompt);
    EXPECT_FALSE(session.nextChange(aWhile)) << "type-ahead ended the pause";
    pressAKeyToEnd(session, "x", screen);
}

struct Signal {
    const char* name;
    int number; // cppcheck-suppress unusedStructMember ; read through GetParam()
};

void PrintTo(const Signal& signal, std::ostream* out) {
    *out << signal.name;
}

class PauseEndedByASignal : public ::testing::TestWithParam<Signal> {};

// Sent from outside during the pause, a signal that ends the program still ends it, by that
// signal, so that its parent sees why; but the terminal is put back first.
TEST_P(PauseEndedByASignal, RestoresTheTerminalAndEndsByThatSignal) {
    TerminalSession session;
    answerUpToThePause(session);
    session.send(GetParam().number);
    const std::optional<int> change = session.nextChange(promptly);
    ASSERT_TRUE(change) << "the signal did not end the program";
    ASSERT_TRUE(WIFSIGNALED(*change)) << "wait status " << *change;
    EXPECT_EQ(WTERMSIG(*change), GetParam().number);
    EXPECT_TRUE(sameSettings(session.settings(), session.initialSettings()));
}

INSTANTIATE_TEST_SUITE_P(Signals, PauseEndedByASignal,
                         ::testing::Values(Signal{"SIGTERM", SIGTERM}, Signal{"SIGHUP", SIGHUP},
                                           Signal{"SIGINT", SIGINT}, Signal{"SIGQUIT", SIGQUIT}),
                         [](const ::testing::TestParamInfo<Signal>& signal) {
                             return signal.param.name;
                         });

// Stopped during the pause, the program gives the terminal back as it found it; continued, it
// switches it again, drops what was typed meanwhile, asks again and waits for a key.
TEST(PauseStoppedFromOutside, GivesTheTerminalBackAndWaitsAgainWhenContinued) {
    TerminalSession session;
    answerUpToThePause(session);
    session.send(SIGTSTP);
    std::optional<int> change = session.nextChange(promptly);
    ASSERT_TRUE(change && WIFSTOPPED(*change)) << "the program did not stop";
    EXPECT_EQ(WSTOPSIG(*change), SIGTSTP);
    EXPECT_TRUE(sameSettings(session.settings(), session.initialSettings()));

    // Echoed, as the terminal is back in its own mode; once shown, it waits in the input.
    session.type("abc");
    session.screenOnceItShows(screenAtPause + "abc");

    session.send(SIGCONT);
    change = session.nextChange(promptly);
    ASSERT_TRUE(change && WIFCONTINUED(*change)) << "the program did not continue";
    const std::string screenAtSecondPrompt = screenAtPause + "abc\r\n" + pausePrompt;
    EXPECT_EQ(session.screenOnceItShows(screenAtSecondPrompt), screenAtSecondPrompt);
    EXPECT_TRUE(isOneKeyMode(session.settings()));
    EXPECT_FALSE(session.nextChange(aWhile)) << "what was typed while stopped ended the pause";
    pressAKeyToEnd(session, "x", screenAtSecondPrompt);
}

// A signal the program was started with ignored, as nohup ignores SIGHUP, stays ignored.
TEST(PauseWithAnIgnoredSignal, LetsItPassAndGoesOnWaiting) {
    TerminalSession session(SIGHUP);
    answerUpToThePause(session);
    session.send(SIGHUP);
    EXPECT_FALSE(session.nextChange(aWhile)) << "an ignored SIGHUP ended the pause";
    pressAKeyToEnd(session, "x", screenAtPause);
}

} // namespace
