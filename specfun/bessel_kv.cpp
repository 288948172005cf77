// SPDX-License-Identifier: GPL-3.0-or-later
/*                                                      BesselKV
 *
 *  Modified Bessel function of the second kind of real order
 *
 *  SYNOPSIS:
 *
 *  double v, x, y;
 *  y = BesselKV(v, x);
 *
 *  METHOD:
 *
 *  K_-v = K_v, so the order is taken as |v|. Small arguments keep the
 *  classic formula K_v = (pi/2) (I_-v(x) - I_v(x)) / sin(v pi) with BesselIV,
 *  where it is accurate: x <= 2, |v| < 30 and v at least 0.01 away from an
 *  integer; there it agrees with the stable methods to 4e-13. Beyond x = 2 the
 *  subtraction loses about e^(2x) / |sin(v pi)| ulps (1e-8 at x = 10, every
 *  digit from x = 18); near integer orders the rounding of v pi in the sine
 *  costs about v / (v - round(v)) ulps.
 *
 *  Elsewhere, for |v| < kDebyeOrder, v = n + mu with |mu| <= 1/2: K_mu and
 *  K_mu+1 come from Temme's series (x <= 2) or Steed's evaluation of the
 *  continued fraction CF2 of Thompson and Barnett (x > 2), both scaled by
 *  e^x, and forward recurrence K_v+1 = K_v-1 + (2v/x) K_v, which is stable,
 *  carries them to order v. Orders from kDebyeOrder on take Debye's uniform
 *  expansion (AMS55 9.7.8) with eight terms.
 *
 *  ACCURACY:
 *
 *  Relative error below 1e-12 for 0 < v < 30 and 0 < x < 700 wherever the
 *  value is a normal number. Results beyond 1e300 raise "Overflow in
 *  BesselKV", x <= 0 raises "Domain error in BesselKV"; results that underflow
 *  are 0.
 */
#include <specialfunctions.h>

#include <cfloat>
#include <cmath>

#include "specfun/internal.h"
#include "specfun/specfun.h"

namespace {

constexpr double kClassicMaxX = 2;
constexpr double kClassicMaxOrder = 30;
constexpr double kClassicIntDistance = 0.01;
constexpr double kTemmeMaxX = 2;
constexpr double kDebyeOrder = 1000;
constexpr double kSumEps = 1e-16;  // term size against the sum ending Temme's series and CF2
constexpr int kMaxTerms = 10000;
constexpr int kRescaleExp = 600;   // recurrence values are kept below 2^kRescaleExp
constexpr double kExpSafeX = 700;  // e^-x is a normal number up to here

}  // namespace

double BesselKVTemme(double mu, double x, double* k1);
double BesselKVSteed(double mu, double x, double* k1);
double BesselKVDebye(double v, double x);
double BesselKVClassic(double v, double x);

double BesselKV(double v, double x) {
    if (std::isnan(v) || std::isnan(x)) return std::nan("");
    if (!(x > 0)) throw alglib::ap_error("Domain error in BesselKV");
    v = std::fabs(v);
    if (std::isinf(x)) return 0;
    if (std::isinf(v)) throw alglib::ap_error("Overflow in BesselKV");
    double dist = std::fabs(v - std::round(v));
    // Next to a half-integer order I_-v comes from 1F1 with b = 1 - 2v close to a
    // negative integer, whose series loses about eps/distance.
    double halfDist = std::fabs(v - std::floor(v) - 0.5);
    if (x <= kClassicMaxX && v < kClassicMaxOrder && dist >= kClassicIntDistance &&
        halfDist >= kClassicIntDistance) {
        double r = BesselKVClassic(v, x);
        if (!std::isfinite(r)) throw alglib::ap_error("Overflow in BesselKV");
        return r;
    }
    if (v >= kDebyeOrder) return BesselKVDebye(v, x);
    int n = static_cast<int>(std::round(v));
    double mu = v - n;
    // Scaled values e^x K, each with the binary exponent e taken out; integer
    // orders start from the library's K_0 and K_1 while e^-x is a normal number.
    double k1 = 0, k0 = 0;
    bool scaled = true;
    if (mu == 0 && x <= kExpSafeX) {
        k0 = alglib::besselk0(x);
        k1 = alglib::besselk1(x);
        scaled = false;
    } else {
        k0 = x <= kTemmeMaxX ? BesselKVTemme(mu, x, &k1) : BesselKVSteed(mu, x, &k1);
    }
    int e = 0;
    for (int i = 1; i <= n - 1; i++) {
        double k2 = 2 * (mu + i) / x * k1 + k0;
        k0 = k1;
        k1 = k2;
        if (std::fabs(k1) > std::ldexp(1.0, kRescaleExp)) {
            k0 = std::ldexp(k0, -kRescaleExp);
            k1 = std::ldexp(k1, -kRescaleExp);
            e += kRescaleExp;
        }
    }
    double kn = n == 0 ? k0 : k1;
    double r;
    if (!scaled) {
        r = std::ldexp(kn, e);
    } else {
        r = specfun::ScaledExp(-x, kn, "Overflow in BesselKV", e);
    }
    if (!(r <= DBL_MAX)) throw alglib::ap_error("Overflow in BesselKV");
    return r;
}

// (pi/2) (I_-v - I_v) / sin(v pi): accurate only for small x, away from integer v.
double BesselKVClassic(double v, double x) {
    using specfun::kPi;
    return kPi / 2 * (BesselIVHyper(-v, x) - BesselIVHyper(v, x)) / specfun::SinPi(v);
}

