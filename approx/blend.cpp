// SPDX-License-Identifier: GPL-3.0-or-later
// Local blends of the data points around the evaluation point: the uniform
// cubic B spline, the beta spline, and three Overhauser forms.
#include <cmath>
#include <iostream>
#include <vector>

#include "approx/methods.h"

namespace {

// Points before the first and after the last continue the end segments.
double LeftNeighbour(int l, const double y[]) { return l == 1 ? 2.0 * y[0] - y[1] : y[l - 2]; }
// r is 1-based, so y[r] is the point after it. At r == n the last segment is continued: values
// ending in 3, 5 give 7.
double RightNeighbour(int r, int n, const double y[]) {
    return r + 1 > n ? 2.0 * y[n - 1] - y[n - 2] : y[r];
}

// Rows hold the coefficients of the cube, square, first power and constant; columns belong to the
// four points around the interval. At parameter 0 the last row picks the second point and at 1 the
// columns sum to the third, so the curve passes through the data.
const double UNIFORM_INTERIOR[16] = {-0.5, 1.5, -1.5, 0.5, 1.0, -2.5, 2.0, -0.5,
                                     -0.5, 0.0, 0.5,  0.0, 0.0, 1.0,  0.0, 0.0};
// Same layout for three points, with the middle one at parameter 0.5.
const double UNIFORM_END[9] = {2.0, -4.0, 2.0, -3.0, 4.0, -1.0, 1.0, 0.0, 0.0};

// Parabola through parameters 0, a and 1.
void NonuniformEnd(double a, double m[9]) {
    // The entries divide by a and 1 - a, so a must lie strictly between 0 and 1. With a = 0.5 they
    // equal UNIFORM_END.
    const double e[9] = {1.0 / a,
                         -1.0 / (a * (1.0 - a)),
                         1.0 / (1.0 - a),
                         -(1.0 + a) / a,
                         1.0 / (a * (1.0 - a)),
                         -a / (1.0 - a),
                         1.0,
                         0.0,
                         0.0};
    for (int i = 0; i < 9; ++i) m[i] = e[i];
}

// a places the second point between the first and third, b the third between the second and
// fourth, both as shares of chord length. a must not be 0 nor b be 1, as both would divide by
// zero. With a = b = 0.5 the result is UNIFORM_INTERIOR.
void NonuniformInterior(double a, double b, double m[16]) {
    double ma = 1.0 - a, mb = 1.0 - b;
    const double e[16] = {-ma * ma / a,
                          ma / a + b,
                          a - 1.0 / mb,
                          b * b / mb,
                          2.0 * ma * ma / a,
                          (-2.0 * ma - a * b) / a,
                          (2.0 * ma - (1.0 - 2.0 * a) * b) / mb,
                          -b * b / mb,
                          -ma * ma / a,
                          (1.0 - 2.0 * a) / a,
                          a,
                          0.0,
                          0.0,
                          1.0,
                          0.0,
                          0.0};
    for (int i = 0; i < 16; ++i) m[i] = e[i];
}

// Chord length between points k and k+1 (1-based) in the plane.
double Chord(int k, const double t[], const double y[]) {
    // Distance mixes both axes, so rescaling y changes the shares taken from it and with them the
    // shape of the curve.
    double dy = y[k] - y[k - 1], dt = t[k] - t[k - 1];
    return std::sqrt(dy * dy + dt * dt);
}

}  // namespace

// Weights four neighbouring values without passing through inner points: at a data point the
// weights are 1/6, 4/6 and 1/6, so 0, 6, 0 gives 4 in the middle. The extrapolated neighbours make
// it meet the first and last points exactly.
double SPLINE_B_VALUE(int n, const double t[], const double y[], double tval, bool sorted) {
    int l, r;
    BracketInterval(n, t, tval, &l, &r, sorted);
    // Position within the bracket, 0 at l and 1 at r; the two abscissas must differ.
    double u = (tval - t[l - 1]) / (t[r - 1] - t[l - 1]);
    const double sixth = 1.0 / 6.0;
    double value = ((((3.0 - u) * u - 3.0) * u + 1.0) * sixth) * LeftNeighbour(l, y);
    value += ((((3.0 * u - 6.0) * u) * u + 4.0) * sixth) * y[l - 1];
    value += ((((3.0 - 3.0 * u) * u + 3.0) * u + 1.0) * sixth) * y[r - 1];
    value += (u * u * u * sixth) * RightNeighbour(r, n, y);
    return value;
}

