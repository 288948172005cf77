// SPDX-License-Identifier: GPL-3.0-or-later
/*                                                      BesselJV
 *
 *  Bessel function of the first kind of real order
 *
 *  SYNOPSIS:
 *
 *  double v, x, y;
 *  y = BesselJV(v, x);
 *
 *  METHOD:
 *
 *  Negative x is allowed for integer orders only. The ascending power series
 *  (AMS55 9.1.10) serves small x against the order, Hankel's expansion
 *  (AMS55 9.2.5) large x, from x = 1e3 on for every order below 3.6 sqrt(x),
 *  integer or negative, with its phase reduced in double-double. In between, for |v| < 500, the
 * order is moved by the continued fraction for J_v/J_v-1 (AMS55 9.1.73) and backward recurrence
 *  (AMS55 9.1.27) to one where the series or Hankel's expansion is accurate.
 *  Orders of 500 and more use the uniform expansion (AMS55 9.3.35) or, for x
 *  close to v, the transition expansion (AMS55 9.3.23); where x is so far
 *  below v that the Airy function underflows, Debye's expansion (AMS55 9.3.7)
 *  in logarithms. Below the machine epsilon the series gives its leading term.
 *
 *  ACCURACY:
 *
 *  Against mpmath, error relative to the value, or to sqrt(2/(pi x)) where J
 *  oscillates: about 1e-14 for |v| < 100 and x < 400, and for orders below
 *  3.6 sqrt(x) beyond x = 1e3 also next to the zeros; 2e-12 for orders 30 to 500 below
 *  x = v/2 (ratio of a recurrence of up to 3000 steps, in logarithms); 3e-11
 *  for orders near -500; the large-order expansions give about 12 digits. Orders of -500 and below
 * raise "Precision loss in BesselJV", a series result beyond 1e300 raises "Overflow in BesselJV", a
 * non-integer order at negative x raises "Domain error in BesselJV".
 */
#include <specialfunctions.h>

#include <algorithm>
#include <cmath>

#include "specfun/internal.h"
#include "specfun/specfun.h"

namespace {

constexpr double kLargeOrder = 500;     // large-order expansions from here on
constexpr double kSeriesOrder = 21;     // series below 3.6 sqrt(|v|) for orders above this
constexpr double kHankelArgument = 21;  // Hankel for |v| below 3.6 sqrt(x) for x above this
constexpr double kUniformRatio = 0.3;   // x / v^2 above which Hankel serves large orders
constexpr double kOrderPeriod = 16384;  // the parity of an integer order, taken modulo this
constexpr double kCFRenorm = 1.44115188075855872e17;
constexpr double kCFRenormInv = 6.938893903907228e-18;
constexpr int kCFTerms = 22000;  // about |x| - |v| terms are needed before it converges
constexpr double kMaxGammaArg = 170.6243769563027;  // Gamma(v + 1) is finite below this
constexpr double kHankelStart = 1e38;
constexpr int kRecurRescale = 600;        // backward recurrence kept below 2^600 when asked
constexpr double kReflectOrder = 30;      // negative orders beyond this by reflection
constexpr double kReflectDistance = 0.1;  // and those this close to an integer
constexpr double kDebyeOrder = 100;       // Debye's expansion from this order
constexpr double kDebyeRatio = 0.5;       // for x below this fraction of the order

}  // namespace

// Below this order the uniform expansion gives only 11 or 12 digits around and
// beyond the turning point; J comes from Y and the Wronskian there.
constexpr double kWronskianMaxOrder = 1000;
constexpr int kCF1Terms = 300000;

// J_v = 2 / (pi x (f Y_v - Y_v+1)) with f = J_v+1/J_v from the continued fraction
// CF1 (modified Lentz) and Y from its limit form; NaN where CF1 does not settle.
double BesselJVWronskian(double v, double x) {
    constexpr double kTiny = 1e-300;
    double h = kTiny, c = h, d = 0;
    bool done = false;
    for (int j = 1; j <= kCF1Terms; j++) {
        double a = j == 1 ? 1 : -1;
        double b = 2 * (v + j) / x;
        d = b + a * d;
        if (d == 0) d = kTiny;
        c = b + a / c;
        if (c == 0) c = kTiny;
        d = 1 / d;
        double delta = c * d;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-16) {
            done = true;
            break;
        }
    }
    if (!done) return std::nan("");
    double y0 = BesselYVLimit(v, x);
    double y1 = BesselYVLimit(v + 1, x);
    return 2 / (specfun::kPi * x * (h * y0 - y1));
}

