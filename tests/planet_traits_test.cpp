// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#include "planet_traits.hpp"
#include "platform.hpp"
#include "record_comparison.hpp"
#include "stream_console.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using scanner::Coordinates;
using scanner::PlanetTraits;

// Builds a console over an empty input stream and a string output stream, so the sentences that
// writeDescription writes come back as one string; nothing is ever read from the input.
std::string describe(const PlanetTraits& traits) {
    std::istringstream in;
    std::ostringstream out;
    scanner::StreamConsole console(in, out);
    scanner::writeDescription(traits, console);
    return out.str();
}

// Seeding must come before rolling: rollTraits draws from the shared generator, so without the
// seed it would continue from whatever state an earlier test left.
PlanetTraits planetAt(const Coordinates& coordinates) {
    scanner::seedFromCoordinates(coordinates);
    return scanner::rollTraits(coordinates);
}

std::string describePlanetAt(const Coordinates& coordinates) {
    return describe(planetAt(coordinates));
}

// Every band edge of every table: each value is given to all three traits at once, so each row
// checks one sentence per table, and that the three are written back to back.
TEST(Description, EachValueSelectsItsBandInEveryTable) {
    // One value fills all three traits, so a row names the sentence expected from each table for
    // that value.
    struct Case {
        std::int32_t value;
        const char* habitability;
        const char* mineralWealth;
        const char* surface;
    };
    const char* const toxic = "The planet is horribly toxic, ";
    const char* const barren = "The planet is barren with very little potable water, ";
    const char* const habitable = "The planet is habitable with only simple support, ";
    const char* const uncomfortable = "The planet is uncomfortable but habitable to humans, ";
    const char* const earthlike = "The planet is earthlike and lovely,";
    const char* const devoid = "and almost completely devoid of rare minerals.";
    const char* const modest = "with modest amounts of minerals.";
    const char* const average = "of average mineral wealth.";
    const char* const plentiful = "with plentiful resources.";
    const char* const vast =
        "but colonists may be more interested in the vast mineral wealth instead.";
    const char* const craters = "The dominant features of the surface are the large craters.";
    const char* const continent = "There is only one large continent.";
    const char* const plains = "The planet is mostly plains with many small, isolated lowlands.";
    const char* const plates = "There are several techtonic plates and continents";
    const char* const seas = "The planet is covered in seas, with little land.";
    // Rows come in pairs on either side of a band edge; for example, 14 and 15 keep the toxic and
    // craters sentences while the mineral sentence moves from devoid to modest, and 34 to 35 moves
    // only habitability, from toxic to barren.
    const Case cases[] = {
        {1, toxic, devoid, craters},        {14, toxic, devoid, craters},
        {15, toxic, modest, craters},       {19, toxic, modest, craters},
        {20, toxic, modest, continent},     {34, toxic, modest, continent},
        {35, barren, modest, continent},    {39, barren, modest, continent},
        {40, barren, average, plains},      {59, barren, average, plains},
        {60, barren, plentiful, plates},    {64, barren, plentiful, plates},
        {65, habitable, plentiful, plates}, {79, habitable, plentiful, plates},
        {80, habitable, plentiful, seas},   {84, habitable, plentiful, seas},
        {85, uncomfortable, vast, seas},    {94, uncomfortable, vast, seas},
        {95, earthlike, vast, seas},        {100, earthlike, vast, seas},
    };
    for (const Case& c : cases) {
        // The braces build PlanetTraits in the order habitability, mineral wealth, surface, and
        // the expected text joins the three sentences with no separator of its own, so any space
        // comes from the sentences themselves.
        EXPECT_EQ(describe({c.value, c.value, c.value}),
                  std::string(c.habitability) + c.mineralWealth + c.surface)
            << "value " << c.value;
    }
}

// The traits depend on the wrapped coordinate sum alone, except at 0:0:0; the values are those
// of the reference draws (seed 14: 84, 27125, 9192; seed 0: 38, 7719, 21238; seed 2^32-1: 35,
// 29739, 3374), each taken % 100 + 1. The page's suite checks the same planets. Each case runs
// twice to show that a reseed repeats it.
TEST(Traits, FollowFromTheWrappedCoordinateSum) {
    struct Case {
        Coordinates coordinates;
        PlanetTraits traits;
    };
    // Each recorded entry is a pair of coordinates and the traits that the reseed at those
    // coordinates must produce.
    const Case cases[] = {
#include "recorded_planets.inc"
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            // Comparing and printing whole records relies on the operator== and operator<< from
            // record_comparison.hpp.
            EXPECT_EQ(planetAt(c.coordinates), c.traits) << "at " << c.coordinates;
        }
    }
}

