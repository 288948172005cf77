// SPDX-License-Identifier: GPL-3.0-or-later
// The integral of a curve over an interval by adaptive Gauss-Kronrod quadrature
// (ALGLIB's autogk), with an estimate of its error. Pieces that end at a point where
// the curve is unbounded or has no value take a double-exponential (tanh-sinh) rule,
// which never evaluates the end itself, once the curve is seen to be integrable there.
#pragma once
#include <vector>

#include "analysis/scan.h"

// Evaluations of the curve one integral may spend.
constexpr long kIntegralBudget = 200000;

struct IntegralRec {
    double value = 0;
    double error = 0;
    bool ok = false;         // false: a point without a value, or no convergence
    bool undefined = false;  // the quadrature met a point without a value
    bool divergent = false;  // not integrable near divergentAt
    double divergentAt = 0;
    bool exhausted = false;        // the evaluations allowed ran out first
    std::vector<double> improper;  // the singular points it converged at
};

// The interval is cut at `breaks` (the curve's extrema: peaks and kinks) and at
// `singular` (poles and points without a value), so that each piece is one smooth
// arc for the quadrature. The error estimate compares that sum with the sum over each
// piece cut once more (or with the rule's previous level); it is never below the
// rounding.
IntegralRec Integrate(const PointFunction& f, double a, double b, std::vector<double> breaks,
                      const std::vector<double>& singular = {});
