// SPDX-License-Identifier: GPL-3.0-or-later
// Constant, linear, quadratic and cubic splines, and the monotone cubic Hermite
// interpolant with Fritsch-Carlson derivatives.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "approx/methods.h"

// Evaluates curves made of separate pieces between data points. Constant, linear and quadratic
// values come straight from the data, while the two cubic methods need a setup first:
// SPLINE_CUBIC_SET solves for the second derivatives SPLINE_CUBIC_VALUE reads, and
// SPLINE_PCHIP_SET finds slopes that SPLINE_HERMITE_COEFFS turns into the table for
// SPLINE_HERMITE_VALUE. Nothing is kept between calls, so setup and value routines must get the
// same n and t. Outside the data the constant method holds the end ordinate and the others extend
// their end piece.
double SPLINE_CONSTANT_VALUE(int n, const double t[], const double y[], double tval, bool sorted) {
    // With a NaN each comparison of the walk is false and it ends at y[n - 1], whereas the binary
    // search would stop at y[0]; the guard keeps both paths in agreement.
    if (sorted && n >= 2 && !std::isnan(tval)) {
        // The last point is left out of the range, so i is at most n - 1. For t = 1, 2, 3 a tval
        // of 1.5 gives y[1] and a tval of 9 gives y[2].
        const long i = std::lower_bound(t, t + n - 1, tval) - t;  // first t[i] >= tval
        return y[i];
    }
    for (int i = 0; i <= n - 2; ++i)
        if (tval <= t[i]) return y[i];
    return y[n - 1];
}

void SPLINE_LINEAR_VALUE(int n, const double t[], const double y[], double tval, double* yval,
                         double* ypval, bool sorted) {
    int l, r;
    // l and r are 1-based, hence the - 1 in each index below. For points (0, 1) and (2, 5) the
    // slope is 2 and tval 1 gives 3.
    BracketInterval(n, t, tval, &l, &r, sorted);
    *ypval = (y[r - 1] - y[l - 1]) / (t[r - 1] - t[l - 1]);
    *yval = y[l - 1] + (tval - t[l - 1]) * *ypval;
}

int SPLINE_QUADRATIC_VAL(int n, const double t[], const double y[], double tval, double* yval,
                         double* ypval, bool sorted) {
    const char* head = "\nSPLINE_QUADRATIC_VAL - Fatal error!\n";
    if (n < 3) {
        std::cout << head << "  NDATA < 3.\n" << std::flush;
        return -1;
    }
    if (n % 2 == 0) {
        std::cout << head << "  NDATA must be odd.\n" << std::flush;
        return -1;
    }
    int l, r;
    BracketInterval(n, t, tval, &l, &r, sorted);
    // Parabolas start at odd positions. With n = 5 a tval between points 4 and 5 gives l = 4,
    // moved back to 3, so points 3, 4 and 5 are used. As n is odd, l + 2 never passes n.
    if (l % 2 == 0) l = l - 1;
    double t1 = t[l - 1], t2 = t[l], t3 = t[l + 1];
    double y1 = y[l - 1], y2 = y[l], y3 = y[l + 1];
    // Looks only at the three abscissas of the piece in use, at every value.
    if (t2 <= t1 || t3 <= t2) {
        std::cout << head << "  T2 <= T1 or T3 <= T2.\n" << std::flush;
        return -1;
    }
    double dif1 = (y2 - y1) / (t2 - t1);
    // Newton's second divided difference. Points (0, 0), (1, 1), (2, 4) give dif1 = 1 and dif2 =
    // 1, so tval 3 yields 3 * (1 + 2 * 1) = 9.
    double dif2 = ((y3 - y1) / (t3 - t1) - dif1) / (t3 - t2);
    *yval = y1 + (tval - t1) * (dif1 + (tval - t2) * dif2);
    *ypval = dif1 + dif2 * (2.0 * tval - t1 - t2);
    return 0;
}

