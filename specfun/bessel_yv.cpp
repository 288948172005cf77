// SPDX-License-Identifier: GPL-3.0-or-later
/*                                                      BesselYV
 *
 *  Bessel function of the second kind of non-integer order
 *
 *  SYNOPSIS:
 *
 *  double v, x, y;
 *  y = BesselYV(v, x);
 *
 *  METHOD:
 *
 *  The classic formula Y_v = (J_v cos(v pi) - J_-v) / sin(v pi) with BesselJV
 *  where it is accurate: |v| < kClassicMaxOrder and v at least
 *  kClassicIntDistance from an integer; there its error is that of J times
 *  1/sin(v pi). Next to an integer order the subtraction loses about
 *  eps/(pi d) at a distance d, so elsewhere Y is taken in its limit form:
 *  with v = n + mu, |mu| <= 1/2, Y_mu and Y_mu+1 come from Temme's series
 *  (x <= 2) or from the continued fraction CF2 of Thompson and Barnett
 *  (p + iq = (J' + iY') / (J + iY)) with J_mu and J_mu+1 from BesselJV
 *  (x > 2), and the forward recurrence, which is stable for Y, carries them
 *  to order v. From x = 1e3 on, orders below 3.6 sqrt(x) take Hankel's
 *  expansion with its phase reduced in double-double. Negative orders take Y_-v = cos(v pi) Y_v +
 * sin(v pi) J_v.
 *
 *  ACCURACY:
 *
 *  Against mpmath, error relative to the value or to the envelope where Y
 *  oscillates: about 1e-14 for |v| < 100, 1e-12 for larger orders. Results
 *  beyond the largest double raise "Overflow in BesselYV"; x <= 0 raises
 *  "Domain error in BesselYV".
 */
#include <specialfunctions.h>

#include <cfloat>
#include <cmath>

#include "specfun/internal.h"
#include "specfun/specfun.h"

