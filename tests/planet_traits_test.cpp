// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

#include "planet_traits.hpp"
#include "platform.hpp"
#include "record_comparison.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using scanner::Coordinates;
using scanner::PlanetTraits;

std::string describe(const PlanetTraits& traits) {
    std::ostringstream out;
    scanner::writeDescription(traits, out);
    return out.str();
}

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
        EXPECT_EQ(describe({c.value, c.value, c.value}),
                  std::string(c.habitability) + c.mineralWealth + c.surface)
            << "value " << c.value;
    }
}

// The traits depend on the wrapped coordinate sum alone, except at 0:0:0; the values are those
// of the reference draws (seed 14: 84, 27125, 9192; seed 0: 38, 7719, 21238; seed 2^32-1: 35,
// 29739, 3374), each taken % 100 + 1. Each case runs twice to show that a reseed repeats it.
TEST(Traits, FollowFromTheWrappedCoordinateSum) {
    struct Case {
        Coordinates coordinates;
        PlanetTraits traits;
    };
    const PlanetTraits seed14{85, 26, 93};
    const PlanetTraits seed0{39, 20, 39};
    const Case cases[] = {
        {{10, -3, 7}, seed14},
        {{14, 0, 0}, seed14},
        {{0, 14, 0}, seed14},
        {{1, -1, 0}, seed0},
        {{5, -5, 0}, seed0},
        {{-1, 0, 0}, {36, 40, 75}},
        {{-2147483647 - 1, -2147483647 - 1, 0}, seed0},
        {{-2147483647 - 1, -2147483647 - 1, 14}, seed14},
        {{2147483647, 2147483647, 16}, seed14},
        {{0, 0, 0}, scanner::originTraits},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            EXPECT_EQ(planetAt(c.coordinates), c.traits) << "at " << c.coordinates;
        }
    }
}

// 2147483647 + 1 + 0 wraps to the seed 2147483648, which -2147483648:0:0 gives too.
TEST(Traits, SumBeyondTheLargestIntegerGivesTheSameSeedAsItsWrappedValue) {
    EXPECT_EQ(planetAt({2147483647, 1, 0}), planetAt({-2147483647 - 1, 0, 0}));
    EXPECT_EQ(planetAt({1, 2, 3}), planetAt({3, 2, 1}));
    EXPECT_EQ(planetAt({1, 2, 3}), planetAt({6, 0, 0}));
}

// The origin planet replaces what was drawn, but the three draws still happen.
TEST(Traits, OriginDrawsThreeValuesAndThenReplacesThem) {
    scanner::seedGenerator(0);
    for (int draw = 0; draw < 3; ++draw) {
        static_cast<void>(scanner::drawFromGenerator());
    }
    const std::int32_t fourthDrawOfSeedZero = scanner::drawFromGenerator();

    EXPECT_EQ(planetAt({0, 0, 0}), scanner::originTraits);
    EXPECT_EQ(scanner::drawFromGenerator(), fourthDrawOfSeedZero);
}

TEST(Description, OfTheOriginPlanetIsFixed) {
    EXPECT_EQ(describePlanetAt({0, 0, 0}), "The planet is earthlike and lovely,"
                                           "with modest amounts of minerals."
                                           "There are several techtonic plates and continents");
    EXPECT_EQ(describe({95, 30, 70}), describePlanetAt({0, 0, 0}));
}

// Recorded planets: people share coordinates, so none of these may ever change.
TEST(Description, GoldenPlanetsStayWhereTheyAre) {
    struct Case {
        Coordinates coordinates;
        const char* description;
    };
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