// Forward elimination, then back substitution, without exchanging rows. diag is overwritten on the
// way, so the same system cannot be solved a second time.
bool TridiagonalSolve(int n, TridiagonalSystem& system, std::vector<double>& x) {
    std::vector<double>& lower = system.lower;
    std::vector<double>& diag = system.diag;
    std::vector<double>& upper = system.upper;
    for (int i = 0; i < n; ++i)
        if (diag[i] == 0.0) return false;
    x = system.r;
    for (int i = 1; i < n; ++i) {
        // Row i - 1 is already reduced at this point, which is why the rows must be taken in
        // ascending order.
        double m = lower[i] / diag[i - 1];
        diag[i] = diag[i] - m * upper[i - 1];
        x[i] = x[i] - m * x[i - 1];
    }
    x[n - 1] = x[n - 1] / diag[n - 1];
    // Runs backwards because x[i + 1] has to be final before x[i] can use it.
    for (int i = n - 2; i >= 0; --i) x[i] = (x[i] - upper[i] * x[i + 1]) / diag[i];
    return true;
}

bool SPLINE_CUBIC_SET(int n, const double t[], const double y[], int ibcbeg, double ybcbeg,
                      int ibcend, double ybcend, std::vector<double>& ypp) {
    const char* head = "\nSPLINE_CUBIC_SET - Fatal error!\n";
    if (n <= 1) {
        std::cout << head << "  The number of data points N must be at least 2.\n"
                  << "  The input value is " << n << ".\n"
                  << std::flush;
        return false;
    }
    for (int i = 0; i <= n - 2; ++i) {
        // The rows below divide by these differences, so a repeated abscissa has to be refused
        // before they are built.
        if (t[i + 1] <= t[i]) {
            std::cout << head << "  The knots must be strictly increasing, but\n"
                      << "  T(" << i << ") = " << t[i] << "\n"
                      << "  T(" << i + 1 << ") = " << t[i + 1] << "\n"
                      << std::flush;
            return false;
        }
    }
    // The unknowns are the second derivatives at the knots, one row for each.
    TridiagonalSystem s;
    s.lower.assign(n, 0.0);
    s.diag.assign(n, 0.0);
    s.upper.assign(n, 0.0);
    s.r.assign(n, 0.0);
    if (ibcbeg == 0) {
        // States that the first two second derivatives are equal, which makes the first piece a
        // parabola.
        s.diag[0] = 1.0;
        s.upper[0] = -1.0;
        s.r[0] = 0.0;
    } else if (ibcbeg == 1) {
        // Sets the slope of the first piece at t[0], written in terms of the second derivatives,
        // equal to ybcbeg.
        s.diag[0] = (t[1] - t[0]) / 3.0;
        s.upper[0] = (t[1] - t[0]) / 6.0;
        s.r[0] = (y[1] - y[0]) / (t[1] - t[0]) - ybcbeg;
    } else if (ibcbeg == 2) {
        s.diag[0] = 1.0;
        s.upper[0] = 0.0;
        s.r[0] = ybcbeg;
    } else {
        std::cout << head << "  IBCBEG must be 0, 1 or 2.\n"
                  << "  The input value is " << ibcbeg << ".\n"
                  << std::flush;
        return false;
    }
    // Each inner row makes the slopes of the two pieces meeting at knot i agree. For t = 0, 1, 2
    // and y = 0, 1, 0 the row has diag 2/3 and r = -2; with zero second derivatives at both ends
    // this gives -3 in the middle.
    for (int i = 1; i <= n - 2; ++i) {
        s.lower[i] = (t[i] - t[i - 1]) / 6.0;
        s.diag[i] = (t[i + 1] - t[i - 1]) / 3.0;
        s.upper[i] = (t[i + 1] - t[i]) / 6.0;
        s.r[i] = (y[i + 1] - y[i]) / (t[i + 1] - t[i]) - (y[i] - y[i - 1]) / (t[i] - t[i - 1]);
    }
    if (ibcend == 0) {
        s.lower[n - 1] = -1.0;
        s.diag[n - 1] = 1.0;
        s.r[n - 1] = 0.0;
    } else if (ibcend == 1) {
        s.lower[n - 1] = (t[n - 1] - t[n - 2]) / 6.0;
        s.diag[n - 1] = (t[n - 1] - t[n - 2]) / 3.0;
        // The subtraction is the reverse of the one in the first row, because at the right end the
        // second derivatives add to the chord's slope instead of reducing it.
        s.r[n - 1] = ybcend - (y[n - 1] - y[n - 2]) / (t[n - 1] - t[n - 2]);
    } else if (ibcend == 2) {
        s.lower[n - 1] = 0.0;
        s.diag[n - 1] = 1.0;
        s.r[n - 1] = ybcend;
    } else {
        std::cout << head << "  IBCEND must be 0, 1 or 2.\n"
                  << "  The input value is " << ibcend << ".\n"
                  << std::flush;
        return false;
    }
    // Both rows would then say the same thing and the system would have no unique solution. Zeros
    // are chosen, which gives the straight line through the two points.
    if (n == 2 && ibcbeg == 0 && ibcend == 0) {
        ypp.assign(2, 0.0);
        return true;
    }
    if (!TridiagonalSolve(n, s, ypp)) {
        std::cout << head << "  The linear system could not be solved.\n" << std::flush;
        return false;
    }
    return true;
}