double BesselJV(double v, double x) {
    using specfun::kMachEp;
    if (std::isnan(v) || std::isnan(x)) return std::nan("");
    double sign = 1;
    bool integer = false;
    double a = std::fabs(v);
    if (std::isinf(a)) {
        if (v < 0) throw alglib::ap_error("Precision loss in BesselJV");
        return 0;
    }
    if (std::floor(a) == a) {
        integer = true;
        bool odd = static_cast<int>(std::fmod(a, kOrderPeriod)) % 2 != 0;
        if (v < 0) {
            if (odd) sign = -sign;
            v = a;
        }
        if (x < 0) {
            if (odd) sign = -sign;
            x = -x;
        }
        // The library's phase x - pi/4 loses an ulp of x: beyond
        // kReducedPhaseX Hankel's expansion below serves these orders too.
        if (x <= specfun::kReducedPhaseX) {
            if (v == 0) return alglib::besselj0(x);
            if (v == 1) return sign * alglib::besselj1(x);
        }
    }
    if (x < 0) throw alglib::ap_error("Domain error in BesselJV");
    double y = std::fabs(x);
    if (std::isinf(y)) return 0;
    if (y > specfun::kReducedPhaseX && a < 3.6 * std::sqrt(y)) return sign * BesselJVHankel(v, x);
    // Negative orders next to an integer, or far from zero, by
    // J_-a = cos(a pi) J_a - sin(a pi) Y_a: the recurrence of J loses there.
    if (v < 0 && !integer && y > 0 &&
        (a > kReflectOrder || a - std::floor(a) < kReflectDistance ||
         std::ceil(a) - a < kReflectDistance)) {
        try {
            return sign *
                   (specfun::CosPi(a) * BesselJV(a, x) - specfun::SinPi(a) * BesselYVLimit(a, x));
        } catch (const alglib::ap_error& e) {
            bool lost = e.msg.rfind("Precision loss", 0) == 0;
            throw alglib::ap_error(lost ? "Precision loss in BesselJV" : "Overflow in BesselJV");
        }
    }
    // The leading series term is exact here, whatever the order.
    if (y < kMachEp) return sign * BesselJVSeries(v, x);
    double k = 3.6 * std::sqrt(y);
    double t = 3.6 * std::sqrt(a);
    if (y < t && a > kSeriesOrder) return sign * BesselJVSeries(v, x);
    // Below x = 1 the series of a positive order converges at once; the backward
    // recurrence from a higher order loses its ratio to underflow for tiny x.
    if (y < 1 && v > 0 && !integer) return sign * BesselJVSeries(v, x);
    if (a < k && y > kHankelArgument) return sign * BesselJVHankel(v, x);
    double result;
    // Well below a large order Debye's expansion keeps the digits that a long
    // recurrence loses.
    if (v >= kDebyeOrder && x < kDebyeRatio * v) return sign * BesselJVDebyeAt(v, x);
    if (a < kLargeOrder) {
        if (integer) {
            k = 0;
            double q = BesselJVRecur(&v, x, &k, true);
            if (k == 0) return sign * alglib::besselj0(x) / q;
            if (k == 1) return sign * alglib::besselj1(x) / q;
        }
        if (a > 2 * y || (a < 30 && y > 6 && y < 20)) {
            // Recur backwards from an order where the series converges fast.
            k = v;
            // The series at order y loses about e^(x^2 / 2y) to cancellation.
            y = std::max({y + a + 1, 30.0, x * x / 20});
            y = v + std::floor(y - v);
            int e2 = 0;
            double q = BesselJVRecur(&y, x, &k, false, &e2);
            // The ratio joins in the logarithm: J_y alone may underflow, and
            // the ratio may exceed the range of doubles.
            return sign * BesselJVSeries(y, x, q, e2 * std::log(2.0));
        }
        if (k <= 30) {
            k = 2;
        } else if (k < 90) {
            k = 0.75 * k;
        }
        double q;
        if (a > k + 3) {
            if (v < 0) k = -k;
            q = v - std::floor(v);
            k = std::floor(k) + q;
            if (v > 0) {
                q = BesselJVRecur(&v, x, &k, true);
            } else {
                t = k;
                k = v;
                q = BesselJVRecur(&t, x, &k, true);
                k = t;
            }
            if (q == 0) return 0;
        } else {
            k = v;
            q = 1;
        }
        y = std::fabs(k);
        t = y < 26 ? (0.0083 * y + 0.09) * y + 12.9 : 0.9 * y;
        result = x > t ? BesselJVHankel(k, x) : BesselJVSeries(k, x);
        // For v > 0 the recurrence ran from v down to k and gave J_k/J_v; for
        // v < 0 it ran from k down to v and gave J_v/J_k.
        result = v > 0 ? result / q : result * q;
    } else {
        t = x / v / v;
        if (t <= kUniformRatio && v < kWronskianMaxOrder) {
            double r = BesselJVWronskian(v, x);
            if (!std::isnan(r)) return sign * r;
        }
        result = t > kUniformRatio ? BesselJVHankel(v, x) : BesselJVUniform(v, x);
    }
    return sign * result;
}

