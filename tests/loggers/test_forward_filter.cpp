// The PostFIR smoothing of a read-out: against the filter written plainly
// from its definition, on a step, on the last rows (which read the last row
// for rows beyond the end), and only over the channels asked for.
#include "loggers/ForwardFilter.h"
#include "loggers/cReadOut.h"
#include "loggers/thermo/ThermoRecording.h"
#include "loggers/wd/WDRecording.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

namespace {

// value(j) := Σ taps[i] · value(min(j + i, last)), j rising, in place.
std::vector<double> ByDefinition(std::vector<double> values, const ForwardFilterCoefficients& h) {
    const std::size_t last = values.size() - 1;
    for (std::size_t j = 0; j < values.size(); ++j) {
        double sum = 0;
        for (std::size_t i = 0; i < ForwardFilterTaps; ++i)
            sum += h[i] * values[std::min(j + i, last)];
        values[j] = sum;
    }
    return values;
}

std::vector<double> Smoothed(std::vector<double> values, const ForwardFilterCoefficients& h) {
    SmoothForward(values, h);
    return values;
}

} // namespace

TEST(ForwardFilter, CoefficientsAreSymmetricAndSumToOne) {
    for (const ForwardFilterCoefficients* h : {&thermo::SmoothingTaps, &wd::SmoothingTaps}) {
        EXPECT_NEAR(std::accumulate(h->begin(), h->end(), 0.0), 1.0, 2e-8);
        for (std::size_t i = 0; i < ForwardFilterTaps; ++i)
            EXPECT_EQ((*h)[i], (*h)[ForwardFilterTaps - 1 - i]);
    }
}

TEST(ForwardFilter, StepLooksForwardAndTheLastRowsHoldTheLastValue) {
    // 0 for rows 0..29, 1 from row 30 on: row j sees the step once j + 14
    // reaches it, and the rows from 30 on read only ones.
    std::vector<double> step(60, 0.0);
    std::fill(step.begin() + 30, step.end(), 1.0);
    const std::vector<double> out = Smoothed(step, thermo::SmoothingTaps);
    for (std::size_t j = 0; j <= 15; ++j)
        EXPECT_EQ(out[j], 0.0) << j;
    // Row 16 reads the step only at its last tap.
    EXPECT_NEAR(out[16], thermo::SmoothingTaps[14], 1e-15);
    // Row 23 reads the step from its 8th tap on: the upper half of the taps.
    double upper = 0;
    for (std::size_t i = 7; i < ForwardFilterTaps; ++i)
        upper += thermo::SmoothingTaps[i];
    EXPECT_NEAR(out[23], upper, 1e-15);
    for (std::size_t j = 30; j < step.size(); ++j)
        EXPECT_NEAR(out[j], 1.0, 2e-8) << j;
    EXPECT_EQ(out, ByDefinition(step, thermo::SmoothingTaps));
}

TEST(ForwardFilter, MatchesTheDefinitionForEveryLengthAroundTheTapsAndTheBlocks) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> value(-300.0, 1300.0);
    for (std::size_t rows : {1u, 2u, 14u, 15u, 16u, 100u, 2047u, 2062u, 2063u, 5000u}) {
        std::vector<double> values(rows);
        for (double& v : values)
            v = value(random);
        const std::vector<double> expected = ByDefinition(values, wd::SmoothingTaps);
        const std::vector<double> out = Smoothed(values, wd::SmoothingTaps);
        ASSERT_EQ(out.size(), rows);
        for (std::size_t j = 0; j < rows; ++j)
            ASSERT_NEAR(out[j], expected[j], 1e-9 * std::abs(expected[j]) + 1e-12)
                << rows << " rows, row " << j;
    }
}

TEST(ForwardFilter, OnlyTheChannelsAskedForThatHoldValues) {
    cReadOut rows;
    rows.Resize(20);
    for (std::size_t r = 0; r < 20; ++r) {
        rows.SetValue(0, r, r < 10 ? 0.0 : 10.0);
        rows.SetValue(7, r, r < 10 ? 0.0 : 10.0);
    }
    SmoothForward(rows, 0, 4, thermo::SmoothingTaps);
    EXPECT_NE(rows.Value(0, 5), 0.0);
    EXPECT_EQ(rows.Value(7, 5), 0.0);
    EXPECT_EQ(rows.Channels(), (std::vector<int>{0, 7}));
}
