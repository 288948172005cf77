// SPDX-License-Identifier: GPL-3.0-or-later
// The scan of one sampled curve and the refinement of what it finds on the curve
// itself: roots (crossings, tangent roots, exact zeros), local extrema, poles and
// the edges of the curve's domain. The samples only say where to look; every
// figure comes from evaluating the curve.
#pragma once
#include <functional>
#include <vector>

// A value of a curve. `tol` is how far from 0 the value may lie and still count as 0
// (the rounding of a difference of two curves); `ok` is false where there is no
// finite value.
struct CurvePoint {
    double v = 0;
    double tol = 0;
    bool ok = false;
};
using PointFunction = std::function<CurvePoint(double x)>;

struct CurveExtremum {
    double x = 0;
    double y = 0;
    bool maximum = false;
    // How far the true point may lie from x: f stays within a few ulps of y over
    // x - dx .. x + dx, so no evaluation in doubles tells the points there apart.
    double dx = 0;
};

// Roots without end near x (x sin(1/x) at 0): the samples between lo and hi cannot
// tell them apart, and sampling ever finer keeps finding more. x is known to dx.
struct CurveAccumulation {
    double x = 0;
    double dx = 0;
    double lo = 0, hi = 0;
};

// Where the curve's domain ends inside the interval: the last point with a value,
// that value, and whether the curve is unbounded towards it (+1 above, -1 below).
struct CurveEdge {
    double x = 0;
    double at = 0;  // the first point beyond, without a value: where the domain ends
    double y = 0;
    int unbounded = 0;
    bool root = false;
};

struct CurvePole {
    double x = 0;
    bool above = false;  // the values grow to +infinity on a side
    bool below = false;  // to -infinity
};

struct CurveFindings {
    std::vector<double> roots;         // increasing, each once
    std::vector<double> tangentRoots;  // those where the curve touches 0 without crossing
    std::vector<std::pair<double, double>> zeroRuns;  // the curve is 0 on the whole stretch
    std::vector<CurveExtremum> extrema;               // increasing x
    std::vector<CurvePole> poles;
    std::vector<CurveEdge> edges;
    std::vector<CurveAccumulation> accumulations;  // nothing of the above lies inside one
    bool undefinedMet = false;                     // some point of the interval has no value
};

// Scans the samples (xs increasing, pts their values) and refines each candidate on f.
CurveFindings ScanCurve(const std::vector<double>& xs, const std::vector<CurvePoint>& pts,
                        const PointFunction& f);