namespace specfun {

double CubeRoot(double x) {
    if (x == 0) return 0;
    return x > 0 ? std::pow(x, 1.0 / 3.0) : -std::pow(-x, 1.0 / 3.0);
}

// The reductions below are exact; sin(pi a) for |a| <= 1/2 then carries only
// its own rounding, also next to the zeros.
double SinPi(double v) {
    double r = std::fmod(v, 2.0);
    if (r > 1) r -= 2;
    if (r <= -1) r += 2;
    double a = std::fabs(r);
    if (a > 0.5) a = 1 - a;
    double s = std::sin(kPi * a);
    return r < 0 ? -s : s;
}

double CosPi(double v) {
    double r = std::fmod(std::fabs(v), 2.0);
    if (r > 1) r = 2 - r;
    return r < 0.25 ? std::cos(kPi * r) : std::sin(kPi * (0.5 - r));
}

double ScaledExp(double a, double m, const char* overflow, int exp2) {
    constexpr double kLn2Hi = 6.93147180369123816490e-01;  // k * kLn2Hi is exact
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    if (std::isnan(a) || std::isnan(m)) return std::nan("");
    double k = std::floor(a / std::log(2.0));
    if (k > 4000) {
        if (!overflow) return m < 0 ? -HUGE_VAL : HUGE_VAL;
        throw alglib::ap_error(overflow);
    }
    if (k < -4000 || m == 0) return 0;
    double r = (a - k * kLn2Hi) - k * kLn2Lo;
    // One rounding at the end: a product first scaled into the denormals would
    // keep only their few bits.
    double v = std::ldexp(std::exp(r) * m, static_cast<int>(k) + exp2);
    if (std::isinf(v) && overflow) throw alglib::ap_error(overflow);
    return v;
}

}  // namespace specfun

// Ascending power series, AMS55 9.1.10, times factor. Large orders and
// arguments go through logarithms so that the power and Gamma do not overflow
// on their own.
double BesselJVSeries(double v, double x, double factor, double logFactor) {
    using specfun::kMachEp;
    using specfun::kMaxLog;
    constexpr int kSeriesTerms = 10000;  // the series converges long before
    double z = -x * x / 4;
    double u = 1, y = 1, k = 1, t = 1;
    for (int i = 0; t > kMachEp && i < kSeriesTerms; i++) {
        u *= z / (k * (v + k));
        y += u;
        k += 1;
        if (y != 0) t = std::fabs(u / y);
    }
    int e = 0;
    std::frexp(0.5 * x, &e);
    double ev = std::trunc(e * v);
    if (ev > -1023 && ev < 1023 && v > 0 && v < kMaxGammaArg && logFactor == 0) {
        return factor * (y * std::pow(0.5 * x, v) / alglib::gammafunction(v + 1));
    }
    if (factor == 0) return 0;
    double s = factor < 0 ? -1 : 1;
    double gs = 1;
    t = v * std::log(0.5 * x) - alglib::lngamma(v + 1, gs) + std::log(std::fabs(factor)) +
        logFactor;
    s *= gs;
    if (y < 0) {
        s = -s;
        y = -y;
    }
    t += std::log(y);
    if (t < -4 * kMaxLog) return 0;
    return specfun::ScaledExp(t, s, "Overflow in BesselJV");
}

