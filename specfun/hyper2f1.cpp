// SPDX-License-Identifier: GPL-3.0-or-later
/*                                                      Hypergeometric2F1
 *
 *  Gauss hypergeometric function 2F1(a, b; c; x)
 *
 *  SYNOPSIS:
 *
 *  double a, b, c, x, y;
 *  y = Hypergeometric2F1(a, b, c, x);
 *
 *  METHOD:
 *
 *  Closed forms for b = c or a = c; the terminating polynomial when a or b is a
 *  non-positive integer; Gauss's sum at x = 1. Otherwise the power series, with
 *  the transformations to -x/(1-x) for x < -0.5 and to 1-x for x > 0.9
 *  (AMS55 15.3.6, and the psi expansion 15.3.10-15.3.12 when c-a-b is an
 *  integer). A negative c-a-b that the transformations cannot serve is lifted
 *  by the recurrence on c (AMS55 15.2.27), at most kMaxRecurrence steps.
 *
 *  ACCURACY:
 *
 *  The estimated relative error is below 1e-12; a value whose estimate is
 *  larger comes from Arb's ball arithmetic, to within an ulp, and only where
 *  that too fails at its precision cap does the routine raise "Precision loss
 *  in Hypergeometric2F1". On divergence it raises "Overflow in
 *  Hypergeometric2F1".
 */
#include <specialfunctions.h>

#include <algorithm>
#include <cmath>

#include "specfun/ball.h"
#include "specfun/internal.h"
#include "specfun/specfun.h"

