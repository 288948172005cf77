// SPDX-License-Identifier: GPL-3.0-or-later
/*                                                      Hyper1F1
 *
 *  Confluent hypergeometric function 1F1(a; b; x) (Kummer's function)
 *
 *  SYNOPSIS:
 *
 *  double a, b, x, y;
 *  y = Hyper1F1(a, b, x);
 *
 *  METHOD:
 *
 *  Kummer's transformation 1F1(a; b; x) = e^x 1F1(b - a; b; -x) when b - a is
 *  small against a; otherwise the power series, and where that cancels the
 *  asymptotic expansion through two 2F0 series. The result with the smaller
 *  estimated error is kept.
 *
 *  ACCURACY:
 *
 *  The estimated relative error is below 1e-12 or the routine raises
 *  "Precision loss in Hyper1F1". A zero denominator parameter met in the
 *  series raises "Singularity in Hyper1F1".
 */
#include <specialfunctions.h>

#include <algorithm>
#include <cmath>

#include "specfun/internal.h"
#include "specfun/specfun.h"

namespace {

constexpr double kKummerThreshold = 0.001;
constexpr double kErrorThreshold = 1e-12;
constexpr double kSeriesTerms = 2000;  // about 2.5 x terms are needed for x > 0
constexpr double kAsymptoticFudge = 30.0;
constexpr double kTLastStart = 1e9;

}  // namespace

double Hyper1F1(double a, double b, double x) {
    using specfun::kMachEp;
    double t = b - a;
    if (std::fabs(t) < kKummerThreshold * std::fabs(a)) {
        return std::exp(x) * Hyper1F1(t, b, -x);
    }
    double pcanc = 0;
    double psum = Hyper1F1Series(a, b, x, &pcanc);
    if (!(pcanc < kMachEp)) {
        double acanc = 0;
        double asum = Hyper1F1Asymptotic(a, b, x, &acanc);
        if (acanc < pcanc) {
            psum = asum;
            pcanc = acanc;
        }
    }
    if (!(pcanc < kErrorThreshold)) throw alglib::ap_error("Precision loss in Hyper1F1");
    return psum;
}

// Power series; the error estimate grows with the largest term against the sum,
// and a series cut off at the term limit is charged with its last term.
double Hyper1F1Series(double a, double b, double x, double* err) {
    using specfun::kMachEp;
    using specfun::kMaxNum;
    double an = a, bn = b, a0 = 1, sum = 1, n = 1, t = 1, maxt = 0;
    while (t > kMachEp) {
        if (bn == 0) throw alglib::ap_error("Singularity in Hyper1F1");
        if (an == 0) {
            *err = 0;
            return sum;
        }
        if (n > kSeriesTerms) break;
        double u = x * (an / (bn * n));
        if (std::fabs(u) > 1 && maxt > kMaxNum / std::fabs(u)) {
            *err = 1;
            return sum;
        }
        a0 *= u;
        sum += a0;
        t = std::fabs(a0);
        maxt = std::max(maxt, t);
        an += 1;
        bn += 1;
        n += 1;
    }
    double cut = n > kSeriesTerms ? std::fabs(a0) : 0;  // what a cut-off series misses
    if (sum != 0) {
        maxt /= std::fabs(sum);
        cut /= std::fabs(sum);
    }
    maxt *= kMachEp;
    *err = std::max(std::fabs(kMachEp * n + maxt), cut);
    return sum;
}

// Asymptotic expansion for large |x| (AMS55 13.5.1), as two 2F0 series.
double Hyper1F1Asymptotic(double a, double b, double x, double* err) {
    if (x == 0) {
        *err = 1;
        return specfun::kMaxNum;
    }
    double sgn = 0;
    double temp = std::log(std::fabs(x));
    double t = x + temp * (a - b);
    double u = -temp * a;
    if (b > 0) {
        temp = alglib::lngamma(b, sgn);
        t += temp;
        u += temp;
    }
    double err1 = 0;
    double h1 = Hyper2F0(a, a - b + 1, -1.0 / x, 1, &err1);
    // The error of each series against its own sum, before the scale factors,
    // which may underflow to 0 together with the estimate they scale.
    double rel1 = h1 != 0 ? std::fabs(err1 / h1) : 1;
    temp = std::exp(u) / alglib::gammafunction(b - a);
    h1 *= temp;
    err1 *= temp;
    double err2 = 0;
    double h2 = Hyper2F0(b - a, 1 - a, 1.0 / x, 2, &err2);
    double rel2 = h2 != 0 ? std::fabs(err2 / h2) : 1;
    temp = a < 0 ? std::exp(t) / alglib::gammafunction(a) : std::exp(t - alglib::lngamma(a, sgn));
    h2 *= temp;
    err2 *= temp;
    double asum = x < 0 ? h1 : h2;
    // The term left out is exponentially small only for large |x|; it counts as error.
    double acanc = std::fabs(err1) + std::fabs(err2) + std::fabs(x < 0 ? h2 : h1);
    if (b < 0) {
        temp = alglib::gammafunction(b);
        asum *= temp;
        acanc *= std::fabs(temp);
    }
    if (asum != 0) acanc /= std::fabs(asum);
    if (asum == 0 || !std::isfinite(asum) || !std::isfinite(acanc)) acanc = 1;
    acanc = std::max(acanc, x < 0 ? rel1 : rel2);
    *err = acanc * kAsymptoticFudge;
    return asum;
}

// Asymptotic 2F0 series, summed to its smallest term; when it stops converging
// the last term is replaced by a converging-factor estimate of the remainder.
double Hyper2F0(double a, double b, double x, int type, double* err) {
    using specfun::kMachEp;
    using specfun::kMaxNum;
    double an = a, bn = b, a0 = 1, alast = 1, sum = 0, n = 1, t = 1, tlast = kTLastStart;
    double maxt = 0;
    bool converged = true;
    do {
        if (an == 0 || bn == 0) break;
        double u = an * (bn * x / n);
        if (std::fabs(u) > 1 && maxt > kMaxNum / std::fabs(u)) {
            *err = kMaxNum;
            return sum;
        }
        a0 *= u;
        t = std::fabs(a0);
        if (t > tlast) {
            converged = false;
            break;
        }
        tlast = t;
        sum += alast;
        alast = a0;
        if (n > kSeriesTerms) {
            converged = false;
            break;
        }
        an += 1;
        bn += 1;
        n += 1;
        maxt = std::max(maxt, t);
    } while (t > kMachEp);
    if (converged) {
        *err = std::fabs(kMachEp * (n + maxt));
        alast = a0;
    } else {
        n -= 1;
        double y = 1.0 / x;
        if (type == 1) {
            alast *= 0.5 + (0.125 + 0.25 * b - 0.5 * a + 0.25 * y - 0.25 * n) / y;
        } else {
            alast *= 2.0 / 3.0 - b + 2.0 * a + y - n;
        }
        *err = kMachEp * (n + maxt) + std::fabs(a0);
    }
    return sum + alast;
}