namespace {

void TwoSum(double a, double b, double* s, double* e) {
    *s = a + b;
    double bb = *s - a;
    *e = (a - (*s - bb)) + (b - bb);
}

// Below this x the phase is reduced exactly enough to double-double; beyond,
// x / (pi/2) no longer has its integer part in a double.
constexpr double kExactPhaseMaxX = 0x1p50;

}  // namespace

namespace specfun {

void HankelPhase(double v, double x, double* sn, double* cs) {
    if (!(x < kExactPhaseMaxX)) {
        double u = x - (0.5 * v + 0.25) * kPi;
        *sn = std::sin(u);
        *cs = std::cos(u);
        return;
    }
    constexpr double kP1 = 1.5707963267948966;  // pi/2 in three parts
    constexpr double kP2 = 6.123233995736766e-17;
    constexpr double kP3 = -1.4973849048591698e-33;
    // x = n pi/2 + r, the first step exact, the rest to about 2^-100.
    double n = std::nearbyint(x / kP1);
    double r = std::fma(-n, kP1, x);
    double t = n * kP2;
    double te = std::fma(n, kP2, -t);
    double rh, rl;
    TwoSum(r, -t, &rh, &rl);
    rl -= te + n * kP3;
    // The phase in units of pi/2 is n - v - 1/2 = k + f with k an integer.
    double kh, kl;
    TwoSum(n - 0.5, -v, &kh, &kl);
    double k = std::nearbyint(kh);
    double f = kh - k;  // exact: kh and k are within a factor of two or k is 0
    double ph = f * kP1;
    double pl = std::fma(f, kP1, -ph) + f * kP2 + kl * kP1;
    double sh, sl;
    TwoSum(ph, rh, &sh, &sl);
    sl += pl + rl;
    double a = sh + sl;
    double e = sl - (a - sh);
    double sa = std::sin(a), ca = std::cos(a);
    double s = sa + e * ca, c = ca - e * sa;
    RotateQuarterTurns(k, s, c, sn, cs);
}

void HankelSums(double v, double x, double* p, double* q) {
    double m = 4 * v * v;
    double j = 1, z = 8 * x, k = 1;
    double u = (m - 1) / z;
    double sign = 1, conv = 1, t = 1;
    bool flag = false;
    double pp = kHankelStart, qq = kHankelStart;
    double ps = 1, qs = u;
    while (t > kMachEp) {
        k += 2;
        j += 1;
        sign = -sign;
        u *= (m - k * k) / (j * z);
        ps += sign * u;
        k += 2;
        j += 1;
        u *= (m - k * k) / (j * z);
        qs += sign * u;
        t = std::fabs(u / ps);
        if (t < conv) {
            conv = t;
            qq = qs;
            pp = ps;
            flag = true;
        }
        if (flag && t > conv) break;
    }
    *p = pp;
    *q = qq;
}

}  // namespace specfun

// Hankel's asymptotic expansion for large x, AMS55 9.2.5, summed while its
// terms decrease.
double BesselJVHankel(double v, double x) {
    double p, q, sn, cs;
    specfun::HankelSums(v, x, &p, &q);
    specfun::HankelPhase(v, x, &sn, &cs);
    return std::sqrt(2 / (specfun::kPi * x)) * (p * cs - q * sn);
}

double BesselYVHankel(double v, double x) {
    double p, q, sn, cs;
    specfun::HankelSums(v, x, &p, &q);
    specfun::HankelPhase(v, x, &sn, &cs);
    return std::sqrt(2 / (specfun::kPi * x)) * (p * sn + q * cs);
}