namespace {

constexpr double kIntEps = 1e-13;          // closeness to an integer
constexpr double kErrorThreshold = 1e-12;  // largest acceptable estimated error
constexpr double kMaxRecurrence = 10000;   // steps of the recurrence on c

double Round(double x) { return std::floor(x + 0.5); }

bool NonPositiveInteger(double x) { return Round(x) <= 0 && std::fabs(x - Round(x)) < kIntEps; }

[[noreturn]] void Diverge() { throw alglib::ap_error("Overflow in Hypergeometric2F1"); }

// A series whose parameters (c - a, x/(x-1), ...) were rounded carries their
// rounding into every term, amplified like its own cancellation: its estimate
// grows with the size of the parameters.
double RoundedParameters(double a, double b, double c) {
    return 1 + std::fabs(a) + std::fabs(b) + std::fabs(c);
}

// An estimated error too large is a loss of precision, not a divergence.
double Checked(double y, double err) {
    if (!(err < kErrorThreshold)) throw alglib::ap_error("Precision loss in Hypergeometric2F1");
    if (std::isinf(y)) Diverge();
    return y;
}

// The error each value brought into the recurrence on c is taken to carry.
constexpr double kStartError = 1e-15;

// Recurrence on c (AMS55 15.2.27) from c + 2 - round(c-a-b) down to c, with the
// rounding errors carried along: the recurrence can be unstable, and a result
// whose propagated error passes the threshold raises.
double RecurOnC(double a, double b, double c, double x, double id) {
    double s = 1 - x;
    double aid = 2 - id;
    if (!(aid <= kMaxRecurrence)) Diverge();
    double e = c + aid;
    double d2 = Hypergeometric2F1(a, b, e, x);
    double d1 = Hypergeometric2F1(a, b, e + 1, x);
    double e2 = kStartError * std::fabs(d2), e1 = kStartError * std::fabs(d1);
    double q = a + b + 1;
    double y = d2;
    for (int i = 0; i < static_cast<int>(aid); i++) {
        double r = e - 1;
        double alpha = e * (r - (2 * e - q) * x) / (e * r * s);
        double beta = (e - a) * (e - b) * x / (e * r * s);
        y = alpha * d2 + beta * d1;
        double ey = std::fabs(alpha) * e2 + std::fabs(beta) * e1 + specfun::kMachEp * std::fabs(y);
        e = r;
        d1 = d2;
        d2 = y;
        e1 = e2;
        e2 = ey;
    }
    return Checked(y, y != 0 ? e2 / std::fabs(y) : 1);
}

// The index past which the terms of the series at x fall for good: past the
// parameters next to negative integers, where one term is tiny and the next
// ones large again, and past the last k where the ratio of two terms,
// |x (k+a)(k+b) / ((k+c)(k+1))|, reaches 1: the root of
// (1-|x|) k^2 + (c + 1 - |x|(a+b)) k + c - |x| a b.
double LastGrowingTerm(double a, double b, double c, double x) {
    double k = std::max({-a, -b, -c, 0.0}) + 1;
    double ax = std::fabs(x);
    double qa = 1 - ax, qb = c + 1 - ax * (a + b), qc = c - ax * a * b;
    if (qa <= 0) return 1e9;
    double disc = qb * qb - 4 * qa * qc;
    if (disc >= 0) k = std::max(k, (-qb + std::sqrt(disc)) / (2 * qa) + 1);
    return std::min(k, 1e9);
}

// Double-double numbers (hi + lo, |lo| <= ulp(hi)/2) for the series whose terms
// cancel: 32 digits leave 16 after a cancellation of 1e16.
struct DD {
    double hi = 0, lo = 0;
};

DD TwoSum(double a, double b) {
    double s = a + b;
    double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

DD Add(DD a, DD b) {
    DD s = TwoSum(a.hi, b.hi);
    s.lo += a.lo + b.lo;
    return TwoSum(s.hi, s.lo);
}

DD Mul(DD a, DD b) {
    double p = a.hi * b.hi;
    double e = std::fma(a.hi, b.hi, -p) + (a.hi * b.lo + a.lo * b.hi);
    return TwoSum(p, e);
}

DD Div(DD a, DD b) {
    double q = a.hi / b.hi;
    DD r = Add(a, Mul({-q, 0}, b));
    double q2 = r.hi / b.hi;
    return TwoSum(q, q2);
}

constexpr double kDDEps = 1e-30;  // unit of a double-double, with room to spare
constexpr int kDDTerms = 20000;

// The power series in double-double with double-double parameters.
double Hyper2F1SeriesDD(DD a, DD b, DD c, DD x, double* err) {
    const double lastDip = LastGrowingTerm(a.hi, b.hi, c.hi, x.hi);
    DD sum{1, 0}, u{1, 0};
    double umax = 1, wsum = 0;
    int i = 0;
    for (double k = 0;; k++) {
        DD num = Mul(Mul(Add(a, {k, 0}), Add(b, {k, 0})), x);
        DD den = Mul(Add(c, {k, 0}), {k + 1, 0});
        if (den.hi == 0) {
            *err = 1;
            return 0;
        }
        u = Div(Mul(u, num), den);
        sum = Add(sum, u);
        umax = std::max(umax, std::fabs(u.hi));
        wsum += (k + 1) * std::fabs(u.hi);
        if (++i > kDDTerms || !std::isfinite(sum.hi)) {
            *err = 1;
            return sum.hi;
        }
        if (u.hi == 0) break;
        if (k > lastDip && std::fabs(u.hi) < 1e-18 * std::fabs(sum.hi)) break;
    }
    // The tail after the last term falls at least as fast as |x|^k.
    double tail = std::fabs(u.hi) * std::fabs(x.hi) / (1 - std::min(std::fabs(x.hi), 0.999));
    *err = (kDDEps * (umax * i + wsum) + tail) / std::fabs(sum.hi) + specfun::kMachEp;
    return sum.hi + sum.lo;
}

// The power series at x and after the transformations of Euler and Pfaff
// (AMS55 15.3.3 to 15.3.5), the one with the smallest estimated error. With c
// a non-positive integer only those keep the polynomial that leave its
// terminating parameter in place.
double BestSeries(double a, double b, double c, double x, double* err) {
    double s = 1 - x;
    bool poleC = NonPositiveInteger(c);
    bool termA = NonPositiveInteger(a), termB = NonPositiveInteger(b);
    double best = 0;
    *err = 1e300;
    auto consider = [&](double y, double e) {
        if (std::isfinite(y) && e < *err) {
            best = y;
            *err = e;
        }
    };
    double e = 1, y = 0;
    const double rounded = RoundedParameters(a, b, c);
    // Each series runs before its error estimate is read.
    if (!poleC || termA || termB) {
        y = Hyper2F1Series(a, b, c, x, &e);
        consider(y, e);
    }
    if (!poleC) {
        y = std::pow(s, c - a - b) * Hyper2F1Series(c - a, c - b, c, x, &e);
        consider(y, e * rounded);
    }
    if (x < 0.5) {
        double z = x / (x - 1);
        if (!poleC || termA) {
            y = std::pow(s, -a) * Hyper2F1Series(a, c - b, c, z, &e);
            consider(y, e * rounded);
        }
        if (!poleC || termB) {
            y = std::pow(s, -b) * Hyper2F1Series(c - a, b, c, z, &e);
            consider(y, e * rounded);
        }
    }
    if (*err < kErrorThreshold) return best;
    // The same in double-double, with c - a, c - b and x/(x-1) exact to 32 digits.
    DD da{a, 0}, db{b, 0}, dc{c, 0}, dx{x, 0};
    DD ca = TwoSum(c, -a), cb = TwoSum(c, -b);
    if (!poleC || termA || termB) {
        y = Hyper2F1SeriesDD(da, db, dc, dx, &e);
        consider(y, e);
    }
    if (!poleC) {
        y = std::pow(s, c - a - b) * Hyper2F1SeriesDD(ca, cb, dc, dx, &e);
        consider(y, e);
    }
    if (x < 0.5) {
        DD z = Div(dx, TwoSum(x, -1));
        if (!poleC || termA) {
            y = std::pow(s, -a) * Hyper2F1SeriesDD(da, cb, dc, z, &e);
            consider(y, e);
        }
        if (!poleC || termB) {
            y = std::pow(s, -b) * Hyper2F1SeriesDD(ca, db, dc, z, &e);
            consider(y, e);
        }
    }
    return best;
}

// Past this size of a parameter the ball at the precision cap stays too wide,
// after a tenth of a second at each sample of a graph.
constexpr double kBallMaxParameter = 1e4;
constexpr double kNearOneX = 0.9;         // where the transformation to 1 - x serves
constexpr double kNearIntegerGap = 1e-8;  // c - a - b this close to an integer

double Hyper2F1Double(double a, double b, double c, double x) {
    double ax = std::fabs(x);
    double s = 1 - x;
    double err = 0;
    double ia = Round(a), ib = Round(b);
    bool negIntA = a <= 0 && std::fabs(a - ia) < kIntEps;
    bool negIntB = b <= 0 && std::fabs(b - ib) < kIntEps;
    if (ax < 1) {
        if (std::fabs(b - c) < kIntEps) return std::pow(s, -a);
        if (std::fabs(a - c) < kIntEps) return std::pow(s, -b);
    }
    if (c <= 0 && std::fabs(c - Round(c)) < kIntEps) {
        // A pole of the series unless the polynomial terminates before it.
        if ((negIntA && ia > Round(c)) || (negIntB && ib > Round(c))) {
            double y = Hyper2F1Transformed(a, b, c, x, &err);
            if (!(err < kErrorThreshold)) y = BestSeries(a, b, c, x, &err);
            return Checked(y, err);
        }
        Diverge();
    }
    if (negIntA || negIntB) {
        double y = Hyper2F1Transformed(a, b, c, x, &err);
        if (!(err < kErrorThreshold)) y = BestSeries(a, b, c, x, &err);
        return Checked(y, err);
    }
    if (ax > 1) Diverge();
    double p = c - a;
    double r = c - b;
    bool negIntCA = NonPositiveInteger(p);
    bool negIntCB = NonPositiveInteger(r);
    double d = c - a - b;
    double id = Round(d);
    if (std::fabs(ax - 1) < kIntEps) {
        if (x > 0) {
            if (negIntCA || negIntCB) {
                if (!(d >= 0)) Diverge();
            } else {
                if (d <= 0) Diverge();
                double y = alglib::gammafunction(c) * alglib::gammafunction(d) /
                           (alglib::gammafunction(p) * alglib::gammafunction(r));
                return Checked(y, err);
            }
        } else if (d <= -1) {
            Diverge();
        }
    }
    if (d < 0) {
        double y = Hyper2F1Transformed(a, b, c, x, &err);
        if (err < kErrorThreshold) return y;
        y = BestSeries(a, b, c, x, &err);
        if (err < kErrorThreshold) return y;
        return RecurOnC(a, b, c, x, id);
    }
    if (negIntCA || negIntCB) {
        // AMS55 15.3.3: the transformed series terminates.
        double t = Hyper2F1Series(c - a, c - b, c, x, &err);
        return Checked(std::pow(s, d) * t, err);
    }
    double y = Hyper2F1Transformed(a, b, c, x, &err);
    if (!(err < kErrorThreshold)) {
        double e = 1;
        double z = BestSeries(a, b, c, x, &e);
        if (e < err) {
            y = z;
            err = e;
        }
    }
    return Checked(y, err);
}

}  // namespace

double Hypergeometric2F1(double a, double b, double c, double x) {
    // With c - a - b next to an integer, but not one, the transformation to
    // 1 - x divides by a small sin(pi (c - a - b)) and its estimate misses up
    // to 4e-12 of the loss: the ball serves there first.
    double d = c - a - b;
    double gap = std::fabs(d - Round(d));
    if (x > kNearOneX && gap > 0 && gap < kNearIntegerGap &&
        std::max({std::fabs(a), std::fabs(b), std::fabs(c)}) <= kBallMaxParameter) {
        double r;
        if (specfun::BallHyp2F1(a, b, c, x, &r)) return r;
    }
    try {
        return Hyper2F1Double(a, b, c, x);
    } catch (const alglib::ap_error& e) {
        // Where the double sums cancel (a long polynomial at x near 1, large a
        // and b of opposite signs, c - a - b next to an integer) the ball
        // evaluation finds the value; past its precision cap it stays refused.
        double r;
        bool lost = e.msg.rfind("Precision loss", 0) == 0;
        if (lost && std::max({std::fabs(a), std::fabs(b), std::fabs(c)}) <= kBallMaxParameter &&
            specfun::BallHyp2F1(a, b, c, x, &r))
            return r;
        throw;
    }
}

// The defining power series, at most kSeriesTerms terms.
double Hyper2F1Series(double a, double b, double c, double x, double* err) {
    constexpr int kSeriesTerms = 10000;
    using specfun::kMachEp;
    int i = 0;
    double umax = 0, s = 1, u = 1, k = 0;
    double wsum = 0;  // the terms weighted by their index: term k carries about k roundings
    const double lastDip = LastGrowingTerm(a, b, c, x);
    do {
        if (std::fabs(c) < kIntEps) {
            *err = 1;
            return specfun::kMaxNum;
        }
        double m = k + 1;
        u = u * ((a + k) * (b + k) * x / ((c + k) * m));
        if (u == 0) break;  // a terminating series
        s += u;
        umax = std::max(umax, std::fabs(u));
        wsum += m * std::fabs(u);
        k = m;
        if (++i > kSeriesTerms) {
            *err = 1;
            return s;
        }
        // A parameter next to a negative integer makes one term tiny and the next
        // ones large again: the series may stop only past all of them.
    } while (std::fabs(u / s) > kMachEp || k <= lastDip);
    *err = kMachEp * (umax + wsum) / std::fabs(s) + kMachEp * i;
    return s;
}

namespace {

constexpr int kPsiTerms = 10000;  // cap of the psi expansion (it converges for 1-x < 0.1)

// AMS55 15.3.10-15.3.12: x > 0.9 and c-a-b = d close to the integer id.
double Hyper2F1Psi(double a, double b, double c, double x, double d, double id, double* err) {
    using alglib::gammafunction;
    using alglib::psi;
    double s = 1 - x;
    double e, d1, d2, aid;
    if (id >= 0) {
        e = d;
        d1 = d;
        d2 = 0;
        aid = id;
    } else {
        e = -d;
        d1 = 0;
        d2 = d;
        aid = -id;
    }
    *err = 0;
    if (!(aid <= kMaxRecurrence)) {
        *err = 1;
        return 0;
    }
    double ax = std::log(s);
    double y = (psi(1.0) + psi(1 + e) - psi(a + d1) - psi(b + d1) - ax) / gammafunction(e + 1);
    double p = (a + d1) * (b + d1) * s / gammafunction(e + 2);
    double t = 1, q = 0;
    int terms = 0;
    do {
        double r = psi(1 + t) + psi(1 + t + e) - psi(a + t + d1) - psi(b + t + d1) - ax;
        q = p * r;
        y += q;
        p *= s * (a + t + d1) / (t + 1);
        p *= (b + t + d1) / (t + 1 + e);
        t += 1;
    } while (std::fabs(q / y) >= kIntEps && ++terms < kPsiTerms);
    if (id == 0) return y * gammafunction(c) / (gammafunction(a) * gammafunction(b));
    double y1 = 1;
    if (aid != 1) {
        t = 0;
        p = 1;
        for (int i = 1; i < static_cast<int>(aid); i++) {
            double r = 1 - e + t;
            p *= s * (a + t + d2) * (b + t + d2) / r;
            t += 1;
            p /= t;
            y1 += p;
        }
    }
    p = gammafunction(c);
    y1 *= gammafunction(e) * p / (gammafunction(a + d1) * gammafunction(b + d1));
    y *= p / (gammafunction(a + d2) * gammafunction(b + d2));
    if (static_cast<long long>(aid) % 2 != 0) y = -y;
    q = std::pow(s, id);
    if (id > 0) {
        y *= q;
    } else {
        y1 *= q;
    }
    return y + y1;
}

}  // namespace

// The power series after the transformation that brings x nearest to zero.
double Hyper2F1Transformed(double a, double b, double c, double x, double* err) {
    using alglib::gammafunction;
    using specfun::kMachEp;
    *err = 0;
    double s = 1 - x;
    if (x < -0.5) {
        // A terminating parameter stays in place: with c a non-positive integer
        // the other choice is not the polynomial.
        bool keepA = NonPositiveInteger(a) || (b > a && !NonPositiveInteger(b));
        double y = keepA ? std::pow(s, -a) * Hyper2F1Series(a, c - b, c, -x / s, err)
                         : std::pow(s, -b) * Hyper2F1Series(c - a, b, c, -x / s, err);
        *err *= RoundedParameters(a, b, c);
        return y;
    }
    double d = c - a - b;
    double id = Round(d);
    // A terminating series needs no transformation; the psi expansion would
    // meet the poles of psi at a or b.
    bool polynomial = NonPositiveInteger(a) || NonPositiveInteger(b);
    if (x > 0.9 && !polynomial) {
        if (!(std::fabs(d - id) < kIntEps)) {
            double y = Hyper2F1Series(a, b, c, x, err);
            if (*err < kErrorThreshold) return y;
            // AMS55 15.3.6
            double q = Hyper2F1Series(a, b, 1 - d, s, err);
            q *= gammafunction(d) / (gammafunction(c - a) * gammafunction(c - b));
            double err1 = 0;
            double r = std::pow(s, d) * Hyper2F1Series(c - a, c - b, d + 1, s, &err1);
            r *= gammafunction(-d) / (gammafunction(a) * gammafunction(b));
            y = q + r;
            // Each part's error counts at its own size against the sum, with the
            // rounding of its parameters and of its Gamma factors.
            double rounded = RoundedParameters(a, b, c);
            *err = (rounded * (*err * std::fabs(q) + err1 * std::fabs(r)) +
                    4 * rounded * kMachEp * std::max(std::fabs(q), std::fabs(r))) /
                   std::fabs(y);
            return y * gammafunction(c);
        }
        return Hyper2F1Psi(a, b, c, x, d, id, err);
    }
    return Hyper2F1Series(a, b, c, x, err);
}
