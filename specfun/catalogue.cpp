// SPDX-License-Identifier: GPL-3.0-or-later
#include "specfun/catalogue.h"

#include <specialfunctions.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "specfun/ball.h"
#include "specfun/internal.h"
#include "specfun/specfun.h"

namespace {

// The recurrences of these routines run once per degree: a degree typed in the
// millions would stall every sample. Larger degrees are refused like other
// arguments a routine cannot serve.
constexpr int kMaxDegree = 10000;

void CheckDegree(int n, const char* message) {
    if (std::abs(static_cast<long>(n)) > kMaxDegree) throw alglib::ap_error(message);
}

}  // namespace

namespace {

constexpr double kPi = 3.141592653589793;

// A failure is reported through CatTakeFailure rather than raised: a graph meets
// one at every sample of a region, and raising from many threads at once
// serializes them on the unwinder.
thread_local const char* t_failure = nullptr;

double Failed(const char* message) {
    t_failure = message;
    return std::numeric_limits<double>::quiet_NaN();
}

// ScaledExp with its overflow reported as a failure.
double CheckedExp(double a, double m, const char* overflow) {
    double v = specfun::ScaledExp(a, m, nullptr);
    return std::isinf(v) ? Failed(overflow) : v;
}

// z = (2/3) |x|^(3/2) as hi + lo: the Airy phase and exponent need it to more
// than double precision once it is large.
void AiryZeta(double ax, double* hi, double* lo) {
    double r = std::sqrt(ax);
    double rlo = std::fma(-r, r, ax) / (2 * r);
    double p = ax * r;
    double plo = std::fma(ax, r, -p) + ax * rlo;
    double q = 2 * p / 3;
    double rem = std::fma(-q, 3, 2 * p);
    *hi = q;
    *lo = (rem + 2 * plo) / 3;
}

// The asymptotic sums of Ai and Bi in 1/zeta (AMS55 10.4.59-10.4.64): even
// and odd parts with the signs of (-1)^k, or all terms with sign s^k.
void AirySums(double zeta, double* p, double* q, double* all, double s) {
    double u = 1, t = 1;
    *p = 1;
    *q = 0;
    *all = 1;
    double alt = 1;
    for (int k = 1; k < 60; k++) {
        u *= (6.0 * k - 5) * (6.0 * k - 3) * (6.0 * k - 1) / (216.0 * k * (2.0 * k - 1));
        t /= zeta;
        double term = u * t;
        alt *= s;
        *all += alt * term;
        // P takes the even terms with (-1)^(k/2), Q the odd ones with (-1)^((k-1)/2).
        if (k % 2 == 0) {
            *p += ((k / 2) % 2 ? -1 : 1) * term;
        } else {
            *q += (((k - 1) / 2) % 2 ? -1 : 1) * term;
        }
        if (term < 1e-18) break;
    }
}

// sin and cos of zeta - pi/4 for zeta = hi + lo, with the reduction done in
// parts of pi/2 so that a phase in the millions keeps its digits.
void AiryPhase(double hi, double lo, double* sn, double* cs) {
    constexpr double kP1 = 1.5707963267948966;  // pi/2 in three parts
    constexpr double kP2 = 6.123233995736766e-17;
    constexpr double kP3 = -1.4973849048591698e-33;
    double n = std::nearbyint(hi / kP1);
    double r = std::fma(-n, kP1, hi);
    r = std::fma(-n, kP2, r);
    r = std::fma(-n, kP3, r) + lo - kPi / 4;
    double s = std::sin(r), c = std::cos(r);
    specfun::RotateQuarterTurns(n, s, c, sn, cs);
}

// The library's Airy functions are 0 and 1e300 beyond this x.
constexpr double kAiryMaxX = 25.77;
// Below this x the library's phase has lost digits; the asymptotic form takes over.
constexpr double kAiryMinX = -100;

double AiryAsymptotic(double x, bool bi) {
    if (std::isnan(x)) return x;  // the phase below would convert NaN to an int
    double ax = std::fabs(x);
    double hi, lo;
    AiryZeta(ax, &hi, &lo);
    double pre = 1 / (std::sqrt(kPi) * std::sqrt(std::sqrt(ax)));
    double p, q, all;
    if (x < 0) {
        // Past about -1e10 the phase of zeta can no longer be reduced to its digits.
        if (!(hi < 0x1p52))
            return Failed(bi ? "Precision loss in AiryBi" : "Precision loss in AiryAi");
        AirySums(hi, &p, &q, &all, 1);
        double sn, cs;
        AiryPhase(hi, lo, &sn, &cs);
        // Ai(-z) ~ pre (cos(zeta - pi/4) P + sin(zeta - pi/4) Q),
        // Bi(-z) ~ pre (-sin(zeta - pi/4) P + cos(zeta - pi/4) Q)
        return bi ? pre * (-sn * p + cs * q) : pre * (cs * p + sn * q);
    }
    AirySums(hi, &p, &q, &all, bi ? 1 : -1);
    double m = pre * all * (1 + (bi ? lo : -lo));
    return bi ? CheckedExp(hi, m, "Overflow in AiryBi")
              : CheckedExp(-hi, 0.5 * m, "Overflow in AiryAi");
}

// Ei(x) = e^x / x sum k!/x^k for large x, summed to its smallest term.
double EiAsymptotic(double x, const char* overflow, double scale = 1) {
    double sum = 1, t = 1;
    for (int k = 1; k < 200; k++) {
        double next = t * k / x;
        if (next > t) break;
        t = next;
        sum += t;
        if (t < 1e-18 * sum) break;
    }
    return CheckedExp(x, scale * sum / x, overflow);
}

// The library's Shi and Chi are 1e300 from here on; e^-x is then far below an ulp
// of Ei(x), so both are Ei(x)/2.
constexpr double kShiChiMaxX = 88;
// The library's Ei overflows early (it forms e^x first).
constexpr double kEiMaxX = 700;

}  // namespace

