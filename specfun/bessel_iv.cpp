// SPDX-License-Identifier: GPL-3.0-or-later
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
 *  I_v(x) = (x/2)^v e^-x / Gamma(v+1) * 1F1(v + 1/2; 2v + 1; 2x)  (AMS55 13.6.3)
 *  for orders below kDebyeOrder and x up to kHyperMaxX, the factors joined in
 *  logarithms so that neither Gamma nor the power overflows on its own.
 *  Larger orders take Debye's uniform expansion (AMS55 9.7.7), which is
 *  accurate for every x there; above kHyperMaxX the large-x expansion
 *  (AMS55 9.7.1) serves where it converges, Debye's expansion elsewhere.
 *  Negative integer orders are mapped to positive ones (I_-n = I_n); other
 *  negative orders take I_-v = I_v + (2/pi) sin(v pi) K_v, since 1F1 with
 *  b = 1 - 2v next to a negative integer loses about eps/distance (and its
 *  series stops at a zero term that is not its limit at a half-integer).
 *  Negative x is allowed for integer orders only.
 *
 *  ACCURACY:
 *
 *  Against mpmath, about 1e-14 relative for orders below 1000, 1e-12 above.
 *  Results beyond the largest double raise "Overflow in BesselIV"; results
 *  below the smallest are 0 or denormal.
 */
#include <specialfunctions.h>

#include <algorithm>
#include <cmath>

#include "specfun/internal.h"
#include "specfun/specfun.h"

namespace {

// Above this x, e^2x inside 1F1(v + 1/2; 2v + 1; 2x) leaves the range of doubles.
constexpr double kHyperMaxX = 300;
// From this order on Debye's expansion, with the eight terms of the Debye
// polynomials, is good to 1e-15 for every x.
constexpr double kDebyeOrder = 50;

constexpr double kAsymptoticErr = 1e-15;  // estimated error accepted from the large-x expansion
constexpr int kAsymptoticTerms = 2000;

const char kOverflow[] = "Overflow in BesselIV";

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
        if (last < 0.1 * kMachEp * std::fabs(sum)) break;
    }
    *err = (last + kMachEp * maxt) / std::fabs(sum);
    return specfun::ScaledExp(x, sum / std::sqrt(2 * specfun::kPi * x), kOverflow);
}

}  // namespace

// AMS55 13.6.3 with the prefactor (x/2)^v e^-x / Gamma(v+1) in logarithms.
double BesselIVHyper(double v, double x) {
    double s = 1;
    if (v == -0.5) return std::sqrt(2 / (specfun::kPi * x)) * std::cosh(x);
    double m = Hyper1F1(v + 0.5, 2 * v + 1, 2 * x);
    double l = v * std::log(0.5 * x) - x - alglib::lngamma(v + 1, s);
    if (v > -1 && v < 170 && std::fabs(l) < 600) {
        return std::exp(v * std::log(0.5 * x) - x) / alglib::gammafunction(v + 1) * m;
    }
    return specfun::ScaledExp(l, s * m, kOverflow);
}

// Debye's expansion for large order, AMS55 9.7.7:
// I_v(v z) ~ e^(v eta) / (sqrt(2 pi v) (1+z^2)^(1/4)) sum u_k(t) / v^k,
// t = 1/sqrt(1+z^2), eta = sqrt(1+z^2) + ln(z/(1+sqrt(1+z^2))).
double BesselIVDebye(double v, double x) {
    using specfun::kPi;
    double z = x / v;
    double h = std::hypot(1.0, z);
    double t = 1 / h;
    double w = t * t;
    // ln z - ln(1 + h) without the cancellation of the two for small z
    double eta = h + std::log(z / (1 + h));
    if (z < 1e-100) eta = h + (std::log(x) - std::log(v)) - std::log1p(h);
    const double u[7] = {
        specfun::Horner(w, specfun::kDebyeP1), specfun::Horner(w, specfun::kDebyeP2),
        specfun::Horner(w, specfun::kDebyeP3), specfun::Horner(w, specfun::kDebyeP4),
        specfun::Horner(w, specfun::kDebyeP5), specfun::Horner(w, specfun::kDebyeP6),
        specfun::Horner(w, specfun::kDebyeP7)};
    double sum = 1, tv = 1;
    for (int k = 0; k < 7; k++) {
        tv *= t / v;
        sum += u[k] * tv;
    }
    return specfun::ScaledExp(v * eta, sum / std::sqrt(2 * kPi * v * h), kOverflow);
}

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
        if (v < 0) throw alglib::ap_error(kOverflow);
        return v == 0 ? 1 : 0;
    }
    double ax = std::fabs(x);
    if (std::isinf(ax)) throw alglib::ap_error(kOverflow);
    if (std::isinf(v)) return v > 0 ? 0 : std::nan("");
    if (v < 0) {
        // I_-v = I_v + (2/pi) sin(v pi) K_v, v > 0 here
        double nu = -v;
        double i = BesselIV(nu, ax);
        double sn = specfun::SinPi(nu);
        double k = 0;
        try {
            k = BesselKV(nu, ax);
        } catch (const alglib::ap_error&) {
            throw alglib::ap_error(kOverflow);
        }
        double r = i + 2 / specfun::kPi * sn * k;
        if (std::isinf(r)) throw alglib::ap_error(kOverflow);
        return r;
    }
    if (v >= kDebyeOrder) return sign * BesselIVDebye(v, ax);
    if (ax > kHyperMaxX) {
        double err = 1;
        double r = BesselIVAsymptotic(v, ax, &err);
        return sign * (err < kAsymptoticErr || v == 0 ? r : BesselIVDebye(v, ax));
    }
    return sign * BesselIVHyper(v, ax);
}