// Continued fraction for J_v/J_v-1 (AMS55 9.1.73), then backward recurrence
// down to order *k. Returns J_k/J_v for the order *k reached; a negative order
// whose fraction is small starts one order lower. With exp2 the iterates are
// kept in range and the ratio is the result times 2^*exp2.
double BesselJVRecur(double* v, double x, double* k, bool cancel, int* exp2) {
    using specfun::kMachEp;
    bool negative = *v < 0;
    double ans = 0;
    for (;;) {
        double pkm2 = 0, qkm2 = 1, pkm1 = x, qkm1 = 2 * *v;
        double xk = -x * x, yk = qkm1;
        double t = 1;
        ans = 0;
        int count = 0;
        do {
            yk += 2;
            double pk = pkm1 * yk + pkm2 * xk;
            double qk = qkm1 * yk + qkm2 * xk;
            pkm2 = pkm1;
            pkm1 = pk;
            qkm2 = qkm1;
            qkm1 = qk;
            double r = qk != 0 ? pk / qk : 0;
            if (r != 0) {
                t = std::fabs((ans - r) / r);
                ans = r;
            } else {
                t = 1;
            }
            if (++count > kCFTerms || t < kMachEp) break;
            if (std::fabs(pk) > kCFRenorm) {
                pkm2 *= kCFRenormInv;
                pkm1 *= kCFRenormInv;
                qkm2 *= kCFRenormInv;
                qkm1 *= kCFRenormInv;
            }
        } while (t > kMachEp);
        if (ans == 0) ans = 1;
        if (negative && std::fabs(ans) < 0.125) {
            negative = false;
            *v -= 1;
            continue;
        }
        break;
    }
    double kf = *k;
    double pk = 1, pkm1 = 1 / ans, pkm2 = 0;
    double j = *v - 1;
    double r = 2 * j;
    do {
        pkm2 = (pkm1 * r - pk * x) / x;
        pk = pkm1;
        pkm1 = pkm2;
        r -= 2;
        j -= 1;
        if (exp2 != nullptr && std::fabs(pkm1) > std::ldexp(1.0, kRecurRescale)) {
            pk = std::ldexp(pk, -kRecurRescale);
            pkm1 = std::ldexp(pkm1, -kRecurRescale);
            pkm2 = pkm1;
            *exp2 += kRecurRescale;
        }
    } while (j > kf + 0.5);
    if (cancel && kf >= 0 && std::fabs(pk) > std::fabs(pkm1)) {
        j += 1;
        pkm2 = pk;
    }
    *k = j;
    return pkm2;
}

// Debye polynomials u_k as polynomials in w = 1/(1 - z^2), highest power first
// (the uniform expansion of J and Debye's expansion of K share them).
namespace specfun {

const double kDebyeP1[] = {-2.083333333333333333333333E-1, 1.250000000000000000000000E-1};
const double kDebyeP2[] = {3.342013888888888888888889E-1, -4.010416666666666666666667E-1,
                           7.031250000000000000000000E-2};
const double kDebyeP3[] = {-1.025812596450617283950617E+0, 1.846462673611111111111111E+0,
                           -8.912109375000000000000000E-1, 7.324218750000000000000000E-2};
const double kDebyeP4[] = {4.669584423426247427983539E+0, -1.120700261622299382716049E+1,
                           8.789123535156250000000000E+0, -2.364086914062500000000000E+0,
                           1.121520996093750000000000E-1};
const double kDebyeP5[] = {-2.8212072558200244877E1, 8.4636217674600734632E1,
                           -9.1818241543240017361E1, 4.2534998745388454861E1,
                           -7.3687943594796316964E0, 2.27108001708984375E-1};
const double kDebyeP6[] = {2.1257013003921712286E2, -7.6525246814118164230E2,
                           1.0599904525279998779E3, -6.9957962737613254123E2,
                           2.1819051174421159048E2, -2.6491430486951555525E1,
                           5.7250142097473144531E-1};
const double kDebyeP7[] = {-1.9194576623184069963E3, 8.0617221817373093845E3,
                           -1.3586550006434137439E4, 1.1655393336864533248E4,
                           -5.3056469786134031084E3, 1.2009029132163524628E3,
                           -1.0809091978839465550E2, 1.7277275025844573975E0};

}  // namespace specfun