void SPLINE_CUBIC_VALUE(int n, const double t[], const double y[], const double ypp[], double tval,
                        double* yval, double* ypval, double* yppval, bool sorted) {
    int i = n - 2;
    if (sorted && n >= 2 && !std::isnan(tval)) {
        // The first k with tval < t[k + 1], as the walk below finds it.
        const int k = static_cast<int>(std::upper_bound(t + 1, t + n, tval) - (t + 1));
        // k is n - 1 once tval reaches the last knot. No piece starts there, so i keeps the last
        // one.
        if (k <= n - 2) i = k;
    } else {
        for (int k = 0; k <= n - 2; ++k) {
            if (tval < t[k + 1]) {
                i = k;
                break;
            }
        }
    }
    // The cubic is written in powers of dt. At dt = 0 it gives y[i], and at dt = h the terms with
    // ypp cancel and leave y[i + 1].
    double dt = tval - t[i];
    double h = t[i + 1] - t[i];
    double q = 1.0 / h;
    double third = 1.0 / 3.0, sixth = 1.0 / 6.0;
    *yval = y[i] + dt * ((y[i + 1] - y[i]) * q - (ypp[i] * third + ypp[i + 1] * sixth) * h +
                         dt * (0.5 * ypp[i] + dt * ((ypp[i + 1] - ypp[i]) / (6.0 * h))));
    *ypval = (y[i + 1] - y[i]) * q - (ypp[i] * third + ypp[i + 1] * sixth) * h +
             dt * (ypp[i] + dt * (0.5 * (ypp[i + 1] - ypp[i]) * q));
    *yppval = ypp[i] + dt * (ypp[i + 1] - ypp[i]) * q;
}

// Compares signs instead of multiplying, since the product of two tiny slopes could underflow to 0
// and look flat.
int SignProduct(double a, double b) {
    if (a == 0.0 || b == 0.0) return 0;
    return (a < 0.0) == (b < 0.0) ? 1 : -1;
}

