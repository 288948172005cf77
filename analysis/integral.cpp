// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/integral.h"

#include <integration.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

struct Part {
    double value = 0;
    double error = 0;  // the rule's own estimate; 0 where the caller estimates it
    double size = 0;   // the integral of |f|, for the rounding
    bool ok = false;
    bool undefined = false;
    bool exhausted = false;
};

// A smooth curve needs a few thousand evaluations; one that oscillates ever faster
// (cos(exp(x)) up to x = 16) would take millions, and the report then says the
// integral could not be computed in its budget.
constexpr long kBudget = kIntegralBudget;
// |f| ~ d^p at a singular end with p at or below -1 (within rounding): not integrable.
constexpr double kDivergentPower = -1 + 1e-4;
// Levels of the double-exponential rule (step 2^-k) and when its sums agree.
constexpr int kLevels = 10;
constexpr double kAgree = 1e-13;
// Sums of the last levels further apart than this share of the integral of |f|: no
// convergence, not a value with a poor bound.
constexpr double kNoAgreement = 1e-6;

double Ulp(double x) {
    const double a = std::fabs(x);
    return std::nextafter(a, std::numeric_limits<double>::infinity()) - a;
}

Part Autogk(const PointFunction& f, double a, double b, long& budget) {
    Part out;
    double largest = 0;
    try {
        alglib::autogkstate state;
        alglib::autogksmooth(a, b, state);
        while (alglib::autogkiteration(state)) {
            if (--budget < 0) {
                // Sums out of the range of numbers never settle: that is no lack of time.
                out.exhausted = std::isfinite((b - a) * largest);
                return out;
            }
            const CurvePoint p = f(state.x);
            if (!p.ok) {
                out.undefined = true;
                return out;
            }
            state.f = p.v;
            largest = std::max(largest, std::fabs(p.v));
        }
        alglib::autogkreport rep;
        alglib::autogkresults(state, out.value, rep);
        out.ok = rep.terminationtype > 0 && std::isfinite(out.value);
    } catch (const alglib::ap_error&) {
        out.ok = false;
    }
    return out;
}

// How |f| grows towards the end e, looking into the piece (side +1: to the right):
// the exponent p of |f| ~ d^p over the deepest decades d that still have values.
// `growing`: |f| rises at every one of the last decades, as at a pole.
struct Growth {
    double p = 0;
    bool growing = false;
};

Growth GrowthAt(const PointFunction& f, double e, int side, double w) {
    std::vector<double> d, v;
    // Far enough from e that the place of a pole found to a few ulps (tan at pi/2)
    // does not bend the slope.
    const double minD = 1e6 * Ulp(e) + 1e-300;
    for (double s = 0.1 * w; s >= minD && d.size() < 40; s *= 0.1) {
        const double x = e + side * s;
        const CurvePoint q = f(x);
        if (!q.ok) break;
        d.push_back(std::fabs(x - e));
        v.push_back(std::fabs(q.v));
    }
    Growth g;
    const size_t k = d.size();
    if (k < 4) return g;
    g.growing = v[k - 1] > v[k - 2] && v[k - 2] > v[k - 3] && v[k - 3] > v[k - 4];
    if (v[k - 3] > 0 && v[k - 1] > 0)
        g.p = std::log(v[k - 1] / v[k - 3]) / std::log(d[k - 1] / d[k - 3]);
    return g;
}

