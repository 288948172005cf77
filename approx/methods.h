// SPDX-License-Identifier: GPL-3.0-or-later
// The thirteen interpolation and approximation methods of File functions.
// Every routine takes the data abscissas t and ordinates y in file order.
// Routines that test their input write a diagnostic to standard output and
// return a failure (false or a negative code): a bad data file never ends
// the program. The long routines poll `progress` and stop when it says so.
#pragma once
#include <vector>

#include "expr/progress.h"

// Shared interval search, 1-based: the first i in 2..n-1 with tval < t(i)
// gives (i-1, i); otherwise (n-1, n). Assumes increasing abscissas.
//
// `sorted` (here and in the value routines below): the caller has checked with
// IsNondecreasing that t never decreases, and the search halves the interval
// instead of running from the first point; the answer is the same.
void BracketInterval(int n, const double t[], double tval, int* left, int* right,
                     bool sorted = false);
// t[i-1] <= t[i] for every i (false where a NaN breaks the order).
bool IsNondecreasing(int n, const double t[]);

// --- polynomial methods ---
// Entries of t more than tol apart, once sorted; with tol 0 the distinct values.
int CountDistinct(int n, const double t[], double tol);
// Forsythe's orthogonal polynomials; b, g, d hold m doubles each. `distinct` is
// CountDistinct(n, t, 0) when the caller has it, else -1. 0 when fitted; -1 after
// its diagnostic when fewer than m abscissas are distinct; -2 when stopped.
int LEAST_SET(int n, const double t[], const double y[], const double w[], int m, double b[],
              double g[], double d[], int distinct = -1, const Progress& progress = kNoProgress);
double LEAST_VALUE(int m, const double b[], const double g[], const double d[], double tval);
// Newton coefficients; fails on two equal abscissas and when stopped.
bool DATA_TO_DIF(int n, const double t[], const double y[], double dif[],
                 const Progress& progress = kNoProgress);
double DIF_VALUE(int n, const double t[], const double dif[], double tval);
// Stopped, it returns the sum so far.
double LAGRANGE_VALUE(const double t[], const double y[], int n, double tval,
                      const Progress& progress = kNoProgress);

// --- piecewise splines ---
double SPLINE_CONSTANT_VALUE(int n, const double t[], const double y[], double tval,
                             bool sorted = false);
void SPLINE_LINEAR_VALUE(int n, const double t[], const double y[], double tval, double* yval,
                         double* ypval, bool sorted = false);
// 0, or -1 after its diagnostic (fewer than 3 or an even number of points,
// abscissas of the parabola not increasing).
int SPLINE_QUADRATIC_VAL(int n, const double t[], const double y[], double tval, double* yval,
                         double* ypval, bool sorted = false);

// One tridiagonal system by its diagonals; lower[0] and upper[n-1] are unused.
struct TridiagonalSystem {
    std::vector<double> lower, diag, upper, r;
};
bool TridiagonalSolve(int n, TridiagonalSystem& system, std::vector<double>& x);
// Boundary flags: 0 quadratic end piece, 1 first derivative, 2 second derivative.
bool SPLINE_CUBIC_SET(int n, const double t[], const double y[], int ibcbeg, double ybcbeg,
                      int ibcend, double ybcend, std::vector<double>& ypp);
void SPLINE_CUBIC_VALUE(int n, const double t[], const double y[], const double ypp[], double tval,
                        double* yval, double* ypval, double* yppval, bool sorted = false);

int SignProduct(double a, double b);
// 0, -1 for fewer than 2 points, -3 for abscissas not strictly increasing.
int SPLINE_PCHIP_SET(int n, const double t[], const double y[], double d[]);
// table: 4 doubles per point (c0, c1, c2, c3).
void SPLINE_HERMITE_COEFFS(int n, const double t[], const double y[], const double d[],
                           double table[]);
void SPLINE_HERMITE_VALUE(int n, const double t[], const double table[], double tval, double* yval,
                          double* ypval, bool sorted = false);

// --- B, beta and Overhauser splines ---
double SPLINE_B_VALUE(int n, const double t[], const double y[], double tval, bool sorted = false);
double SPLINE_BETA_VALUE(double beta1, double beta2, int n, const double t[], const double y[],
                         double tval, bool sorted = false);
// m x m basis matrix stored row-major: rows are powers (highest first), columns points.
// The end matrices are parabolas through parameters 0, firstEnd (lastEnd) and 1.
double BasisMatrixValue(int l, int m, const double mbasis[], int n, const double t[],
                        const double y[], double tval, double firstEnd = 0.5, double lastEnd = 0.5);
// 0, or -1 after the diagnostic (fewer than 3 points; "Overhauser spline" also
// abscissas not strictly ascending).
int SPLINE_OVERHAUSER_UNI_VAL(int n, const double t[], const double y[], double tval, double* yval,
                              bool sorted = false);
int SPLINE_OVERHAUSER_NONUNI_VAL(int n, const double t[], const double y[], double tval,
                                 double* yval, bool sorted = false);
// `checked`: the caller has found AbscissaOrder(n, t) == 2 and n >= 3 once, for
// every value it asks; the per-value check and its diagnostic are skipped.
int SPLINE_OVERHAUSER_VAL(int dim, int n, const double t[], const double y[], double tval,
                          double* yval, bool checked = false);
// Parabola through points left, left+1, left+2 (1-based); -1 on bad input.
int PARABOLA_VAL2(int dim, int n, const double t[], const double y[], int left, double tval,
                  double* yval);
// -1 no order, 0 all equal, 1 ascending with ties, 2 strictly ascending,
// 3 descending with ties, 4 strictly descending.
int AbscissaOrder(int n, const double t[]);
