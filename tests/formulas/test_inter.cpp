// Calibration curves: set-up checks, all evaluation modes, the extensions
// beyond the points and the identity anchors.
#include "formulas/cInter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Six points on y = x + 0.5, given as (x, y).
constexpr double LineX[6] = {0, 10, 20, 30, 40, 50};
constexpr double LineY[6] = {0.5, 10.5, 20.5, 30.5, 40.5, 50.5};

cInter Curve(const double* y, const double* x, int n, int mode) {
    cInter curve;
    EXPECT_TRUE(curve.SetPoints(y, x, n, mode));
    return curve;
}

} // namespace

TEST(Inter, NewCurveIsIdentity) {
    const cInter curve;
    for (double x : {-1000.0, 0.0, 25.0, 5000.0}) {
        EXPECT_EQ(curve.GetValue(x), x);
        for (int mode = 0; mode <= 4; ++mode)
            EXPECT_EQ(curve.GetValue2(mode, x), x);
    }
}

TEST(Inter, PolylineWithSlopeOneExtensionAndAnchors) {
    const cInter curve = Curve(LineY, LineX, 6, cInter::ModePolyline);
    EXPECT_EQ(curve.Count(), 10);
    EXPECT_DOUBLE_EQ(curve.GetValue(25), 25.5);
    EXPECT_DOUBLE_EQ(curve.GetValue(0), 0.5);
    EXPECT_DOUBLE_EQ(curve.GetValue(-10), -9.5); // on the slope-1 extension
    EXPECT_DOUBLE_EQ(curve.GetValue(65), 65.5);
    // Between the extension end (70, 70.5) and the anchor (2000, 2000).
    EXPECT_DOUBLE_EQ(curve.GetValue(100), 70.5 + 30.0 * (2000 - 70.5) / (2000 - 70));
    // Between the anchor (-300, -300) and the extension start (-20, -19.5).
    EXPECT_DOUBLE_EQ(curve.GetValue(-160), -300 + 140.0 * (280.5 / 280.0));
    // Beyond the anchors values pass unchanged.
    for (double x : {2000.0, 2500.0, -300.5, -1e6})
        EXPECT_EQ(curve.GetValue(x), x);
}

TEST(Inter, SplineReproducesALineOfSlopeOne) {
    const cInter spline = Curve(LineY, LineX, 6, cInter::ModeSpline);
    const cInter mean = Curve(LineY, LineX, 6, cInter::ModeMean);
    for (double x = 0; x <= 50; x += 0.37) {
        EXPECT_NEAR(spline.GetValue(x), x + 0.5, 1e-12) << x;
        EXPECT_NEAR(mean.GetValue(x), x + 0.5, 1e-12) << x;
    }
    EXPECT_EQ(spline.GetValue(2500), 2500);
    // The same curve through the second set of calls.
    cInter curve2;
    ASSERT_TRUE(curve2.SetPoints2(LineY, LineX, 6, cInter::Mode2Spline));
    EXPECT_NEAR(curve2.GetValue2(cInter::Mode2Spline, 33.3), 33.8, 1e-12);
    EXPECT_NEAR(curve2.GetValue2(cInter::Mode2Polyline, 33.3), 33.8, 1e-12);
    EXPECT_EQ(curve2.GetValue2(7, 33.3), 33.3);
}

