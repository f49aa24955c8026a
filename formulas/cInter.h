// A calibration curve: up to 16 support points (x, y) of a sensor turned
// into a correction y = f(x). The curve is a polyline, a monotone cubic
// spline (Fritsch-Carlson tangents), their mean, a constant offset, a
// constant factor, or gain and offset from two points. Outside the points it
// continues with slope 1 for 20 units and then runs to identity anchors at
// -300 and 2000; beyond the anchors values pass through unchanged.
#pragma once

class cInter {
public:
    static constexpr int MaxPoints = 16;
    static constexpr int MaxNodes = MaxPoints + 4;

    // Curve kinds of SetPoints / GetValue. Any other mode value means Mean.
    enum Mode {
        ModeNone = 0,
        ModePolyline = 1,
        ModeSpline = 2,
        ModeMean = 3,
        ModeOffset = 4,
        ModeFactor = 5,
    };
    // Curve kinds of SetPoints2 / GetValue2. Any other value means none.
    enum Mode2 {
        Mode2None = 0,
        Mode2GainOffset = 1,
        Mode2Polyline = 2,
        Mode2Spline = 3,
    };

    // A new curve maps every value to itself.
    cInter() = default;

    // Loads n points (y values first) for GetValue. Returns false and leaves
    // the curve unchanged unless 1 <= n <= MaxPoints and both arrays are
    // given. Modes above 3 keep only the first two points.
    bool SetPoints(const double* y, const double* x, int n, int mode);
    double GetValue(double x) const;

    // Loads n points for GetValue2; mode 1 keeps only the first two points.
    bool SetPoints2(const double* y, const double* x, int n, int mode);
    // Value of the curve of the given mode (the stored mode is not used).
    double GetValue2(int mode, double x) const;

    int Mode() const { return mode_; }
    int Count() const { return count_; }

private:
    void CopyFirstTwoPoints(const double* y, const double* x, int n);
    void BuildCurve(const double* y, const double* x, int n);
    bool AllValuesZero(const double* y, int n) const;
    void PlaceNodes(const double* y, const double* x, int n);
    void SortNodes();
    void SetOuterSupportNodes(int n);
    void ComputeTangents();
    void ComputeSlopes();
    int FindInterval(double x) const;
    double PolylineValue(double x) const;
    double SplineValue(double x) const;
    double OffsetValue(double x) const;
    double FactorValue(double x) const;
    double GainOffsetValue(double x) const;

    double y_[MaxNodes] = {};
    double x_[MaxNodes] = {};
    double yTangent_[MaxNodes] = {};
    double xTangent_[MaxNodes] = {};
    double secant_[MaxNodes] = {};
    double tangent_[MaxNodes] = {};
    double slope_[MaxNodes] = {};
    int count_ = 0;
    int mode_ = ModeNone;
};