// Temme's series for K_mu and K_mu+1, |mu| <= 1/2, x <= 2; both times e^x.
double BesselKVTemme(double mu, double x, double* k1) {
    using specfun::kPi;
    double x2 = 0.5 * x;
    double pimu = kPi * mu;
    double fact = pimu == 0 ? 1 : pimu / std::sin(pimu);
    double d = std::log(2.0) - std::log(x);  // ln(2/x); x/2 may underflow
    double sigma = mu * d;
    double fact2 = sigma == 0 ? 1 : std::sinh(sigma) / sigma;
    double mu2 = mu * mu;
    double gam1 = specfun::Horner(mu2, specfun::kTemmeGamma1);
    double gam2 = specfun::Horner(mu2, specfun::kTemmeGamma2);
    double gampl = gam2 - mu * gam1;  // 1/Gamma(1+mu)
    double gammi = gam2 + mu * gam1;  // 1/Gamma(1-mu)
    double f = fact * (gam1 * std::cosh(sigma) + gam2 * fact2 * d);
    double es = std::exp(sigma);  // (2/x)^mu
    double p = 0.5 * es / gampl;
    double q = 0.5 / (es * gammi);
    double c = 1;
    double xx = x2 * x2;
    double sum = f, sum1 = p;
    for (int i = 1; i <= kMaxTerms; i++) {
        f = (i * f + p + q) / (i * i - mu2);
        c *= xx / i;
        p /= i - mu;
        q /= i + mu;
        double del = c * f;
        sum += del;
        sum1 += c * (p - i * f);
        if (std::fabs(del) < std::fabs(sum) * kSumEps) break;
    }
    double ex = std::exp(x);
    *k1 = sum1 * (2 / x) * ex;
    return sum * ex;
}

// Steed's algorithm for the continued fraction CF2 (Thompson and Barnett):
// e^x K_mu and e^x K_mu+1 for x > 2.
double BesselKVSteed(double mu, double x, double* k1) {
    using specfun::kPi;
    double b = 2 * (1 + x);
    double d = 1 / b;
    double h = d, delh = d;
    double q1 = 0, q2 = 1;
    double a1 = 0.25 - mu * mu;
    double q = a1, c = a1;
    double a = -a1;
    double s = 1 + q * delh;
    for (int i = 2; i <= kMaxTerms; i++) {
        a -= 2 * (i - 1);
        c = -a * c / i;
        double qnew = (q1 - b * q2) / a;
        q1 = q2;
        q2 = qnew;
        q += c * qnew;
        b += 2;
        d = 1 / (b + a * d);
        delh = (b * d - 1) * delh;
        h += delh;
        double dels = q * delh;
        s += dels;
        if (std::fabs(dels) < std::fabs(s) * kSumEps) break;
    }
    h *= a1;
    double kmu = std::sqrt(kPi / (2 * x)) / s;
    *k1 = kmu * (mu + x + 0.5 - h) / x;
    return kmu;
}

namespace {}  // namespace

// Debye's expansion for large order, AMS55 9.7.8, evaluated in logarithms:
// K_v(v z) ~ sqrt(pi/(2v)) e^(-v eta) (1+z^2)^(-1/4) sum (-1)^k u_k(t) / v^k,
// t = 1/sqrt(1+z^2), eta = sqrt(1+z^2) + ln(z/(1+sqrt(1+z^2))).
double BesselKVDebye(double v, double x) {
    using specfun::kPi;
    double z = x / v;
    double h = std::hypot(1.0, z);  // sqrt(1+z^2) without overflow
    double t = 1 / h;
    double w = t * t;
    double eta = h + (std::log(x) - std::log(v)) - std::log1p(h);
    const double u[7] = {
        specfun::Horner(w, specfun::kDebyeP1), specfun::Horner(w, specfun::kDebyeP2),
        specfun::Horner(w, specfun::kDebyeP3), specfun::Horner(w, specfun::kDebyeP4),
        specfun::Horner(w, specfun::kDebyeP5), specfun::Horner(w, specfun::kDebyeP6),
        specfun::Horner(w, specfun::kDebyeP7)};
    double sum = 1, tv = 1;
    for (int k = 0; k < 7; k++) {
        tv *= -t / v;
        sum += u[k] * tv;
    }
    return specfun::ScaledExp(-v * eta, std::sqrt(kPi / (2 * v * h)) * sum, "Overflow in BesselKV");
}

namespace specfun {

const double kTemmeGamma1[11] = {
    -5.100370287454476e-13, -7.7822634399050713e-12, 1.1812745704870201e-9, -6.1160951044814158e-9,
    -1.1330272319816959e-6, 2.0134854780788239e-5,   2.1524167411495097e-4, -7.2189432466630995e-3,
    4.2197734555544337e-2,  4.2002635034095236e-2,   -5.7721566490153286e-1};
const double kTemmeGamma2[11] = {-3.6968056186422057e-12,
                                 1.0434267116911005e-10,
                                 5.0020076444692229e-9,
                                 -2.0563384169776071e-7,
                                 -1.2504934821426707e-6,
                                 1.2805028238811619e-4,
                                 -1.1651675918590651e-3,
                                 -9.6219715278769736e-3,
                                 1.6653861138229149e-1,
                                 -6.5587807152025388e-1,
                                 1.0};

}  // namespace specfun