TEST(Inter, SplineStaysMonotoneThroughASteepStep) {
    // A sensor curve with a sharp bend: a plain cubic would overshoot.
    const double x[6] = {0, 10, 20, 21, 30, 40};
    const double y[6] = {0, 1, 2, 40, 41, 42};
    const cInter curve = Curve(y, x, 6, cInter::ModeSpline);
    double previous = curve.GetValue(-5);
    for (double v = -5; v <= 60; v += 0.05) {
        const double value = curve.GetValue(v);
        EXPECT_GE(value, previous - 1e-12) << v;
        previous = value;
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(curve.GetValue(x[i]), y[i], 1e-12) << i;
}

TEST(Inter, UnsortedPointsAreSorted) {
    const double x[6] = {50, 10, 40, 0, 30, 20};
    const double y[6] = {50.5, 10.5, 40.5, 0.5, 30.5, 20.5};
    const cInter curve = Curve(y, x, 6, cInter::ModePolyline);
    EXPECT_DOUBLE_EQ(curve.GetValue(25), 25.5);
    EXPECT_DOUBLE_EQ(curve.GetValue(-10), -9.5);
}

TEST(Inter, OffsetFactorAndGain) {
    const double x[2] = {20, 30};
    const double y[2] = {21, 35};
    EXPECT_DOUBLE_EQ(Curve(y, x, 2, cInter::ModeOffset).GetValue(30), 31);
    EXPECT_DOUBLE_EQ(Curve(y, x, 2, cInter::ModeFactor).GetValue(40), 42);
    const double zeroX[1] = {0};
    EXPECT_EQ(Curve(y, zeroX, 1, cInter::ModeFactor).GetValue(40), 40);

    const double gx[2] = {10, 20};
    const double gy[2] = {11, 40};
    cInter gain;
    ASSERT_TRUE(gain.SetPoints2(gy, gx, 2, cInter::Mode2GainOffset));
    EXPECT_DOUBLE_EQ(gain.GetValue2(cInter::Mode2GainOffset, 5), 11); // 5 * 2 + 1
    // x1 = 0 means gain 1; a single point has no second point to read.
    const double zx[2] = {10, 0};
    ASSERT_TRUE(gain.SetPoints2(gy, zx, 2, cInter::Mode2GainOffset));
    EXPECT_DOUBLE_EQ(gain.GetValue2(cInter::Mode2GainOffset, 5), 6);
    ASSERT_TRUE(gain.SetPoints2(gy, gx, 1, cInter::Mode2GainOffset));
    EXPECT_DOUBLE_EQ(gain.GetValue2(cInter::Mode2GainOffset, 5), 6);
    // Unknown modes of the first set of calls mean the mean of both curves.
    EXPECT_DOUBLE_EQ(Curve(LineY, LineX, 6, -1).GetValue(25), 25.5);
}

TEST(Inter, AllZeroValuesMeanNoCalibration) {
    const double zeros[6] = {0, 0, 0, 0, 0, 0};
    cInter curve = Curve(LineY, LineX, 6, cInter::ModePolyline);
    ASSERT_TRUE(curve.SetPoints(zeros, LineX, 6, cInter::ModePolyline));
    EXPECT_EQ(curve.Mode(), cInter::ModeNone);
    EXPECT_EQ(curve.GetValue(25), 25);

    // The second set of calls passes the mode with each evaluation: no stale
    // curve may remain behind the all-zero calibration.
    cInter curve2;
    ASSERT_TRUE(curve2.SetPoints2(LineY, LineX, 6, cInter::Mode2Polyline));
    ASSERT_TRUE(curve2.SetPoints2(zeros, LineX, 6, cInter::Mode2Polyline));
    for (int mode = 0; mode <= 3; ++mode)
        EXPECT_EQ(curve2.GetValue2(mode, 25), 25) << mode;

    // Every value below the limit counts as zero; one value at the limit does not.
    const double nearZero[6] = {0.000009, -0.000009, 0, 0.000005, -0.000001, 0};
    EXPECT_EQ(Curve(nearZero, LineX, 6, cInter::ModeSpline).Mode(), cInter::ModeNone);
    const double oneAtLimit[6] = {0, 0, 0, 0, 0, 0.00001};
    EXPECT_EQ(Curve(oneAtLimit, LineX, 6, cInter::ModeSpline).Mode(), cInter::ModeSpline);
    // A shorter table checks only its own values.
    const double shortY[3] = {0, 0, 0};
    EXPECT_EQ(Curve(shortY, LineX, 3, cInter::ModePolyline).Mode(), cInter::ModeNone);
    const double shortX[2] = {10, 20};
    const double shortZ[2] = {0, 5};
    EXPECT_EQ(Curve(shortZ, shortX, 2, cInter::ModePolyline).Mode(), cInter::ModePolyline);
}

// A calibration around the freezing point whose corrected values sum to zero
// is a real calibration and is applied in every mode.
TEST(Inter, SymmetricCalibrationIsApplied) {
    const double rawX[6] = {-10.5, -5.4, -0.3, 0.2, 4.9, 10.2};
    const double trueY[6] = {-10, -5, 0, 0, 5, 10};
    const double gain = -5 / -5.4; // second point
    struct Case {
        const char* name;
        bool secondCall; // SetPoints2 / GetValue2
        int mode;
        double x;
        double expected;
    } const cases[] = {
        {"polyline", false, cInter::ModePolyline, 2.55, 2.5},
        {"spline at a node", false, cInter::ModeSpline, 4.9, 5},
        {"mean at a node", false, cInter::ModeMean, -5.4, -5},
        {"offset of the first point", false, cInter::ModeOffset, 20, 20.5},
        {"factor of the first point", false, cInter::ModeFactor, 21, 20},
        {"gain and offset", true, cInter::Mode2GainOffset, 20, 20 * gain + 0.5},
        {"second-call polyline", true, cInter::Mode2Polyline, 2.55, 2.5},
        {"second-call spline at a node", true, cInter::Mode2Spline, 10.2, 10},
    };
    for (const Case& c : cases) {
        cInter curve;
        if (c.secondCall) {
            ASSERT_TRUE(curve.SetPoints2(trueY, rawX, 6, c.mode)) << c.name;
            EXPECT_NEAR(curve.GetValue2(c.mode, c.x), c.expected, 1e-12) << c.name;
        } else {
            ASSERT_TRUE(curve.SetPoints(trueY, rawX, 6, c.mode)) << c.name;
            EXPECT_EQ(curve.Mode(), c.mode) << c.name;
            EXPECT_NEAR(curve.GetValue(c.x), c.expected, 1e-12) << c.name;
        }
    }
}

TEST(Inter, InvalidSetUpLeavesTheCurveUnchanged) {
    cInter curve = Curve(LineY, LineX, 6, cInter::ModePolyline);
    double manyX[17], manyY[17];
    for (int i = 0; i < 17; ++i) {
        manyX[i] = i;
        manyY[i] = 2.0 * i;
    }
    EXPECT_FALSE(curve.SetPoints(manyY, manyX, 17, cInter::ModeSpline));
    EXPECT_FALSE(curve.SetPoints(manyY, manyX, 0, cInter::ModeSpline));
    EXPECT_FALSE(curve.SetPoints(nullptr, manyX, 6, cInter::ModeSpline));
    EXPECT_FALSE(curve.SetPoints2(manyY, nullptr, 6, cInter::Mode2Spline));
    EXPECT_FALSE(curve.SetPoints2(manyY, manyX, -3, cInter::Mode2Spline));
    EXPECT_EQ(curve.Mode(), cInter::ModePolyline);
    EXPECT_DOUBLE_EQ(curve.GetValue(25), 25.5);

    // Sixteen points are the most a curve takes.
    EXPECT_TRUE(curve.SetPoints(manyY, manyX, 16, cInter::ModePolyline));
    EXPECT_EQ(curve.Count(), cInter::MaxNodes);
    EXPECT_DOUBLE_EQ(curve.GetValue(7.5), 15);
}
