/*
 * Checks the colour ramp at the first and last entry of each segment, from 0 to 767, and how a
 * value within a min..max range picks its entry, including NaN, infinities and empty or reversed
 * ranges.
 */
#include "views/ColourRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Rgb {
    int r, g, b;
};

// Red is in the low byte, then green, then blue: 0x001E01F0 splits into 240, 1, 30.
Rgb Split(ColourRef c) {
    return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
}

TEST(ColourRamp, SegmentEndsAreTheDocumentedColours) {
    const auto& ramp = ColourRamp();
    const struct {
        int index;
        Rgb rgb;
    } cases[] = {
        {0, {30, 0, 240}},   {191, {30, 63, 240}},  {192, {30, 48, 192}},  {383, {30, 239, 1}},
        {384, {0, 240, 30}}, {575, {191, 240, 30}}, {576, {240, 192, 30}}, {767, {240, 1, 30}},
    };
    for (const auto& c : cases) {
        const Rgb got = Split(ramp[size_t(c.index)]);
        EXPECT_EQ(got.r, c.rgb.r) << c.index;
        EXPECT_EQ(got.g, c.rgb.g) << c.index;
        EXPECT_EQ(got.b, c.rgb.b) << c.index;
    }
    // Red in the low byte, as documents store colours.
    EXPECT_EQ(ramp[767], 0x001E01F0u);
}

TEST(ColourRamp, ValueColourPicksTheEntryOfTheValue) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The cases fit scaling to 768 entries and clamping: 50 of 0..100 gives 384, 99.99 gives
    // 767.92, cut to 767, and 120 gives 767; NaN, values below the range and reversed ranges give
    // 0.
    const struct {
        double value, min, max;
        int index;
    } cases[] = {
        {0, 0, 100, 0},  {50, 0, 100, 384},    {100, 0, 100, 767},          {120, 0, 100, 767},
        {-5, 0, 100, 0}, {nan, 0, 100, 0},     {inf, 0, 100, 767},          {-inf, 0, 100, 0},
        {7, 7, 7, 0},    {8, 7, 7, 0}, // empty range: always entry 0
        {5, 10, 0, 0},   {99.99, 0, 100, 767}, {1e300, -1e300, 1e300, 767},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueColourIndex(c.value, c.min, c.max), c.index)
            << c.value << " in " << c.min << ".." << c.max;
        EXPECT_EQ(ValueColour(c.value, c.min, c.max), ColourRamp()[size_t(c.index)]);
    }
}

} // namespace