namespace {

// Coefficients of the uniform expansion, AMS55 9.3.35-9.3.42.
const double kLambda[] = {
    1.0,
    1.041666666666666666666667E-1,
    8.355034722222222222222222E-2,
    1.282265745563271604938272E-1,
    2.918490264641404642489712E-1,
    8.816272674437576524187671E-1,
    3.321408281862767544702647E+0,
    1.499576298686255465867237E+1,
    7.892301301158651813848139E+1,
    4.744515388682643231611949E+2,
    3.207490090890661934704328E+3,
};

const double kMu[] = {
    1.0,
    -1.458333333333333333333333E-1,
    -9.874131944444444444444444E-2,
    -1.433120539158950617283951E-1,
    -3.172272026784135480967078E-1,
    -9.424291479571202491373028E-1,
    -3.511203040826354261542798E+0,
    -1.572726362036804512982712E+1,
    -8.228143909718594444224656E+1,
    -4.923553705236705240352022E+2,
    -3.316218568547972508762102E+3,
};

// Coefficients of the transition expansion, AMS55 9.3.23-9.3.24.
const double kPF2[] = {-9.0000000000000000000e-2, 8.5714285714285714286e-2};
const double kPF3[] = {1.3671428571428571429e-1, -5.4920634920634920635e-2,
                       -4.4444444444444444444e-3};
const double kPF4[] = {1.3500000000000000000e-3, -1.6036054421768707483e-1,
                       4.2590187590187590188e-2, 2.7330447330447330447e-3};
const double kPG1[] = {-2.4285714285714285714e-1, 1.4285714285714285714e-2};
const double kPG2[] = {-9.0000000000000000000e-3, 1.9396825396825396825e-1,
                       -1.1746031746031746032e-2};
const double kPG3[] = {1.9607142857142857143e-2, -1.5983694083694083694e-1,
                       6.3838383838383838384e-3};

constexpr double kAiryMax = 25.77;        // the library's Ai is 0 above this
constexpr double kTransitionWidth = 0.7;  // |x - v| / v^(1/3) up to which x counts as close to v

}  // namespace

// Debye's expansion for x = v z well below a large order (AMS55 9.3.7), in
// logarithms: J_v ~ e^(v (sz - ln((1+sz)/z))) / sqrt(2 pi v sz) sum u_k / v^k,
// sz = sqrt(1 - z^2), with u_k the Debye polynomials at 1/sz.
double BesselJVDebye(double v, double z, double sz, const double (&u)[8]) {
    using specfun::kPi;
    double sum = 0, vk = 1;
    for (int k = 0; k < 8; k++) {
        sum += u[k] * vk;
        vk /= v;
    }
    return specfun::ScaledExp(v * (sz - std::log((1 + sz) / z)), sum / std::sqrt(2 * kPi * v * sz),
                              "Overflow in BesselJV");
}

// Debye's expansion at x below v.
double BesselJVDebyeAt(double v, double x) {
    double z = x / v;
    double zz = 1 - z * z;
    double sz = std::sqrt(zz);
    double w = 1 / zz;
    double zz2 = zz * zz, zz3 = zz2 * zz;
    const double u[8] = {1,
                         specfun::Horner(w, specfun::kDebyeP1) / sz,
                         specfun::Horner(w, specfun::kDebyeP2) / zz,
                         specfun::Horner(w, specfun::kDebyeP3) / (sz * zz),
                         specfun::Horner(w, specfun::kDebyeP4) / zz2,
                         specfun::Horner(w, specfun::kDebyeP5) / (zz2 * sz),
                         specfun::Horner(w, specfun::kDebyeP6) / zz3,
                         specfun::Horner(w, specfun::kDebyeP7) / (zz3 * sz)};
    return BesselJVDebye(v, z, sz, u);
}

