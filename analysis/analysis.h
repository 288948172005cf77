// SPDX-License-Identifier: GPL-3.0-or-later
// Interval analysis of the traced function: roots, local extrema, greatest and
// least value, mean value, integral and the intersections with the other curves.
// The stored samples are the first pass; each finding is refined on the curve itself.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "state/graph_records.h"

// Values of a curve at n abscissas into ys; ERROR_VALUE where it has none.
using CurveValues = std::function<void(const double* xs, int n, double* ys)>;
// Proven bounds lo <= f(x) <= hi at x; false where the curve has no such bound
// (no ball form, a File row, a pole).
using CurveBounds = std::function<bool(double x, double* lo, double* hi)>;

struct IntersectionRec {
    double x = 0;
    double y = 0;
    int slot = 0;   // row index of the other curve
    double dx = 0;  // proven half-width of the enclosure of x; 0 when not proven
};

struct CoincidenceRec {
    double from = 0;
    double to = 0;
    int slot = 0;
};

// Roots without end near x, known to dx; the lists hold nothing between lo and hi.
struct AccumulationRec {
    double x = 0;
    double dx = 0;
    double lo = 0, hi = 0;
};

struct AnalysisResultRec {
    double low = 0;   // left end of the analysed interval
    double high = 0;  // right end
    std::vector<double> roots;
    // Proven half-width of an enclosure of each root (same order); 0 where the
    // bounds could not prove a sign change, and the double root stands alone.
    std::vector<double> rootsDx;
    int rootCount = 0;
    std::vector<CurveSample> minima;
    int minimumCount = 0;
    std::vector<CurveSample> maxima;
    int maximumCount = 0;
    double maxValue = 0;
    double minValue = 0;
    double mean = 0;
    double integral = 0;
    bool integralUndefined = false;

    // What the refinement adds to the figures above.
    std::vector<double> tangentRoots;                 // roots where the curve touches 0
    std::vector<std::pair<double, double>> zeroRuns;  // the function is 0 on these stretches
    std::vector<double> poles;
    bool noValue = false;        // no value anywhere on the interval
    bool someUndefined = false;  // no value at some points of the interval
    bool maxUnbounded = false;   // no greatest value: maxValue is +infinity
    bool minUnbounded = false;
    double maxUnboundedAt = 0;  // where the values grow without bound
    double minUnboundedAt = 0;
    // How far the true abscissa of each extremum may lie from its x (same order).
    std::vector<double> maximaDx;
    std::vector<double> minimaDx;
    std::vector<AccumulationRec> accumulations;
    double integralError = 0;        // estimated error of the integral
    bool integralFailed = false;     // defined everywhere, yet the quadrature failed
    bool integralExhausted = false;  // failed since its evaluations ran out
    bool integralDivergent = false;  // not integrable near divergentAt
    double divergentAt = 0;
    std::vector<double> improperAt;  // unbounded or without a value there, yet integrable
    bool meanUndefined = false;
    std::vector<IntersectionRec> intersections;  // increasing x
    int intersectionCount = 0;
    std::vector<CoincidenceRec> coincidences;
    int otherCurveCount = 0;  // curves the intersections were sought with
};

// Analyses the n samples of a curve over the view Xmin..Xmax, refining on `values`.
// n <= 0 gives an empty result whose integral is not defined.
void AnalyzeFunction(const CurveSample* samples, int n, double Xmin, double Xmax,
                     const CurveValues& values, AnalysisResultRec& result,
                     const CurveBounds& bounds = {});

struct OtherCurve {
    int slot = 0;
    CurveValues values;
    CurveBounds bounds;
};

// Where the curve of `samples` and `values` meets each of `others` on its abscissas.
void AnalyzeIntersections(const CurveSample* samples, int n, const CurveValues& values,
                          const std::vector<OtherCurve>& others, AnalysisResultRec& result,
                          const CurveBounds& bounds = {});

// An enclosure [x - dx, x + dx] of the root near x0 proven by a sign change of
// `bounds`, bisected while the bounds decide, to below 1e-9 or `spacing`/2^40;
// dx = 0 when no sign change is proven within `spacing` of x0.
struct RootEnclosure {
    double x = 0;
    double dx = 0;
};
RootEnclosure EncloseRoot(const CurveBounds& bounds, double x0, double spacing);