const char* CatTakeFailure() {
    const char* m = t_failure;
    t_failure = nullptr;
    return m;
}

double CatGamma(double x) {
    if (std::isnan(x)) return x;
    if (x <= 0 && x == std::floor(x)) return Failed("Argument out of domain of Gamma");
    if (x > 171.62437695630272) return Failed("Overflow in Gamma");  // Gamma is DBL_MAX there
    double r = alglib::gammafunction(x);
    if (std::isinf(r) || std::isnan(r)) return Failed("Overflow in Gamma");
    return r;
}

namespace {

// From here on the library returns pi/2 - cos(x)/x and sin(x)/x: Si without the
// sign of x, Ci without its second term, 2e-10 of the value at 1e9.
constexpr double kSiCiAsymptoticX = 1e9;

// Si and Ci from the auxiliary functions f and g (AMS55 5.2.8, 5.2.9) to their
// third terms (5.2.38, 5.2.39); beyond 1e9 the next ones are below 1e-45.
void SiCiAsymptotic(double x, double* si, double* ci) {
    double ax = std::fabs(x);
    double w = 1 / (ax * ax);
    double f = (1 - w * (2 - 24 * w)) / ax;
    double g = w * (1 - w * (6 - 120 * w));
    double s = std::sin(ax), c = std::cos(ax);
    double h = kPi / 2 - f * c - g * s;
    *si = x < 0 ? -h : h;
    *ci = f * s - g * c;
}

// Near a real zero the double routines subtract terms of about this size from
// each other; a value below this fraction of them is taken from the ball
// evaluation instead, which keeps its relative accuracy.
constexpr double kNearZero = 1e-2;

// The ball value where there is one, else the double one.
double BallOr(bool (*ball)(double, double*), double x, double r) {
    double b;
    return ball(x, &b) ? b : r;
}

}  // namespace

double CatSi(double x) {
    double si, ci;
    if (std::fabs(x) > kSiCiAsymptoticX) {
        SiCiAsymptotic(x, &si, &ci);
        return si;
    }
    alglib::sinecosineintegrals(x, si, ci);
    return si;
}

double CatCi(double x) {
    double si, ci;
    if (std::fabs(x) > kSiCiAsymptoticX) {
        SiCiAsymptotic(x, &si, &ci);
        return ci;
    }
    alglib::sinecosineintegrals(x, si, ci);
    // Below 4 the library sums gamma + ln x and a series, beyond it f sin x and
    // g cos x, both of size 1/x^2 at the zeros.
    double size = x < 4 ? 1 : 1 / (x * x);
    if (x > 0 && std::fabs(ci) < kNearZero * size) return BallOr(specfun::BallCi, x, ci);
    return ci;
}

double CatShi(double x) {
    if (std::fabs(x) >= kShiChiMaxX) {
        double h = EiAsymptotic(std::fabs(x), "Overflow in Shi", 0.5);
        return x < 0 ? -h : h;
    }
    double shi, chi;
    alglib::hyperbolicsinecosineintegrals(x, shi, chi);
    return shi;
}

double CatChi(double x) {
    if (std::fabs(x) >= kShiChiMaxX) return EiAsymptotic(std::fabs(x), "Overflow in Chi", 0.5);
    double shi, chi;
    alglib::hyperbolicsinecosineintegrals(x, shi, chi);
    // Its one real zero, 0.5238, where gamma + ln x and the series cancel.
    if (x > 0 && x < 1 && std::fabs(chi) < kNearZero) return BallOr(specfun::BallChi, x, chi);
    return chi;
}