// Uniform asymptotic expansion for large order, AMS55 9.3.35. Where the Airy
// function underflows in the library (argument above kAiryMax) Debye's
// expansion takes over.
double BesselJVUniform(double v, double x) {
    using specfun::CubeRoot;
    using specfun::kMachEp;
    double z = (x - v) / CubeRoot(v);
    if (std::fabs(z) <= kTransitionWidth) return BesselJVTransition(v, x);
    z = x / v;
    double zz = 1 - z * z;
    if (zz == 0) return 0;
    double sz, t, zeta;
    int nflg;
    if (zz > 0) {
        sz = std::sqrt(zz);
        t = 1.5 * (std::log((1 + sz) / z) - sz);  // zeta^(3/2)
        zeta = CubeRoot(t * t);
        nflg = 1;
    } else {
        sz = std::sqrt(-zz);
        t = 1.5 * (sz - std::acos(1 / z));
        zeta = -CubeRoot(t * t);
        nflg = -1;
    }
    double z32i = std::fabs(1 / t);
    double sqz = CubeRoot(t);
    double m23 = CubeRoot(v * v);
    double w = 1 / zz;
    double zz2 = zz * zz, zz3 = zz2 * zz;
    const double u[8] = {1,
                         specfun::Horner(w, specfun::kDebyeP1) / sz,
                         specfun::Horner(w, specfun::kDebyeP2) / zz,
                         specfun::Horner(w, specfun::kDebyeP3) / (sz * zz),
                         specfun::Horner(w, specfun::kDebyeP4) / zz2,
                         specfun::Horner(w, specfun::kDebyeP5) / (zz2 * sz),
                         specfun::Horner(w, specfun::kDebyeP6) / zz3,
                         specfun::Horner(w, specfun::kDebyeP7) / (zz3 * sz)};
    if (m23 * zeta > kAiryMax) return BesselJVDebye(v, z, sz, u);
    double ai, aip, bi, bip;
    alglib::airy(m23 * zeta, ai, aip, bi, bip);
    double pp = 0, qq = 0, np = 1;
    bool doa = true, dob = true;
    double akl = specfun::kMaxNum, bkl = specfun::kMaxNum;
    for (int k = 0; k <= 3; k++) {
        int tk = 2 * k;
        double zp = 1, ak = 0, bk = 0;
        for (int s = 0; s <= tk; s++) {
            if (doa) ak += ((s % 4) > 1 ? nflg : 1) * kMu[s] * zp * u[tk - s];
            if (dob) {
                int m = tk + 1 - s;
                bk += (((m + 1) % 4) > 1 ? nflg : 1) * kLambda[s] * zp * u[m];
            }
            zp *= z32i;
        }
        if (doa) {
            ak *= np;
            if (std::fabs(ak) < akl) {
                akl = std::fabs(ak);
                pp += ak;
            } else {
                doa = false;  // the terms have started to grow
            }
        }
        if (dob) {
            bk += kLambda[tk + 1] * zp * u[0];
            bk = -bk * np / sqz;
            if (std::fabs(bk) < bkl) {
                bkl = std::fabs(bk);
                qq += bk;
            } else {
                dob = false;
            }
        }
        if (np < kMachEp) break;
        np /= v * v;
    }
    t = std::sqrt(std::sqrt(4 * zeta / zz));
    return t * (ai * pp / CubeRoot(v) + aip * qq / (m23 * v));
}

// Expansion for x close to a large order v, AMS55 9.3.23.
double BesselJVTransition(double v, double x) {
    using specfun::CubeRoot;
    double z = (x - v) / CubeRoot(v);
    double cb2 = CubeRoot(2);
    double ai, aip, bi, bip;
    alglib::airy(-cb2 * z, ai, aip, bi, bip);
    double zz = z * z, z3 = zz * z;
    const double f[5] = {1, -0.2 * z, specfun::Horner(z3, kPF2) * zz, specfun::Horner(z3, kPF3),
                         specfun::Horner(z3, kPF4) * z};
    const double g[4] = {0.3 * zz, specfun::Horner(z3, kPG1), specfun::Horner(z3, kPG2) * z,
                         specfun::Horner(z3, kPG3) * zz};
    double pp = 0, qq = 0, nk = 1;
    double m23 = CubeRoot(v * v);
    for (int k = 0; k <= 4; k++) {
        pp += f[k] * nk;
        if (k < 4) qq += g[k] * nk;
        nk /= m23;
    }
    return cb2 * ai * pp / CubeRoot(v) + CubeRoot(4) * aip * qq / v;
}
