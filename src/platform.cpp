// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#include "platform.hpp"

#include <ctime>

namespace scanner {

namespace {
constexpr std::uint32_t generatorMultiplier = 214013;
constexpr std::uint32_t generatorIncrement = 2531011;
// A draw is bits 16 to 30 of the state.
constexpr unsigned drawShift = 16;
constexpr std::uint32_t drawMask = 0x7FFF;
// Process-wide, like the C runtime's. Until seeded, the generator behaves as if seeded with 1.
std::uint32_t generatorState = 1; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
} // namespace

void seedGenerator(std::uint32_t seed) {
    generatorState = seed;
}

std::int32_t drawFromGenerator() {
    generatorState = generatorState * generatorMultiplier + generatorIncrement;
    return static_cast<std::int32_t>((generatorState >> drawShift) & drawMask);
}

std::uint32_t clockSeed() {
    return static_cast<std::uint32_t>(std::time(nullptr));
}

} // namespace scanner