// Each trait value stands in one band of its trait's table, with the band's edges.
TEST(Traits, ArePlacedInTheirBands) {
    using scanner::Trait;
    struct Case {
        Trait trait;
        std::int32_t value;
        scanner::BandPlace place;
    };
    // A BandPlace is given as band index, lowest value, highest value; for example, habitability
    // 35 falls in band 1, which spans 35 to 64.
    const Case cases[] = {
        {Trait::habitability, 1, {0, 1, 34}},     {Trait::habitability, 34, {0, 1, 34}},
        {Trait::habitability, 35, {1, 35, 64}},   {Trait::habitability, 94, {3, 85, 94}},
        {Trait::habitability, 95, {4, 95, 100}},  {Trait::habitability, 100, {4, 95, 100}},
        {Trait::mineralWealth, 14, {0, 1, 14}},   {Trait::mineralWealth, 15, {1, 15, 39}},
        {Trait::mineralWealth, 59, {2, 40, 59}},  {Trait::mineralWealth, 60, {3, 60, 84}},
        {Trait::mineralWealth, 85, {4, 85, 100}}, {Trait::surface, 19, {0, 1, 19}},
        {Trait::surface, 20, {1, 20, 39}},        {Trait::surface, 40, {2, 40, 59}},
        {Trait::surface, 79, {3, 60, 79}},        {Trait::surface, 80, {4, 80, 100}},
    };
    for (const Case& c : cases) {
        // The fields are checked one by one, which also shows which part of the place differs when
        // a case fails.
        const scanner::BandPlace place = scanner::placeInBands(c.trait, c.value);
        EXPECT_EQ(place.band, c.place.band) << c.value;
        EXPECT_EQ(place.lowest, c.place.lowest) << c.value;
        EXPECT_EQ(place.highest, c.place.highest) << c.value;
    }
}

// 2147483647 + 1 + 0 wraps to the seed 2147483648, which -2147483648:0:0 gives too.
TEST(Traits, SumBeyondTheLargestIntegerGivesTheSameSeedAsItsWrappedValue) {
    // 1+2+3, 3+2+1 and 6+0+0 all sum to 6, so only the sum decides the planet, whatever the order
    // or split of the coordinates.
    EXPECT_EQ(planetAt({2147483647, 1, 0}), planetAt({-2147483647 - 1, 0, 0}));
    EXPECT_EQ(planetAt({1, 2, 3}), planetAt({3, 2, 1}));
    EXPECT_EQ(planetAt({1, 2, 3}), planetAt({6, 0, 0}));
}

// The origin planet replaces what was drawn, but the three draws still happen.
TEST(Traits, OriginDrawsThreeValuesAndThenReplacesThem) {
    // This reproduces the sequence for seed 0 by hand: three draws are discarded and the fourth is
    // kept for the comparison below.
    scanner::seedGenerator(0);
    for (int draw = 0; draw < 3; ++draw) {
        static_cast<void>(scanner::drawFromGenerator());
    }
    const std::int32_t fourthDrawOfSeedZero = scanner::drawFromGenerator();

    // The check that follows holds only if seeding at 0:0:0 gives the same sequence as seed 0 and
    // the origin planet still consumes exactly three draws before its fixed traits replace them.
    EXPECT_EQ(planetAt({0, 0, 0}), scanner::originTraits);
    EXPECT_EQ(scanner::drawFromGenerator(), fourthDrawOfSeedZero);
}

TEST(Description, OfTheOriginPlanetIsFixed) {
    EXPECT_EQ(describePlanetAt({0, 0, 0}), "The planet is earthlike and lovely,"
                                           "with modest amounts of minerals."
                                           "There are several techtonic plates and continents");
    // 95 falls in the earthlike band (95 to 100), 30 in modest (15 to 39) and 70 in plates (60 to
    // 79), so these traits give the same text as the origin planet.
    EXPECT_EQ(describe({95, 30, 70}), describePlanetAt({0, 0, 0}));
}

// Recorded planets: people share coordinates, so none of these may ever change.
TEST(Description, GoldenPlanetsStayWhereTheyAre) {
    struct Case {
        Coordinates coordinates;
        const char* description;
    };
    // The cases cover the random-mode corners 2500:50:2500 and -2499:-49:-2499 next to ordinary,
    // negative and mixed coordinates.
    const Case cases[] = {
        {{10, -3, 7},
         "The planet is uncomfortable but habitable to humans, with modest amounts of minerals."
         "The planet is covered in seas, with little land."},
        {{5, -5, 0},
         "The planet is barren with very little potable water, with modest amounts of minerals."
         "There is only one large continent."},
        {{5, 0, 0},
         "The planet is barren with very little potable water, but colonists may be more "
         "interested in the vast mineral wealth instead."
         "The planet is mostly plains with many small, isolated lowlands."},
        {{-1, 0, 0},
         "The planet is barren with very little potable water, of average mineral wealth."
         "There are several techtonic plates and continents"},
        {{2500, 50, 2500},
         "The planet is horribly toxic, with plentiful resources."
         "The dominant features of the surface are the large craters."},
        {{-2499, -49, -2499},
         "The planet is horribly toxic, with modest amounts of minerals."
         "There is only one large continent."},
        {{123, -45, 678},
         "The planet is horribly toxic, of average mineral wealth."
         "There is only one large continent."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describePlanetAt(c.coordinates), c.description) << "at " << c.coordinates;
    }
}

} // namespace
