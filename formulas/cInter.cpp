#include "formulas/cInter.h"

#include <cmath>

namespace {

// Identity anchors at both ends of every curve.
constexpr double LowAnchor = -300.0;
constexpr double HighAnchor = 2000.0;
// The curve continues with slope 1 this far beyond the first and last point;
// the tangent copy only one unit.
constexpr double CurveExtension = 20.0;
constexpr double TangentExtension = 1.0;
// Number of leading y values checked by the all-zero test, and the magnitude
// below which each of them counts as zero.
constexpr int ZeroTestPoints = 6;
constexpr double ZeroTestLimit = 0.00001;
// Secants flatter than this give flat tangents on both ends.
constexpr double FlatSecant = 0.000001;
// Fritsch-Carlson limit of a^2 + b^2 for monotonicity (radius 3).
constexpr double MonotoneRadius = 3.0;

double Slope(double y0, double x0, double y1, double x1) {
    const double dx = x1 - x0;
    return dx != 0.0 ? (y1 - y0) / dx : 0.0;
}

} // namespace

bool cInter::SetPoints(const double* y, const double* x, int n, int mode) {
    if (n < 1 || n > MaxPoints || y == nullptr || x == nullptr)
        return false;
    mode_ = mode;
    if (mode > ModeMean)
        CopyFirstTwoPoints(y, x, n);
    else
        BuildCurve(y, x, n);
    return true;
}

bool cInter::SetPoints2(const double* y, const double* x, int n, int mode) {
    if (n < 1 || n > MaxPoints || y == nullptr || x == nullptr)
        return false;
    mode_ = mode;
    if (mode == Mode2GainOffset)
        CopyFirstTwoPoints(y, x, n);
    else
        BuildCurve(y, x, n);
    return true;
}

double cInter::GetValue(double x) const {
    switch (mode_) {
    case ModeNone:
        return x;
    case ModePolyline:
        return PolylineValue(x);
    case ModeSpline:
        return SplineValue(x);
    case ModeOffset:
        return OffsetValue(x);
    case ModeFactor:
        return FactorValue(x);
    default:
        return (SplineValue(x) + PolylineValue(x)) / 2.0;
    }
}

double cInter::GetValue2(int mode, double x) const {
    switch (mode) {
    case Mode2GainOffset:
        return GainOffsetValue(x);
    case Mode2Polyline:
        return PolylineValue(x);
    case Mode2Spline:
        return SplineValue(x);
    default:
        return x;
    }
}

// Only the first point is used by offset and factor, the first two by gain
// and offset. With a single point the second node becomes (0, 0), which
// means a gain of 1.
void cInter::CopyFirstTwoPoints(const double* y, const double* x, int n) {
    y_[0] = y[0];
    x_[0] = x[0];
    y_[1] = n > 1 ? y[1] : 0.0;
    x_[1] = n > 1 ? x[1] : 0.0;
}

void cInter::BuildCurve(const double* y, const double* x, int n) {
    if (AllValuesZero(y, n)) {
        // No calibration: every evaluation, of either kind, is the identity.
        *this = cInter();
        return;
    }
    PlaceNodes(y, x, n);
    if (n > 1)
        SortNodes();
    for (int i = 0; i < count_; ++i) {
        yTangent_[i] = y_[i];
        xTangent_[i] = x_[i];
    }
    SetOuterSupportNodes(n);
    ComputeTangents();
    ComputeSlopes();
}

// A calibration whose values are all zero means no calibration. Each value is
// checked on its own: a real calibration around the freezing point (-10, -5,
// 0, 0, 5, 10) sums to zero and must still be applied.
bool cInter::AllValuesZero(const double* y, int n) const {
    const int checked = n < ZeroTestPoints ? n : ZeroTestPoints;
    for (int i = 0; i < checked; ++i) {
        if (!(std::fabs(y[i]) < ZeroTestLimit))
            return false;
    }
    return true;
}

void cInter::PlaceNodes(const double* y, const double* x, int n) {
    count_ = n + 4;
    x_[0] = y_[0] = LowAnchor;
    x_[1] = y_[1] = LowAnchor;
    for (int i = 0; i < n; ++i) {
        y_[i + 2] = y[i];
        x_[i + 2] = x[i];
    }
    x_[n + 2] = y_[n + 2] = HighAnchor;
    x_[n + 3] = y_[n + 3] = HighAnchor;
}

