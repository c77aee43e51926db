// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#include "scan_dialogue.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>

namespace scanner {

namespace {

constexpr MenuChoice randomPlanetChoice = 1;
constexpr MenuChoice typedCoordinatesChoice = 2;

// A random coordinate is draw % span - offset: x and z lie in -2499..2500, y in -49..50.
constexpr std::int32_t xzSpan = 5000;
constexpr std::int32_t xzOffset = 2499;
constexpr std::int32_t ySpan = 100;
constexpr std::int32_t yOffset = 49;

// Reads one integer reply into target, but only if it can be read: the target keeps its preset
// value otherwise.
void readReply(Console& console, std::int32_t& target) {
    console.flush(); // the prompt must be visible while the program waits
    if (const std::optional<std::int32_t> reply = console.readInteger()) {
        target = *reply;
    }
}

// Plain decimal: a minus sign for a negative value, no plus sign, no leading zeros.
void writeCoordinate(Console& console, std::int32_t value) {
    std::array<char, sizeof "-2147483648"> digits{};
    const std::to_chars_result written =
        std::to_chars(digits.data(), digits.data() + digits.size(), value);
    console.write({digits.data(), static_cast<std::size_t>(written.ptr - digits.data())});
}

} // namespace

void readCoordinates(Coordinates& coordinates, Console& console) {
    console.write("Enter x:\n");
    readReply(console, coordinates.x);
    console.write("Enter y:\n");
    readReply(console, coordinates.y);
    console.write("Enter z:\n");
    readReply(console, coordinates.z);
}

void selectRandomCoordinates(Coordinates& coordinates, Console& console, Clock clock) {
    console.write("Selecting...\n");
    seedGenerator(clock());
    coordinates.x = drawFromGenerator() % xzSpan - xzOffset;
    coordinates.y = drawFromGenerator() % ySpan - yOffset;
    coordinates.z = drawFromGenerator() % xzSpan - xzOffset;
}

int runScanDialogue(Console& console, Clock clock, Pause pause) {
    ignoreBrokenPipe();
    console.write("QX: Vantorel\nOmrel V\n 1:Random Planet\n 2:Co-ordinates\n");
    MenuChoice choice = randomPlanetChoice;
    readReply(console, choice);

    Coordinates coordinates;
    if (choice == typedCoordinatesChoice) {
        readCoordinates(coordinates, console);
    }
    if (choice == randomPlanetChoice) {
        selectRandomCoordinates(coordinates, console, clock);
    }

    seedFromCoordinates(coordinates);
    console.write("Scanning for planets in system.\n...\nPlanet found!\nThe planet at ");
    writeCoordinate(console, coordinates.x);
    console.write(":");
    writeCoordinate(console, coordinates.y);
    console.write(":");
    writeCoordinate(console, coordinates.z);
    console.write(" is unnamed.\nKnown planet data:\n");
    writeDescription(rollTraits(coordinates), console);
    console.write("\n\n");
    console.flush(); // the whole report is on screen before the pause
    pause();
    return 0;
}

} // namespace scanner
