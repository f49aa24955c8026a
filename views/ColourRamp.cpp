#include "views/ColourRamp.h"

namespace {

std::array<ColourRef, ColourRampSize> BuildRamp() {
    std::array<ColourRef, ColourRampSize> ramp{};
    constexpr int n = ColourRampSegment;
    for (int i = 0; i < n; ++i) {
        ramp[i] = MakeColourRef(30, i / 3, 240);           // blue
        ramp[n + i] = MakeColourRef(30, 48 + i, 192 - i);  // to green
        ramp[2 * n + i] = MakeColourRef(i, 240, 30);       // to yellow
        ramp[3 * n + i] = MakeColourRef(240, 192 - i, 30); // to red
    }
    return ramp;
}

} // namespace

const std::array<ColourRef, ColourRampSize>& ColourRamp() {
    static const std::array<ColourRef, ColourRampSize> ramp = BuildRamp();
    return ramp;
}

int ValueColourIndex(double value, double minimum, double maximum) {
    const double step = (maximum - minimum) / ColourRampSize;
    const double offset = value - minimum;
    if (step == 0.0 || !(offset >= 0.0))
        return 0;
    // Clamp in floating point first: an infinite or huge quotient must not
    // reach the integer conversion.
    const double index = offset / step;
    if (!(index >= 0.0))
        return 0;
    if (index >= ColourRampSize - 1)
        return ColourRampSize - 1;
    return int(index);
}

ColourRef ValueColour(double value, double minimum, double maximum) {
    return ColourRamp()[ValueColourIndex(value, minimum, maximum)];
}
