// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#pragma once

#include "console.hpp"
#include "planet_traits.hpp"
#include "platform.hpp"
#include "stream_console.hpp"

#include <cstdint>

// The program's whole dialogue: menu, coordinates, report, pause. One planet per run.
namespace scanner {

// The reply to the menu: 1 picks a random planet, 2 asks for coordinates, anything else scans
// 0:0:0.
using MenuChoice = std::int32_t;

// Stand-ins for the clock and the pause, so that tests can run the dialogue.
using Clock = std::uint32_t (*)();
using Pause = void (*)();

// Prompts for x, y and z in turn; a reply that can't be read leaves its coordinate as it was.
void readCoordinates(Coordinates& coordinates, Console& console);

// Seeds the generator from the clock and draws x and z in -2499..2500, y in -49..50.
void selectRandomCoordinates(Coordinates& coordinates, Console& console, Clock clock = clockSeed);

// Runs the scan from banner to pause and returns the exit status, which is always 0.
int runScanDialogue(Console& console = standardConsole(), Clock clock = clockSeed,
                    Pause pause = pauseForKeyPress);

} // namespace scanner
