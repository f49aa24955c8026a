// The smoothing a read-out may get before its rows go into the document
// (the PostFIR setting of the Thermo and WD pages): a 15-tap filter that
// looks forward from each row, taking the last row's value for rows beyond
// the end. Row j in rising order becomes
//     Σ (i = 0 … 14) taps[i] · value(min(j + i, last row)),
// written back at j. A row is rewritten only after every later row it reads,
// so the result equals the filter of the unsmoothed values.
#pragma once

#include <array>
#include <cstddef>
#include <span>

class cReadOut;

constexpr std::size_t ForwardFilterTaps = 15;
using ForwardFilterCoefficients = std::array<double, ForwardFilterTaps>;

// Smooths one column in place.
void SmoothForward(std::span<double> values, const ForwardFilterCoefficients& taps);

// Smooths the read-out's channels firstChannel … lastChannel that hold
// values; channels without any value stay without.
void SmoothForward(cReadOut& rows, int firstChannel, int lastChannel,
                   const ForwardFilterCoefficients& taps);
