// SPDX-License-Identifier: GPL-3.0-or-later
// Least squares, divided-difference and Lagrange polynomials.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "approx/methods.h"

// Fits polynomials to data points in three ways and evaluates them. LEAST_SET builds orthogonal
// polynomials by a three-term recurrence and leaves b, g and d for LEAST_VALUE, which must get the
// same m; its check on the data rests on CountDistinct. DATA_TO_DIF likewise fills dif for
// DIF_VALUE, which also needs the same t in the same order. LAGRANGE_VALUE needs no setup and pays
// for that with a double loop at each value.
int CountDistinct(int n, const double t[], double tol) {
    // Sorted, neighbours suffice: n log n for files of any length. A value that
    // is no number equals nothing and counts on its own.
    std::vector<double> sorted;
    sorted.reserve(n > 0 ? n : 0);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        // NaN must stay out of the sort, whose comparison needs a consistent order.
        if (std::isnan(t[i]))
            ++count;
        else
            sorted.push_back(t[i]);
    }
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i)
        if (i == 0 || !(sorted[i] - sorted[i - 1] <= tol)) ++count;
    return count;
}

int LEAST_SET(int n, const double t[], const double y[], const double w[], int m, double b[],
              double g[], double d[], int distinct, const Progress& progress) {
    if (distinct < 0) distinct = CountDistinct(n, t, 0.0);
    if (distinct < m) {
        std::cout << "\nLEAST_SET - Fatal error!\n"
                  << "  The number of distinct X values must be\n"
                  << "  at least NTERMS = " << m << "\n"
                  << "  but the input data has only " << distinct << "\n"
                  << "  distinct entries.\n"
                  << std::flush;
        return -1;
    }
    std::vector<double> s(m, 0.0), pprev(n, 0.0), p(n, 1.0);
    for (int j = 0; j < m; ++j) b[j] = g[j] = d[j] = 0.0;
    for (int j = 0; j < m; ++j) {
        if (progress.Poll(-1)) return -2;
        for (int k = 0; k < n; ++k) {
            d[j] += (y[k] * p[k]) * w[k];
            b[j] += (p[k] * p[k] * w[k]) * t[k];
            s[j] += p[k] * p[k] * w[k];
        }
        d[j] = d[j] / s[j];
        // The last term needs no further recurrence, so b[m-1] stays an undivided sum; LEAST_VALUE
        // does not read it.
        if (j == m - 1) {
            g[j] = 0.0;
            break;
        }
        b[j] = b[j] / s[j];
        g[j] = j == 0 ? 0.0 : s[j] / s[j - 1];
        for (int k = 0; k < n; ++k) {
            double next = (t[k] - b[j]) * p[k] - g[j] * pprev[k];
            pprev[k] = p[k];
            p[k] = next;
        }
    }
    return 0;
}

// Runs the recurrence backwards from the highest term, without forming the polynomials; m must be
// at least 1. With t = 0, 1, 2, y = 0, 1, 4, unit weights and m = 2, d is 5/3, 2 and b[0] is 1, so
// tval 3 gives 5/3 + 2 * 2 = 17/3.
double LEAST_VALUE(int m, const double b[], const double g[], const double d[], double tval) {
    double r = d[m - 1];
    if (m == 1) return r;
    double r1 = 0.0;
    for (int i = m - 2; i >= 0; --i) {
        double r2 = r1;
        r1 = r;
        r = d[i] + (tval - b[i]) * r1;
        if (i != m - 2) r -= g[i + 1] * r2;
    }
    return r;
}

bool DATA_TO_DIF(int n, const double t[], const double y[], double dif[],
                 const Progress& progress) {
    for (int i = 0; i < n; ++i) dif[i] = y[i];
    // All pairs are compared first because a later pass divides by each difference.
    for (int i = 0; i < n; ++i) {
        if (progress.Poll(-1)) return false;
        for (int j = i + 1; j < n; ++j) {
            if (t[i] - t[j] == 0.0) {
                std::cout << "\nDATA_TO_DIF - Fatal error!\n"
                          << "  Two entries of XTAB are equal!\n"
                          << "  XTAB[%d] = " << t[i] << "\n"
                          << "  XTAB[%d] = " << t[j] << "\n"
                          << std::flush;
                return false;
            }
        }
    }
    for (int i = 1; i <= n - 1; ++i) {
        if (progress.Poll(-1)) return false;
        // Runs downwards so that dif[j - 1] still holds the previous order. For t = 0, 1, 2 and y
        // = 0, 1, 4 the passes leave 0, 1, 3 and then 0, 1, 1.
        for (int j = n - 1; j >= i; --j) dif[j] = (dif[j] - dif[j - 1]) / (t[j] - t[j - i]);
    }
    return true;
}

double DIF_VALUE(int n, const double t[], const double dif[], double tval) {
    double r = dif[n - 1];
    for (int i = n - 2; i >= 0; --i) r = dif[i] + (tval - t[i]) * r;
    return r;
}

// The abscissas must be distinct, as each quotient divides by t[i] - t[j].
double LAGRANGE_VALUE(const double t[], const double y[], int n, double tval,
                      const Progress& progress) {
    double value = 0.0;
    for (int i = 0; i < n; ++i) {
        if (progress.Poll(-1)) break;  // n squared quotients a value
        double product = 1.0;
        for (int j = 0; j < n; ++j)
            if (j != i) product *= (tval - t[j]) / (t[i] - t[j]);
        value += y[i] * product;
    }
    return value;
}