namespace {

constexpr double kClassicMaxOrder = 100;
constexpr double kClassicIntDistance = 0.1;
constexpr double kTemmeMaxX = 2;
constexpr double kSumEps = 1e-17;
constexpr int kMaxTerms = 100000;
constexpr int kRescaleExp = 400;  // recurrence values are kept below 2^kRescaleExp

const char kOverflow[] = "Overflow in BesselYV";

// Temme's series for Y_mu and Y_mu+1, |mu| <= 1/2, x <= 2.
double YTemme(double mu, double x, double* y1) {
    using specfun::kPi;
    double x2 = 0.5 * x;
    double pimu = kPi * mu;
    double fact = pimu == 0 ? 1 : pimu / std::sin(pimu);
    double d = std::log(2.0) - std::log(x);  // -ln(x/2); x/2 may underflow
    double e = mu * d;
    double fact2 = e == 0 ? 1 : std::sinh(e) / e;
    double mu2 = mu * mu;
    double gam1 = specfun::Horner(mu2, specfun::kTemmeGamma1);
    double gam2 = specfun::Horner(mu2, specfun::kTemmeGamma2);
    double gampl = gam2 - mu * gam1;  // 1/Gamma(1+mu)
    double gammi = gam2 + mu * gam1;  // 1/Gamma(1-mu)
    double ff = 2 / kPi * fact * (gam1 * std::cosh(e) + gam2 * fact2 * d);
    double ee = std::exp(e);
    double p = ee / (gampl * kPi);
    double q = 1 / (ee * kPi * gammi);
    double pimu2 = 0.5 * pimu;
    double fact3 = pimu2 == 0 ? 1 : std::sin(pimu2) / pimu2;
    double r = kPi * pimu2 * fact3 * fact3;
    double c = 1;
    double dd = -x2 * x2;
    double sum = ff + r * q, sum1 = p;
    for (int i = 1; i <= kMaxTerms; i++) {
        ff = (i * ff + p + q) / (i * i - mu2);
        c *= dd / i;
        p /= i - mu;
        q /= i + mu;
        double del = c * (ff + r * q);
        sum += del;
        double del1 = c * p - i * del;
        sum1 += del1;
        if (std::fabs(del) < (1 + std::fabs(sum)) * kSumEps &&
            std::fabs(del1) < (1 + std::fabs(sum1)) * kSumEps)
            break;
    }
    *y1 = -sum1 * (2 / x);
    return -sum;
}

// CF2 by Steed's method, p + iq = (J'_mu + iY'_mu) / (J_mu + iY_mu), then Y_mu
// and Y_mu+1 from J_mu and J_mu+1, x > 2.
double YSteed(double mu, double x, double* y1) {
    double xi = 1 / x;
    double a = 0.25 - mu * mu;
    double p = -0.5 * xi, q = 1;
    double br = 2 * x, bi = 2;
    double fact = a * xi / (p * p + q * q);
    double cr = br + q * fact, ci = bi + p * fact;
    double den = br * br + bi * bi;
    double dr = br / den, di = -bi / den;
    double dlr = cr * dr - ci * di, dli = cr * di + ci * dr;
    double temp = p * dlr - q * dli;
    q = p * dli + q * dlr;
    p = temp;
    for (int i = 2; i <= kMaxTerms; i++) {
        a += 2 * (i - 1);
        bi += 2;
        dr = a * dr + br;
        di = a * di + bi;
        if (std::fabs(dr) + std::fabs(di) < DBL_MIN) dr = DBL_MIN;
        fact = a / (cr * cr + ci * ci);
        cr = br + cr * fact;
        ci = bi - ci * fact;
        if (std::fabs(cr) + std::fabs(ci) < DBL_MIN) cr = DBL_MIN;
        den = dr * dr + di * di;
        dr /= den;
        di /= -den;
        dlr = cr * dr - ci * di;
        dli = cr * di + ci * dr;
        temp = p * dlr - q * dli;
        q = p * dli + q * dlr;
        p = temp;
        if (std::fabs(dlr - 1) + std::fabs(dli) < kSumEps) break;
    }
    double j = BesselJV(mu, x);
    double jp = mu * xi * j - BesselJV(mu + 1, x);  // J'_mu
    double y = (p * j - jp) / q;
    double yp = q * j + p * y;  // Y'_mu
    *y1 = mu * xi * y - yp;
    return y;
}

// Orders past this would take as many recurrence steps.
constexpr double kMaxOrder = 1e5;

// Y_v for v > 0 in its limit form.
double YLimit(double v, double x) {
    if (v > kMaxOrder) throw alglib::ap_error("Precision loss in BesselYV");
    double n = std::round(v);
    double mu = v - n;
    double y1 = 0;
    double y0 = x <= kTemmeMaxX ? YTemme(mu, x, &y1) : YSteed(mu, x, &y1);
    if (n == 0) return y0;
    int e = 0;
    for (double k = 1; k < n; k++) {
        double y2 = 2 * (mu + k) / x * y1 - y0;
        // Y grows with the order once the order passes x: an infinite step is
        // an overflow of the result.
        if (std::isinf(y2)) throw alglib::ap_error(kOverflow);
        y0 = y1;
        y1 = y2;
        if (std::fabs(y1) > std::ldexp(1.0, kRescaleExp)) {
            y0 = std::ldexp(y0, -kRescaleExp);
            y1 = std::ldexp(y1, -kRescaleExp);
            e += kRescaleExp;
        }
    }
    if (std::isnan(y1)) return y1;  // ilogb of NaN is out of the sum's range
    if (y1 != 0 && std::ilogb(y1) + e > DBL_MAX_EXP - 1) throw alglib::ap_error(kOverflow);
    double r = std::ldexp(y1, e);
    if (std::isinf(r)) throw alglib::ap_error(kOverflow);
    return r;
}

}  // namespace

double BesselYVLimit(double v, double x) { return YLimit(v, x); }

double BesselYV(double v, double x) {
    if (std::isnan(v) || std::isnan(x)) return std::nan("");
    if (!(x > 0)) throw alglib::ap_error("Domain error in BesselYV");
    if (std::isinf(v)) throw alglib::ap_error(kOverflow);
    if (std::isinf(x)) return 0;
    if (x > specfun::kReducedPhaseX && std::fabs(v) < 3.6 * std::sqrt(x))
        return BesselYVHankel(v, x);
    double dist = std::fabs(v - std::round(v));
    if (std::fabs(v) < kClassicMaxOrder && dist >= kClassicIntDistance) {
        // At a half-integer cos(v pi) is 0 and J_v, which may overflow, drops out.
        double c = specfun::CosPi(v);
        double r = ((c == 0 ? 0 : BesselJV(v, x) * c) - BesselJV(-v, x)) / specfun::SinPi(v);
        if (std::isinf(r)) throw alglib::ap_error(kOverflow);
        return r;
    }
    if (v > 0) return YLimit(v, x);
    // Y_-v = cos(v pi) Y_v + sin(v pi) J_v
    double nu = -v;
    double c = specfun::CosPi(nu), s = specfun::SinPi(nu);
    double y = c == 0 ? 0 : YLimit(nu, x);
    double r = c * y + s * BesselJV(nu, x);
    if (std::isinf(r)) throw alglib::ap_error(kOverflow);
    return r;
}