double CatPsi(double x) {
    double r = alglib::psi(x);
    // Between the poles the reflection's pi cot(pi x) cancels psi(1 - x), of
    // about ln(1 - x); above them the sum cancels ln x once, at 1.4616.
    double size = x > 0 ? 1 : std::log(1 - x) + 1;
    if (std::isfinite(r) && std::fabs(r) < kNearZero * size)
        return BallOr(specfun::BallDigamma, x, r);
    return r;
}

// Beyond this |x| the library's Dawson integral has lost digits; the
// asymptotic series 1/(2x) sum (2k-1)!!/(2x^2)^k is then exact to the last bit.
constexpr double kDawsonAsymptoticX = 10;

double CatDawson(double x) {
    if (std::fabs(x) >= kDawsonAsymptoticX) {
        double w = 1 / (2 * x * x);
        double sum = 1, t = 1;
        for (int k = 1; k < 100; k++) {
            t *= (2.0 * k - 1) * w;
            sum += t;
            if (t < 1e-18) break;
        }
        return sum / (2 * x);
    }
    return alglib::dawsonintegral(x);
}

double CatEi(double x) {
    if (x > kEiMaxX) return EiAsymptotic(x, "Overflow in Ei");
    double r = alglib::exponentialintegralei(x);
    if (std::isinf(r) || std::isnan(r)) return Failed("Overflow in Ei");
    // Its one real zero, 0.3725, where gamma + ln x and the series cancel.
    if (x > 0 && x < 1 && std::fabs(r) < kNearZero) return BallOr(specfun::BallEi, x, r);
    return r;
}

namespace {

// The library gives exactly 1/2 beyond this |x|.
constexpr double kFresnelMaxX = 36974;

// C and S for large |x| (AMS55 7.3.9, 7.3.10) with the auxiliary functions
// f and g to two terms; the phase pi x^2 / 2 is reduced with x^2 split exactly.
void FresnelAsymptotic(double x, double* c, double* s) {
    double ax = std::fabs(x);
    double h = ax * ax;
    double l = std::fma(ax, ax, -h);
    double u = std::fmod(h, 4.0) + l;  // x^2 modulo 4: pi x^2 / 2 modulo 2 pi
    double w = kPi * h / 2;
    double f = (1 - 0.75 / (w * w)) / (kPi * ax);
    double g = (0.5 / w) * (1 - 3.75 / (w * w)) / (kPi * ax);
    double sn = std::sin(kPi * u / 2), cs = std::cos(kPi * u / 2);
    double cc = 0.5 + f * sn - g * cs;
    double ss = 0.5 - f * cs - g * sn;
    *c = x < 0 ? -cc : cc;
    *s = x < 0 ? -ss : ss;
}

}  // namespace

double CatFresnelS(double x) {
    double c, s;
    if (std::fabs(x) > kFresnelMaxX) {
        FresnelAsymptotic(x, &c, &s);
        return s;
    }
    alglib::fresnelintegral(x, c, s);
    return s;
}

double CatFresnelC(double x) {
    double c, s;
    if (std::fabs(x) > kFresnelMaxX) {
        FresnelAsymptotic(x, &c, &s);
        return c;
    }
    alglib::fresnelintegral(x, c, s);
    return c;
}

double CatAiryAi(double x) {
    if (x > kAiryMaxX || x < kAiryMinX) return AiryAsymptotic(x, false);
    double ai, aip, bi, bip;
    alglib::airy(x, ai, aip, bi, bip);
    return ai;
}

double CatAiryBi(double x) {
    if (x > kAiryMaxX || x < kAiryMinX) return AiryAsymptotic(x, true);
    double ai, aip, bi, bip;
    alglib::airy(x, ai, aip, bi, bip);
    return bi;
}

double CatErf(double x) { return alglib::errorfunction(x); }

double CatBeta(double a, double b) {
    double r = alglib::beta(a, b);
    if (std::isfinite(r)) return r;
    // The library forms Gamma(a) / Gamma(a + b) for a negative, which overflows on
    // its way; the logarithms do not.
    double sa = 1, sb = 1, sab = 1;
    double l = alglib::lngamma(a, sa) + alglib::lngamma(b, sb) - alglib::lngamma(a + b, sab);
    return CheckedExp(l, sa * sb * sab, "Overflow in Beta");
}

