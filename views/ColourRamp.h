// The colour ramp of the coloured table: 768 steps from blue over green and
// yellow to red, and the lookup that picks a step for a value between an
// item's minimum and maximum.
#pragma once

#include <QColor>

#include <array>
#include <cstdint>

// A colour as documents store it: 0x00BBGGRR, red in the low byte.
using ColourRef = std::uint32_t;

constexpr int ColourRampSize = 768;
constexpr int ColourRampSegment = ColourRampSize / 4;

constexpr ColourRef MakeColourRef(int red, int green, int blue) {
    return ColourRef(red & 0xFF) | (ColourRef(green & 0xFF) << 8) | (ColourRef(blue & 0xFF) << 16);
}

inline QColor ToQColor(ColourRef colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// The 768 ramp entries, built on first use (the program touches it at start).
const std::array<ColourRef, ColourRampSize>& ColourRamp();

// Ramp entry of value within minimum..maximum: entry 0 for an empty or
// inverted range, a value below the minimum or a value that is not a number;
// the maximum and everything above it land on the last entry.
int ValueColourIndex(double value, double minimum, double maximum);
ColourRef ValueColour(double value, double minimum, double maximum);