// With beta1 = 1 and beta2 = 0 the weights are those of SPLINE_B_VALUE. A growing beta2 draws the
// curve towards the data points.
double SPLINE_BETA_VALUE(double beta1, double beta2, int n, const double t[], const double y[],
                         double tval, bool sorted) {
    int l, r;
    BracketInterval(n, t, tval, &l, &r, sorted);
    double u = (tval - t[l - 1]) / (t[r - 1] - t[l - 1]);
    double b1 = beta1, b2 = beta2;
    // The sum of the four unscaled weights. Dividing by it makes them add up to 1, so constant
    // data stay constant; the betas must not make it zero.
    double a = ((2.0 * b1 + 4.0) * b1 + 4.0) * b1 + b2 + 2.0;
    double q = 1.0 / a;
    double c = b1 * (1.0 - u);
    double value = 2.0 * q * c * c * c * LeftNeighbour(l, y);
    double k3 = 2.0 * b1 * b1 * b1 + 2.0 * b1 * b1 + 2.0 * b1 + 2.0 * b2;
    double k2 = -6.0 * b1 * b1 * b1 - 6.0 * b1 * b1 - 3.0 * b2;
    double k1 = 6.0 * b1 * b1 * b1 - 6.0 * b1;
    double k0 = 4.0 * b1 * b1 + 4.0 * b1 + b2;
    value += q * (((k3 * u + k2) * u + k1) * u + k0) * y[l - 1];
    double g3 = -2.0 * (b1 * b1 + b1 + b2 + 1.0);
    double g2 = 6.0 * b1 * b1 + 3.0 * b2;
    double g1 = 6.0 * b1;
    value += q * (((g3 * u + g2) * u + g1) * u + 2.0) * y[r - 1];
    value += 2.0 * q * u * u * u * RightNeighbour(r, n, y);
    return value;
}

// l is the 1-based interval and m the number of points blended. The caller must pair them: m = 3
// for the first and last intervals, 4 for those between, with an m by m matrix stored by rows.
double BasisMatrixValue(int l, int m, const double mbasis[], int n, const double t[],
                        const double y[], double tval, double firstEnd, double lastEnd) {
    // The parameter runs over each interval whatever its length: 0 to 1 inside,
    // 0 to firstEnd over the first and lastEnd to 1 over the last, where the end
    // parabolas pass their middle point.
    const double u = (tval - t[l - 1]) / (t[l] - t[l - 1]);
    double p;
    int first;
    if (l == 1) {
        // With firstEnd = 0.5 the interval covers the parabola's first half, so its midpoint gives
        // p = 0.25.
        p = firstEnd * u;
        first = 1;
    } else if (l < n - 1) {
        p = u;
        first = l - 1;
    } else if (l == n - 1) {
        // Starts at the parabola's middle point and ends at its last: lastEnd = 0.4 and u = 0.5
        // give 0.7.
        p = lastEnd + (1.0 - lastEnd) * u;
        first = l - 1;
    } else {
        return 0.0;  // no interval right of the last point
    }
    double tvec[4];
    tvec[m - 1] = 1.0;
    // Filled from the constant term backwards to match the matrix rows: for m = 4 and p = 0.5 this
    // gives 0.125, 0.25, 0.5, 1.
    for (int i = m - 2; i >= 0; --i) tvec[i] = tvec[i + 1] * p;
    double value = 0.0;
    for (int j = 0; j < m; ++j) {
        double weight = 0.0;
        for (int i = 0; i < m; ++i) weight += tvec[i] * mbasis[i * m + j];
        value += y[first + j - 1] * weight;
    }
    return value;
}

int SPLINE_OVERHAUSER_UNI_VAL(int n, const double t[], const double y[], double tval, double* yval,
                              bool sorted) {
    // The end parabolas take three points. On failure *yval is left unwritten, so the caller must
    // look at the return value.
    if (n < 3) {
        std::cout << "\nSPLINE_OVERHAUSER_UNI_VAL - Fatal error!\n  NDATA < 3.\n" << std::flush;
        return -1;
    }
    int l, r;
    BracketInterval(n, t, tval, &l, &r, sorted);
    if (l == 1 || l == n - 1)
        *yval = BasisMatrixValue(l, 3, UNIFORM_END, n, t, y, tval);
    else
        *yval = BasisMatrixValue(l, 4, UNIFORM_INTERIOR, n, t, y, tval);
    return 0;
}

// Differs from the uniform form in building its matrix per interval from chord lengths; equal
// chords give the same weights.
int SPLINE_OVERHAUSER_NONUNI_VAL(int n, const double t[], const double y[], double tval,
                                 double* yval, bool sorted) {
    if (n < 3) {
        std::cout << "\nSPLINE_OVERHAUSER_NONUNI_VAL - Fatal error!\n  NDATA < 3.\n" << std::flush;
        return -1;
    }
    int l, r;
    BracketInterval(n, t, tval, &l, &r, sorted);
    double mbasis[16];
    if (l == 1) {
        // Chords of 3 and then 1 put the middle point at 0.75.
        double a = Chord(1, t, y) / (Chord(2, t, y) + Chord(1, t, y));
        NonuniformEnd(a, mbasis);
        *yval = BasisMatrixValue(l, 3, mbasis, n, t, y, tval, a, a);
    } else if (l < n - 1) {
        // Being inside 1 < l < n - 1 guarantees that the points l - 1 to l + 2 read here exist.
        double a = Chord(l - 1, t, y) / (Chord(l, t, y) + Chord(l - 1, t, y));
        double b = Chord(l, t, y) / (Chord(l + 1, t, y) + Chord(l, t, y));
        NonuniformInterior(a, b, mbasis);
        *yval = BasisMatrixValue(l, 4, mbasis, n, t, y, tval);
    } else {
        double b = Chord(n - 2, t, y) / (Chord(n - 1, t, y) + Chord(n - 2, t, y));
        NonuniformEnd(b, mbasis);
        *yval = BasisMatrixValue(l, 3, mbasis, n, t, y, tval, b, b);
    }
    return 0;
}