int SPLINE_PCHIP_SET(int n, const double t[], const double y[], double d[]) {
    const char* head = "\nSPLINE_PCHIP_SET - Fatal error!\n";
    if (n < 2) {
        std::cout << head << "  Number of data points less than 2.\n" << std::flush;
        return -1;
    }
    for (int i = 1; i < n; ++i) {
        if (t[i] <= t[i - 1]) {
            std::cout << head << "  X array not strictly increasing.\n" << std::flush;
            return -3;
        }
    }
    double h1 = t[1] - t[0];
    double del1 = (y[1] - y[0]) / h1;
    // Two points have a single chord; its slope at both ends gives a straight line.
    if (n == 2) {
        d[0] = d[1] = del1;
        return 0;
    }
    double h2 = t[2] - t[1];
    double del2 = (y[2] - y[1]) / h2;
    double hsum = h1 + h2;
    // Three-point estimate of the end slope, with weights that add up to 1.
    d[0] = ((h1 + hsum) / hsum) * del1 - (h1 / hsum) * del2;
    // An end slope against the direction of the first chord would bend the curve the wrong way, so
    // it is made flat.
    if (SignProduct(d[0], del1) <= 0) {
        d[0] = 0.0;
    } else if (SignProduct(del1, del2) < 0 && std::fabs(3.0 * del1) < std::fabs(d[0])) {
        // Limits the end slope where the data turns at the second point. With unit steps and chord
        // slopes 1 and -5 the estimate is 4 and is cut to 3.
        d[0] = 3.0 * del1;
    }
    for (int i = 1; i <= n - 2; ++i) {
        // For i = 1 the two intervals are already loaded; after that the window moves on by one.
        if (i > 1) {
            h1 = h2;
            h2 = t[i + 1] - t[i];
            hsum = h1 + h2;
            del1 = del2;
            del2 = (y[i + 1] - y[i]) / h2;
        }
        // Stays 0 where the chords change direction or one is flat, so the curve does not
        // overshoot a peak or a level stretch.
        d[i] = 0.0;
        if (SignProduct(del1, del2) > 0) {
            double s3 = 3.0 * hsum;
            double w1 = (hsum + h1) / s3, w2 = (hsum + h2) / s3;
            double dmax = std::fmax(std::fabs(del1), std::fabs(del2));
            double dmin = std::fmin(std::fabs(del1), std::fabs(del2));
            // A weighted harmonic mean that leans towards the flatter chord: with unit steps and
            // slopes 1 and 3 it gives 1.5, not 2. Dividing by dmax first keeps the ratios within 1
            // and carries the sign.
            d[i] = dmin / (w1 * (del1 / dmax) + w2 * (del2 / dmax));
        }
    }
    // Mirror image of the first end. h1, h2, del1 and del2 hold the last two intervals by now,
    // also for n = 3.
    d[n - 1] = (-h2 / hsum) * del1 + ((h2 + hsum) / hsum) * del2;
    if (SignProduct(d[n - 1], del2) <= 0) {
        d[n - 1] = 0.0;
    } else if (SignProduct(del1, del2) < 0 && std::fabs(3.0 * del2) < std::fabs(d[n - 1])) {
        d[n - 1] = 3.0 * del2;
    }
    return 0;
}

void SPLINE_HERMITE_COEFFS(int n, const double t[], const double y[], const double d[],
                           double table[]) {
    for (int i = 0; i < n; ++i) {
        table[4 * i] = y[i];
        table[4 * i + 1] = d[i];
        table[4 * i + 2] = 0.0;
        table[4 * i + 3] = 0.0;
    }
    // A separate pass, because each piece reads the ordinate and slope of the next point's row.
    // The last row starts no piece and keeps its zeros.
    for (int i = 0; i <= n - 2; ++i) {
        double h = t[i + 1] - t[i];
        double q = 1.0 / h;
        double p1 = (table[4 * (i + 1)] - table[4 * i]) * q;
        // p3 is 0 when the two end slopes average to the chord's slope, and the cubic term then
        // vanishes. For h = 1, a rise from 0 to 1 and flat ends, p1 = 1 and p3 = -2, giving 3 dt^2
        // - 2 dt^3.
        double p3 = table[4 * i + 1] + table[4 * (i + 1) + 1] - 2.0 * p1;
        table[4 * i + 2] = (p1 - table[4 * i + 1] - p3) * q;
        table[4 * i + 3] = p3 / (h * h);
    }
}

void SPLINE_HERMITE_VALUE(int n, const double t[], const double table[], double tval, double* yval,
                          double* ypval, bool sorted) {
    int l, r;
    BracketInterval(n, t, tval, &l, &r, sorted);
    // l is at most n - 1, so i never selects the last row of the table.
    int i = l - 1;
    const double* c = table + 4 * i;
    double dt = tval - t[i];
    *yval = c[0] + dt * (c[1] + dt * (c[2] + dt * c[3]));
    *ypval = c[1] + dt * (2.0 * c[2] + 3.0 * c[3] * dt);
}
