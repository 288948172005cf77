// SPDX-License-Identifier: GPL-3.0-or-later
// The integral of a curve over an interval by adaptive Gauss-Kronrod quadrature
// (ALGLIB's autogk), with an estimate of its error.
#pragma once
#include <vector>

#include "analysis/scan.h"

struct IntegralRec {
    double value = 0;
    double error = 0;
    bool ok = false;         // false: a point without a value, or no convergence
    bool undefined = false;  // the quadrature met a point without a value
};

// The interval is cut at `breaks` (the curve's extrema: peaks and kinks), so that
// each piece is one smooth arc for the quadrature. The error estimate compares that
// sum with the sum over each piece cut once more; it is never below the rounding.
IntegralRec Integrate(const PointFunction& f, double a, double b, std::vector<double> breaks);