// Blends two overlapping parabolas linearly across the interval. The values of one point lie
// together in y, dim per point. Passing checked as true skips both tests, so the caller then
// vouches for strictly ascending abscissas and at least three points.
int SPLINE_OVERHAUSER_VAL(int dim, int n, const double t[], const double y[], double tval,
                          double* yval, bool checked) {
    const char* head = "\nSPLINE_OVERHAUSER_VAL - Fatal error!\n";
    if (!checked && AbscissaOrder(n, t) != 2) {
        std::cout << head << "  The data abscissas are not strictly ascending.\n" << std::flush;
        return -1;
    }
    if (!checked && n < 3) {
        std::cout << head << "  NDATA < 3.\n" << std::flush;
        return -1;
    }
    int l, r;
    BracketInterval(n, t, tval, &l, &r, checked);
    // One point of one dimension, as File curves ask, without allocating.
    double one[2] = {0.0, 0.0};
    std::vector<double> many(dim > 1 ? 2 * dim : 0);
    double* left = dim > 1 ? many.data() : one;
    double* right = dim > 1 ? many.data() + dim : one + 1;
    // The left parabola uses points l - 1 to l + 1, the right one l to l + 2. An end interval
    // lacks one of them and takes the other unblended; with three points or more, one exists.
    if (l > 1) PARABOLA_VAL2(dim, n, t, y, l - 1, tval, left);
    if (r + 1 <= n) PARABOLA_VAL2(dim, n, t, y, l, tval, right);
    // At each end of an inner interval the full weight falls on the parabola centred there, which
    // the adjoining interval also uses, so value and slope join up. Halfway across, the result is
    // the plain average.
    for (int k = 0; k < dim; ++k) {
        if (l == 1)
            yval[k] = right[k];
        else if (r >= n)
            yval[k] = left[k];
        else
            yval[k] = ((tval - t[l - 1]) * right[k] + (t[r - 1] - tval) * left[k]) /
                      (t[r - 1] - t[l - 1]);
    }
    return 0;
}

int PARABOLA_VAL2(int dim, int n, const double t[], const double y[], int left, double tval,
                  double* yval) {
    const char* head = "\nPARABOLA_VAL2 - Fatal error!\n";
    // left is the 1-based first of three consecutive points, hence the limit n - 2. Failures
    // return before yval is written.
    if (left < 1 || left > n - 2) {
        std::cout << head << "  LEFT < 1 or LEFT > N-2.\n" << std::flush;
        return -1;
    }
    if (dim < 1) {
        std::cout << head << "  DIM < 1.\n" << std::flush;
        return -1;
    }
    double t1 = t[left - 1], t2 = t[left], t3 = t[left + 1];
    if (t2 <= t1 || t3 <= t2) {
        std::cout << head << "  T2 <= T1 or T3 <= T2.\n" << std::flush;
        return -1;
    }
    for (int k = 0; k < dim; ++k) {
        double y1 = y[k + (left - 1) * dim], y2 = y[k + left * dim], y3 = y[k + (left + 1) * dim];
        // Newton's divided differences: (0,0), (1,1), (2,4) give dif1 = 1 and dif2 = 1, so tval =
        // 3 yields 3 * (1 + 2 * 1) = 9.
        double dif1 = (y2 - y1) / (t2 - t1);
        double dif2 = ((y3 - y1) / (t3 - t1) - dif1) / (t3 - t2);
        yval[k] = y1 + (tval - t1) * (dif1 + (tval - t2) * dif2);
    }
    return 0;
}

// Returns 0 when all values are equal or n is below 2, 1 for ascending with repeats, 2 for
// strictly ascending, 3 for descending with repeats, 4 for strictly descending and -1 for mixed
// directions.
int AbscissaOrder(int n, const double t[]) {
    // Finds the first value that differs from t[0], which sets the direction. Stopping later than
    // 2 means the start repeats, so the order cannot be strict.
    int i = 2;
    while (i <= n && t[i - 1] == t[0]) ++i;
    if (i > n) return 0;
    int order;
    if (t[i - 1] > t[0])
        order = i == 2 ? 2 : 1;
    else
        order = i == 2 ? 4 : 3;
    // A later repeat lowers a strict order for good: 1, 2, 2 starts as 2 and ends as 1.
    for (int j = i + 1; j <= n; ++j) {
        double now = t[j - 1], before = t[j - 2];
        if (order == 1 || order == 2) {
            if (now < before) return -1;
            if (order == 2 && now == before) order = 1;
        } else {
            if (now > before) return -1;
            if (order == 4 && now == before) order = 3;
        }
    }
    return order;
}