// The double-exponential rule on [a, b]: nodes crowd towards both ends, which are
// never evaluated; the part beyond the last node of a singular end is taken from
// |f| ~ d^p there.
Part TanhSinh(const PointFunction& f, double a, double b, double pa, double pb, long& budget) {
    Part out;
    const double c = 0.5 * (a + b), hw = 0.5 * (b - a);
    constexpr double kHalfPi = 0.5 * std::numbers::pi;
    struct Node {
        double x = 0, w = 0, d = 0;  // abscissa, weight, distance to its end
        bool ok = false;
    };
    // t < 0 towards a, t > 0 towards b; the distance to the end is kept exact.
    auto node = [&](double t) {
        Node n;
        const double u = kHalfPi * std::sinh(std::fabs(t));
        const double e = std::exp(-2 * u);
        n.d = hw * 2 * e / (1 + e);
        n.w = hw * kHalfPi * std::cosh(t) * 4 * e / ((1 + e) * (1 + e));
        n.x = t < 0 ? a + n.d : (t > 0 ? b - n.d : c);
        n.ok = n.w > 0 && n.x > a && n.x < b;
        return n;
    };
    // The last node on each side with a value bounds every level: nearer still to a
    // pole the values overflow.
    double tmax[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        double t = 1;
        for (; t < 12; t += 1) {
            const Node n = node(side ? t : -t);
            if (!n.ok || !f(n.x).ok) break;
        }
        tmax[side] = t - 1;
    }
    double sum = 0, size = 0, previous = 0;
    double lastX[2] = {c, c}, lastF[2] = {0, 0}, lastD[2] = {hw, hw};
    auto add = [&](double t) {
        const Node n = node(t);
        if (--budget < 0) {
            out.exhausted = true;
            return false;
        }
        const CurvePoint q = f(n.x);
        if (!q.ok) {
            out.undefined = true;
            return false;
        }
        sum += n.w * q.v;
        size += n.w * std::fabs(q.v);
        const int side = t > 0 ? 1 : 0;
        if (t != 0 && n.d < lastD[side]) {
            lastX[side] = n.x;
            lastF[side] = q.v;
            lastD[side] = n.d;
        }
        return true;
    };
    double h = 1, estimate = 0, change = 0;
    for (int level = 0; level <= kLevels; ++level) {
        // Level 0 takes every integer t, each further level the odd multiples of h.
        const double start = level == 0 ? 0 : h, step = level == 0 ? h : 2 * h;
        for (double t = start; t <= std::max(tmax[0], tmax[1]); t += step) {
            if (t <= tmax[1] && !add(t)) return out;
            if (t != 0 && t <= tmax[0] && !add(-t)) return out;
        }
        estimate = h * sum;
        change = std::fabs(estimate - previous);
        if (level >= 3 && change <= kAgree * h * size) break;
        previous = estimate;
        h *= 0.5;
    }
    // The part beyond the last nodes: the integral of C d^p from 0 to d.
    const double tailA = lastF[0] * lastD[0] / (pa + 1), tailB = lastF[1] * lastD[1] / (pb + 1);
    const double l1 = h * size;
    out.value = estimate + tailA + tailB;
    out.size = l1;
    out.error = change + 0.01 * (std::fabs(tailA) + std::fabs(tailB)) + 64 * kEps * l1;
    out.ok = std::isfinite(out.value) && std::isfinite(out.error) && change <= kNoAgreement * l1;
    return out;
}

}  // namespace

IntegralRec Integrate(const PointFunction& f, double a, double b, std::vector<double> breaks,
                      const std::vector<double>& singular) {
    IntegralRec r;
    if (!(b > a)) {
        r.ok = a == b;
        return r;
    }
    breaks.insert(breaks.end(), singular.begin(), singular.end());
    breaks.push_back(a);
    breaks.push_back(b);
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    auto isSingular = [&](double x) {
        return std::find(singular.begin(), singular.end(), x) != singular.end() || !f(x).ok;
    };
    struct Piece {
        double lo, hi;
        bool sLo, sHi;
        double pLo = 0, pHi = 0;
    };
    std::vector<Piece> pieces;
    for (size_t k = 1; k < breaks.size(); ++k) {
        const double lo = std::max(a, breaks[k - 1]), hi = std::min(b, breaks[k]);
        if (!(hi > lo)) continue;
        pieces.push_back({lo, hi, isSingular(lo), isSingular(hi)});
    }
    // Divergence first, at every singular end: it does not depend on how far the
    // quadrature would get.
    for (Piece& p : pieces) {
        for (int side : {1, -1}) {
            if (!(side > 0 ? p.sLo : p.sHi)) continue;
            const double e = side > 0 ? p.lo : p.hi;
            const Growth g = GrowthAt(f, e, side, p.hi - p.lo);
            if (g.growing && g.p <= kDivergentPower) {
                r.divergent = true;
                r.divergentAt = e + 0.0;  // never -0
                return r;
            }
            (side > 0 ? p.pLo : p.pHi) = g.growing ? g.p : 0;
        }
    }
    double whole = 0, parts = 0, size = 0, ruleError = 0;
    long budget = kBudget;
    auto failed = [&](const Part& part) {
        r.undefined = r.undefined || part.undefined;
        r.exhausted = r.exhausted || part.exhausted;
        return !part.ok;
    };
    for (const Piece& p : pieces) {
        if (p.sLo || p.sHi) {
            const Part one = TanhSinh(f, p.lo, p.hi, p.pLo, p.pHi, budget);
            if (failed(one)) return r;
            whole += one.value;
            parts += one.value;
            size += one.size;
            ruleError += one.error;
            for (double e : {p.lo, p.hi})
                if ((e == p.lo ? p.sLo : p.sHi) && (r.improper.empty() || r.improper.back() != e))
                    r.improper.push_back(e + 0.0);
            continue;
        }
        // An unequal cut, so that no node of one partition repeats the other's.
        const double m = p.lo + (p.hi - p.lo) * 0.3819660112501051;
        const Part one = Autogk(f, p.lo, p.hi, budget);
        if (failed(one)) return r;
        const Part left = Autogk(f, p.lo, m, budget);
        if (failed(left)) return r;
        const Part right = Autogk(f, m, p.hi, budget);
        if (failed(right)) return r;
        whole += one.value;
        parts += left.value + right.value;
        size += std::fabs(left.value) + std::fabs(right.value);
    }
    r.value = whole;
    r.error = std::max(std::fabs(whole - parts), 4 * kEps * size) + ruleError;
    r.ok = std::isfinite(r.value) && std::isfinite(r.error);
    return r;
}
