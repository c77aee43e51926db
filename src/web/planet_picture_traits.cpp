// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// What the page's picture of a planet is drawn from, taken from the program itself: the planet's
// traits, drawn as a scan draws them, and where each stands in its trait's bands. The page calls
// these on an instance of its own, never on one that runs the dialogue. Each answer is packed
// into one integer, a byte a number, as the page reads them.

#include "planet_traits.hpp"

#include <cstdint>

#include <emscripten.h>

extern "C" {

// The traits at x:y:z: habitability << 16 | mineral wealth << 8 | surface.
EMSCRIPTEN_KEEPALIVE std::int32_t planetTraits(std::int32_t x, std::int32_t y, std::int32_t z) {
    const scanner::Coordinates coordinates{x, y, z};
    scanner::seedFromCoordinates(coordinates);
    const scanner::PlanetTraits traits = scanner::rollTraits(coordinates);
    return traits.habitability << 16 | traits.mineralWealth << 8 | traits.surface;
}

// The band of a value of a trait (0 habitability, 1 mineral wealth, 2 surface):
// band << 16 | the band's lowest value << 8 | its highest.
EMSCRIPTEN_KEEPALIVE std::int32_t traitBand(std::int32_t trait, std::int32_t value) {
    const scanner::BandPlace place =
        scanner::placeInBands(static_cast<scanner::Trait>(trait), value);
    return place.band << 16 | place.lowest << 8 | place.highest;
}
}
