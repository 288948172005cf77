/*                                                      BesselIV
 *
 *  Modified Bessel function of the first kind of real order
 *
 *  SYNOPSIS:
 *
 *  double v, x, y;
 *  y = BesselIV(v, x);
 *
 *  METHOD:
 *
 *  I_v(x) = (x/2)^v e^-x / Gamma(v+1) * 1F1(v + 1/2; 2v + 1; 2x)  (AMS55 13.6.3).
 *  Order -1/2 takes the closed form sqrt(2/(pi x)) cosh x, where 2v + 1 = 0.
 *  Negative integer orders are mapped to positive ones (I_-n = I_n); negative x
 *  is allowed for integer orders only. Above x = 300, where e^2x would overflow
 *  inside 1F1, the large-x expansion (AMS55 9.7.1) serves where it converges,
 *  otherwise Kummer's transformation turns the argument of 1F1 to -2x.
 *
 *  ACCURACY:
 *
 *  That of Hyper1F1, which raises when its estimated error reaches 1e-12.
 *  Results beyond 1e300 at large x raise "Overflow in BesselIV".
 */
#include <specialfunctions.h>

#include <algorithm>
#include <cmath>

#include "specfun/internal.h"
#include "specfun/specfun.h"

namespace {

// Above this x, e^2x inside 1F1(v + 1/2; 2v + 1; 2x) leaves the range of doubles.
constexpr double kKummerX = 300;

// Kummer's transformation I_v(x) = (x/2)^v e^x / Gamma(v+1) 1F1(v + 1/2; 2v + 1; -2x),
// joined in logarithms so that no factor overflows on its own.
double BesselIVLarge(double v, double x) {
    double s = 1;
    double m = Hyper1F1(v + 0.5, 2 * v + 1, -2 * x);
    if (m == 0) return 0;
    double lt = v * std::log(0.5 * x) + x - alglib::lngamma(v + 1, s) + std::log(std::fabs(m));
    if (lt > specfun::kMaxLog) throw alglib::ap_error("Overflow in BesselIV");
    return (m < 0 ? -s : s) * std::exp(lt);
}

constexpr double kAsymptoticErr = 1e-14;  // estimated error accepted from the large-x expansion
constexpr int kAsymptoticTerms = 2000;

// Large-x expansion (AMS55 9.7.1) summed to its smallest term:
// I_v(x) ~ e^x / sqrt(2 pi x) sum_k (-1)^k prod_j (4v^2 - (2j-1)^2) / (k! (8x)^k).
double BesselIVAsymptotic(double v, double x, double* err) {
    using specfun::kMachEp;
    double m = 4 * v * v;
    double term = 1, sum = 1, maxt = 1;
    double last = 1;
    for (int k = 1; k <= kAsymptoticTerms; k++) {
        double odd = 2.0 * k - 1;
        double next = -term * (m - odd * odd) / (k * 8 * x);
        if (std::fabs(next) >= std::fabs(term) && std::fabs(term) < 1) break;  // smallest passed
        term = next;
        sum += term;
        maxt = std::max(maxt, std::fabs(term));
        last = std::fabs(term);
        if (last < kMachEp * std::fabs(sum)) break;
    }
    *err = (last + kMachEp * maxt) / std::fabs(sum);
    double lt = x - 0.5 * std::log(2 * specfun::kPi * x) + std::log(std::fabs(sum));
    if (lt > specfun::kMaxLog) throw alglib::ap_error("Overflow in BesselIV");
    return (sum < 0 ? -1 : 1) * std::exp(lt);
}

}  // namespace

double BesselIV(double v, double x) {
    if (std::isnan(v) || std::isnan(x)) return std::nan("");
    double t = std::floor(v);
    if (v < 0 && t == v) {
        v = -v;
        t = -t;
    }
    double sign = 1;
    if (x < 0) {
        if (t != v) throw alglib::ap_error("Domain error in BesselIV");
        if (v != 2 * std::floor(v / 2)) sign = -1;
    }
    if (x == 0) {
        if (v < 0) throw alglib::ap_error("Overflow in BesselIV");
        return v == 0 ? 1 : 0;
    }
    double ax = std::fabs(x);
    if (ax > kKummerX) {
        double err = 1;
        double r = BesselIVAsymptotic(v, ax, &err);
        return sign * (err < kAsymptoticErr ? r : BesselIVLarge(v, ax));
    }
    t = sign * std::exp(v * std::log(0.5 * ax) - ax) / alglib::gammafunction(v + 1);
    if (v == -0.5) return t * (std::exp(2 * ax) + 1) * 0.5;
    return t * Hyper1F1(v + 0.5, 2 * v + 1, 2 * ax);
}
