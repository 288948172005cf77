// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/integral.h"

#include <integration.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Part {
    double value = 0;
    bool ok = false;
    bool undefined = false;
};

// Evaluations the whole integral may spend: a smooth curve needs a few thousand; a
// curve that oscillates ever faster (cos(exp(x)) up to x = 16) would take millions,
// and the report then says the integral could not be computed.
constexpr long kBudget = 200000;

Part Autogk(const PointFunction& f, double a, double b, long& budget) {
    Part out;
    try {
        alglib::autogkstate state;
        alglib::autogksmooth(a, b, state);
        while (alglib::autogkiteration(state)) {
            if (--budget < 0) return out;
            const CurvePoint p = f(state.x);
            if (!p.ok) {
                out.undefined = true;
                return out;
            }
            state.f = p.v;
        }
        alglib::autogkreport rep;
        alglib::autogkresults(state, out.value, rep);
        out.ok = rep.terminationtype > 0 && std::isfinite(out.value);
    } catch (const alglib::ap_error&) {
        out.ok = false;
    }
    return out;
}

}  // namespace

IntegralRec Integrate(const PointFunction& f, double a, double b, std::vector<double> breaks) {
    IntegralRec r;
    if (!(b > a)) {
        r.ok = a == b;
        return r;
    }
    breaks.push_back(a);
    breaks.push_back(b);
    std::sort(breaks.begin(), breaks.end());
    double whole = 0, parts = 0, size = 0;
    long budget = kBudget;
    for (size_t k = 1; k < breaks.size(); ++k) {
        const double lo = std::max(a, breaks[k - 1]), hi = std::min(b, breaks[k]);
        if (!(hi > lo)) continue;
        // An unequal cut, so that no node of one partition repeats the other's.
        const double m = lo + (hi - lo) * 0.3819660112501051;
        const Part one = Autogk(f, lo, hi, budget), left = Autogk(f, lo, m, budget),
                   right = Autogk(f, m, hi, budget);
        if (!one.ok || !left.ok || !right.ok) {
            r.undefined = one.undefined || left.undefined || right.undefined;
            return r;
        }
        whole += one.value;
        parts += left.value + right.value;
        size += std::fabs(left.value) + std::fabs(right.value);
    }
    constexpr double kEps = std::numeric_limits<double>::epsilon();
    r.value = whole;
    r.error = std::max(std::fabs(whole - parts), 4 * kEps * size);
    r.ok = std::isfinite(r.value) && std::isfinite(r.error);
    return r;
}