double CatBesselYn(int n, double x) {
    CheckDegree(n, "Order too large in BesselYN");
    if (std::isnan(x)) return x;
    if (x < 0) return Failed("Argument out of domain of BesselYN");  // complex there
    if (x == 0) return Failed("Overflow in BesselYN");               // -infinity
    // The library's phase x - pi/4 loses an ulp of x: Hankel's expansion with
    // the phase reduced in double-double; Y_-n = (-1)^n Y_n.
    if (x > specfun::kReducedPhaseX && std::abs(n) < 3.6 * std::sqrt(x))
        return (n % 2 != 0 && n < 0 ? -1 : 1) * BesselYVHankel(std::abs(n), x);
    double r = alglib::besselyn(n, x);
    // The forward recurrence meets infinity (and then inf - inf) only when Y_n does.
    if (!std::isfinite(r)) return Failed("Overflow in BesselYN");
    return r;
}

// From the library's K_0 and K_1 by the forward recurrence, which is stable.
double CatBesselKn(int n, double x) {
    try {
        return BesselKV(n, x);
    } catch (const alglib::ap_error&) {
        return Failed("Overflow in BesselKN");
    }
}

double CatChebyshev(int kind, int n, double x) {
    CheckDegree(n, "Degree too large in ChebyshevCalculate");
    return alglib::chebyshevcalculate(kind, n, x) + 0.0;
}

namespace {

constexpr int kRescale = 512;  // recurrences keep their values below 2^kRescale

// Three-term recurrence p_k+1 = a_k p_k + b_k p_k-1 from p_0 = 1 and p_1, with
// the binary exponent kept apart: a value the library's recurrence overflows
// on its way (inf, or inf times 0 at a zero) comes out as its value or raises.
template <typename Step>
double ScaledRecurrence(int n, double p1, Step step, const char* overflow) {
    if (n == 0) return 1;
    double p0 = 1;
    int e = 0;
    for (int k = 1; k < n; k++) {
        double p2 = step(k, p1, p0);
        p0 = p1;
        p1 = p2;
        if (std::fabs(p1) > std::ldexp(1.0, kRescale)) {
            p0 = std::ldexp(p0, -kRescale);
            p1 = std::ldexp(p1, -kRescale);
            e += kRescale;
        }
    }
    if (!std::isfinite(p1)) return p1;  // a NaN argument: ilogb would be out of range
    if (p1 != 0 && std::ilogb(p1) + e > DBL_MAX_EXP - 1) return Failed(overflow);
    double r = std::ldexp(p1, e);
    if (std::isinf(r)) return Failed(overflow);
    return r + 0.0;
}

}  // namespace

double CatHermite(int n, double x) {
    CheckDegree(n, "Degree too large in HermiteCalculate");
    // + 0.0: the recurrence gives -0 at the zeros of odd degree, shown as "-0"
    double r = alglib::hermitecalculate(n, x) + 0.0;
    if (std::isfinite(r) || n < 0 || std::isnan(x)) return r;
    return ScaledRecurrence(
        n, 2 * x, [x](int k, double p1, double p0) { return 2 * x * p1 - 2.0 * k * p0; },
        "Overflow in HermiteCalculate");
}

// The recurrence on the differences d_k = L_k - L_k-1,
// (k+1) d_k+1 = k d_k - x L_k, keeps the digits that the three-term form
// (2k+1-x) L_k - k L_k-1 cancels away where x is small against 1/n; the
// binary exponent is kept apart so that a value the library overflows on is
// its value or raises.
double CatLaguerre(int n, double x) {
    CheckDegree(n, "Degree too large in LaguerreCalculate");
    if (n < 0 || !std::isfinite(x)) return alglib::laguerrecalculate(n, x);
    if (n == 0) return 1;
    double l = 1 - x, d = -x;
    int e = 0;
    for (int k = 1; k < n; k++) {
        d = (k * d - x * l) / (k + 1);
        l += d;
        if (std::fabs(l) > std::ldexp(1.0, kRescale) || std::fabs(d) > std::ldexp(1.0, kRescale)) {
            l = std::ldexp(l, -kRescale);
            d = std::ldexp(d, -kRescale);
            e += kRescale;
        }
    }
    if (!std::isfinite(l)) return l;
    if (l != 0 && std::ilogb(l) + e > DBL_MAX_EXP - 1)
        return Failed("Overflow in LaguerreCalculate");
    double r = std::ldexp(l, e);
    if (std::isinf(r)) return Failed("Overflow in LaguerreCalculate");
    return r;
}

double CatLegendre(int n, double x) {
    CheckDegree(n, "Degree too large in LegendreCalculate");
    return alglib::legendrecalculate(n, x) + 0.0;
}