// Insertion sort by x that keeps the order of equal x; y moves with its x.
void cInter::SortNodes() {
    for (int i = 1; i < count_; ++i) {
        const double x = x_[i];
        const double y = y_[i];
        int j = i - 1;
        while (j >= 0 && x_[j] > x) {
            x_[j + 1] = x_[j];
            y_[j + 1] = y_[j];
            --j;
        }
        x_[j + 1] = x;
        y_[j + 1] = y;
    }
}

void cInter::SetOuterSupportNodes(int n) {
    const int first = 2;
    const int last = n + 1;
    x_[first - 1] = x_[first] - CurveExtension;
    y_[first - 1] = y_[first] - CurveExtension;
    x_[last + 1] = x_[last] + CurveExtension;
    y_[last + 1] = y_[last] + CurveExtension;
    xTangent_[first - 1] = xTangent_[first] - TangentExtension;
    yTangent_[first - 1] = yTangent_[first] - TangentExtension;
    xTangent_[last + 1] = xTangent_[last] + TangentExtension;
    yTangent_[last + 1] = yTangent_[last] + TangentExtension;
}

// Fritsch-Carlson tangents on the tangent copy of the nodes.
void cInter::ComputeTangents() {
    const double* yt = yTangent_;
    const double* xt = xTangent_;
    for (int i = 1; i < count_ - 1; ++i) {
        const double dxLeft = xt[i] - xt[i - 1];
        const double dxRight = xt[i + 1] - xt[i];
        if (dxLeft != 0.0 && dxRight != 0.0)
            tangent_[i] =
                0.5 * ((yt[i] - yt[i - 1]) / dxLeft) + 0.5 * ((yt[i + 1] - yt[i]) / dxRight);
        else
            tangent_[i] = 0.0;
    }
    tangent_[0] = Slope(yt[0], xt[0], yt[1], xt[1]);
    tangent_[count_ - 1] = Slope(yt[count_ - 2], xt[count_ - 2], yt[count_ - 1], xt[count_ - 1]);
    for (int i = 0; i < count_ - 1; ++i)
        secant_[i] = Slope(yt[i], xt[i], yt[i + 1], xt[i + 1]);
    for (int i = 0; i < count_ - 1; ++i) {
        if (std::fabs(secant_[i]) < FlatSecant) {
            tangent_[i] = 0.0;
            tangent_[i + 1] = 0.0;
            continue;
        }
        const double a = tangent_[i] / secant_[i];
        const double b = tangent_[i + 1] / secant_[i];
        const double radius2 = a * a + b * b;
        if (radius2 > MonotoneRadius * MonotoneRadius) {
            const double tau = MonotoneRadius / std::sqrt(radius2);
            tangent_[i] = tau * a * secant_[i];
            tangent_[i + 1] = tau * b * secant_[i];
        }
    }
}

void cInter::ComputeSlopes() {
    for (int i = 0; i < count_ - 1; ++i)
        slope_[i] = Slope(y_[i], x_[i], y_[i + 1], x_[i + 1]);
}

// First interval i with x[i] <= x < x[i+1], or -1.
int cInter::FindInterval(double x) const {
    for (int i = 0; i < count_ - 1; ++i) {
        if (x_[i] <= x && x < x_[i + 1])
            return i;
    }
    return -1;
}

double cInter::PolylineValue(double x) const {
    const int i = FindInterval(x);
    if (i < 0)
        return x;
    return y_[i] + (x - x_[i]) * slope_[i];
}

// Cubic Hermite interpolation between the nodes with the stored tangents.
double cInter::SplineValue(double x) const {
    const int i = FindInterval(x);
    if (i < 0)
        return x;
    const double h = x_[i + 1] - x_[i];
    if (h == 0.0)
        return x;
    const double t = (x - x_[i]) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double h00 = 2.0 * t3 - 3.0 * t2 + 1.0;
    const double h10 = t3 - 2.0 * t2 + t;
    const double h01 = -2.0 * t3 + 3.0 * t2;
    const double h11 = t3 - t2;
    return ((h00 * y_[i] + h10 * h * tangent_[i]) + h01 * y_[i + 1]) + h11 * h * tangent_[i + 1];
}

double cInter::OffsetValue(double x) const {
    return x + (y_[0] - x_[0]);
}

double cInter::FactorValue(double x) const {
    if (x_[0] == 0.0)
        return x;
    return x * y_[0] / x_[0];
}

double cInter::GainOffsetValue(double x) const {
    const double gain = x_[1] != 0.0 ? y_[1] / x_[1] : 1.0;
    return x * gain + (y_[0] - x_[0]);
}
