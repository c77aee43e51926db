// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#include "platform.hpp"

#ifdef _WIN32
#include <cstdlib>
#else
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string_view>

#include <termios.h>
#include <unistd.h>
#endif

namespace scanner {

#ifdef _WIN32

void pauseForKeyPress() {
    static_cast<void>(std::system("PAUSE"));
}

void ignoreBrokenPipe() {}

#else

// There is no PAUSE command here, and no command is ever handed to a shell: the program waits for
// the key itself, and only when a person can press one.
namespace {

// While the terminal is in one-key mode these signals would end or stop the program with the
// terminal left unechoed; their handlers put the terminal back first. Keys can't send them then
// (ISIG is off), but kill, a supervisor or a hang-up can.
constexpr std::array<int, 5> guardedSignals{SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP};

// Shared with the handlers, which run only while the terminal is switched. All three are set
// before any handler is installed. NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
termios savedSettings{};
termios oneKeySettings{};
std::array<struct sigaction, guardedSignals.size()> foundDispositions{};
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

sigset_t signalSet(int signalNumber) {
    sigset_t set{};
    sigemptyset(&set);
    sigaddset(&set, signalNumber);
    return set;
}

sigset_t guardedSignalSet() {
    sigset_t set{};
    sigemptyset(&set);
    for (const int signalNumber : guardedSignals) {
        sigaddset(&set, signalNumber);
    }
    return set;
}

void setDisposition(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = guardedSignalSet(); // one handler at a time
    static_cast<void>(sigaction(signalNumber, &action, nullptr));
}

// Async-signal-safe, for the handler. Output that can't be written is left unwritten: there is
// nowhere to report it.
void writeOut(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The terminal is switched before the prompt shows, and TCSAFLUSH drops what was typed until
// then: a key pressed once the prompt is visible always ends the pause, and only such a key.
// Async-signal-safe, for the handler.
void switchToOneKeyAndPrompt(std::string_view lineBefore) {
    static_cast<void>(tcsetattr(STDIN_FILENO, TCSAFLUSH, &oneKeySettings));
    writeOut(lineBefore);
    writeOut(pausePrompt);
}

// Puts the terminal back, then lets the signal have its default effect. Only a stop returns
// from that, once the program is continued (as fg does): then the terminal is switched again,
// what was typed meanwhile dropped, and the prompt shown again on a line of its own.
extern "C" void restoreTerminalThenResignal(int signalNumber) {
    const int errnoOnEntry = errno;
    static_cast<void>(tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedSettings));
    const sigset_t justThis = signalSet(signalNumber);
    setDisposition(signalNumber, SIG_DFL);
    static_cast<void>(sigprocmask(SIG_UNBLOCK, &justThis, nullptr));
    static_cast<void>(raise(signalNumber));

    static_cast<void>(sigprocmask(SIG_BLOCK, &justThis, nullptr));
    setDisposition(signalNumber, restoreTerminalThenResignal);
    switchToOneKeyAndPrompt("\n");
    errno = errnoOnEntry;
}

// A signal that was ignored when the pause began (as nohup ignores SIGHUP) stays ignored.
void guardSignals() {
    for (std::size_t i = 0; i < guardedSignals.size(); ++i) {
        static_cast<void>(sigaction(guardedSignals.at(i), nullptr, &foundDispositions.at(i)));
        if (foundDispositions.at(i).sa_handler != SIG_IGN) {
            setDisposition(guardedSignals.at(i), restoreTerminalThenResignal);
        }
    }
}

void unguardSignals() {
    for (std::size_t i = 0; i < guardedSignals.size(); ++i) {
        static_cast<void>(sigaction(guardedSignals.at(i), &foundDispositions.at(i), nullptr));
    }
}

termios oneKeyModeOf(const termios& settings) {
    termios oneKey = settings;
    // Unechoed and unbuffered; Ctrl-C, Ctrl-Z, Ctrl-S and the like arrive as keys, so pressing
    // them ends the pause instead of killing or stopping the program.
    oneKey.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    oneKey.c_iflag &= ~static_cast<tcflag_t>(IXON);
    oneKey.c_cc[VMIN] = 1;
    oneKey.c_cc[VTIME] = 0;
    return oneKey;
}

// A key may send several bytes (an arrow sends three); one read takes what has arrived, and
// restoring with TCSAFLUSH drops the rest, so nothing is left over for the shell.
void waitForKey() {
    constexpr std::size_t keyBufferSize = 32; // more than any one key sends
    std::array<char, keyBufferSize> key{};
    while (read(STDIN_FILENO, key.data(), key.size()) < 0 && errno == EINTR) {
    }
}

} // namespace

void pauseForKeyPress() {
    if (tcgetattr(STDIN_FILENO, &savedSettings) != 0) {
        return; // standard input is not a terminal: scripted and piped runs do not wait
    }
    oneKeySettings = oneKeyModeOf(savedSettings);

    // The guarded signals wait while the terminal and the handlers change, so that a handler
    // never meets the terminal half switched.
    const sigset_t guarded = guardedSignalSet();
    sigset_t found{};
    static_cast<void>(sigprocmask(SIG_BLOCK, &guarded, &found));
    guardSignals();
    switchToOneKeyAndPrompt("");
    static_cast<void>(sigprocmask(SIG_SETMASK, &found, nullptr));

    waitForKey();

    static_cast<void>(sigprocmask(SIG_BLOCK, &guarded, nullptr));
    static_cast<void>(tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedSettings));
    unguardSignals();
    static_cast<void>(sigprocmask(SIG_SETMASK, &found, nullptr));
    writeOut("\n");
}

void ignoreBrokenPipe() {
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
}

#endif

} // namespace scanner
