// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>

#include "approx/methods.h"

void BracketInterval(int n, const double t[], double tval, int* left, int* right, bool sorted) {
    if (sorted && n >= 3 && !std::isnan(tval)) {
        // The first of t(2) .. t(n-1) above tval; the answer of the walk below.
        const int i = static_cast<int>(std::upper_bound(t + 1, t + n - 1, tval) - t) + 1;
        *left = i - 1;
        *right = i;
        return;
    }
    for (int i = 2; i <= n - 1; ++i) {
        if (tval < t[i - 1]) {
            *left = i - 1;
            *right = i;
            return;
        }
    }
    *left = n - 1;
    *right = n;
}

bool IsNondecreasing(int n, const double t[]) {
    for (int i = 1; i < n; ++i)
        if (!(t[i - 1] <= t[i])) return false;
    return true;
}
