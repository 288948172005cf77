// SPDX-License-Identifier: GPL-3.0-or-later
// What a File row's approximation method made of its data, as values: the
// polynomial's coefficients in powers of x, the spline's pieces, and how far
// the curve passes from the points.
#pragma once
#include <string>
#include <vector>

#include "state/app_state.h"

// One piece of a spline: its abscissa range and the coefficients of the piece
// in powers of (x - from); empty where the piece is no polynomial of x that the
// method states (the blends of the B, beta and Overhauser splines).
struct FitPiece {
    double from = 0, to = 0;
    std::vector<double> coefficients;
};

struct FitReport {
    bool ok = false;  // false: the method gave no curve on the data
    ApproximationMethod method = LeastSquares;
    // The polynomial methods: coefficients of x^0, x^1, ... at full precision.
    std::vector<double> coefficients;
    int pieces = -1;  // the splines: their number of pieces; -1 otherwise
    std::vector<FitPiece> table;
    std::vector<double> residuals;  // y_k - curve(x_k) in file order
    double rss = 0;                 // sum of the squared residuals
    bool hasR2 = false;             // least squares only
    double r2 = 0;
};

// The coefficients, constant term first, of the least-squares polynomial with
// `terms` terms (x^0 ... x^(terms-1), or x^1 ... x^terms through the origin),
// each within a unit in the last place of the exact least-squares value of the
// double data where ball arithmetic proves it (the normal equations solved at
// rising precision); past the sizes the balls afford, a long double QR in
// centred, scaled powers, which can lose digits on ill-conditioned data.
// Empty when the data cannot determine them.
std::vector<double> LeastSquaresCoefficients(const std::vector<double>& t,
                                             const std::vector<double>& y, int terms,
                                             bool throughOrigin);

// Powers-of-x coefficients of the Newton form sum dif_i prod_{j<i} (x - t_j),
// expanded as exactly as the doubles allow.
std::vector<double> NewtonToMonomial(const std::vector<double>& t, const std::vector<double>& dif);

// The exact interpolation polynomial through the points, in powers of x;
// empty on two equal abscissas.
std::vector<double> InterpolationCoefficients(const std::vector<double>& t,
                                              const std::vector<double>& y);

// The slot's method on its points. The method's own diagnostics go to
// standard output as when it is drawn.
FitReport MakeFitReport(const FunctionSlot& slot);
FitReport MakeFitReport(const FunctionSlot& slot, const std::vector<double>& t,
                        const std::vector<double>& y);

// The comma-separated export: the method, the coefficients, the pieces and the
// residuals of each point, numbers as %.17g.
std::string FitReportCsv(const FitReport& report, const std::vector<double>& t,
                         const std::vector<double>& y);
