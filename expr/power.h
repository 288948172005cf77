// SPDX-License-Identifier: GPL-3.0-or-later
// Cubes and fourth powers without a call of pow, giving pow's own bits. The
// power is computed exactly enough (a double-double product) to know its nearest
// double c and how far the exact value lies from it. The library's pow is within
// 0.54 units in the last place of the exact value, so when that lies nearer than
// 0.4 of a unit to c, pow returns c; near the halfway points pow itself decides.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

namespace power_detail {

// a = hi + lo with halves of 26 bits, so that products of halves are exact.
inline void Split(double a, double& hi, double& lo) {
    const double t = 134217729.0 * a;  // 2^27 + 1
    hi = t - (t - a);
    lo = a - hi;
}

// a * b = p + e exactly (no underflow or overflow in range). With kFma the error
// is one fused multiply-add, for callers built for a CPU that has it: the same e,
// since both are exact.
template <bool kFma = false>
inline void TwoProduct(double a, double b, double& p, double& e) {
    p = a * b;
    if constexpr (kFma) {
        e = __builtin_fma(a, b, -p);
    } else {
        double ah, al, bh, bl;
        Split(a, ah, al);
        Split(b, bh, bl);
        e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    }
}

// The distance from |c| to the next double towards zero: the smaller spacing at c.
inline double SpacingBelow(double c) {
    uint64_t bits;
    const double m = std::fabs(c);
    std::memcpy(&bits, &m, sizeof bits);
    --bits;
    double below;
    std::memcpy(&below, &bits, sizeof below);
    return m - below;
}

}  // namespace power_detail

// The nearest double c to a^n (n = 3 or 4) and whether pow surely gives it; false
// far from 1 in either direction (where the error terms would leave the normal
// range), for 0, infinities and NaN, and near the halfway points.
template <bool kFma = false>
inline bool SmallPowerNearest(double a, int n, double& c) {
    using namespace power_detail;
    const double m = std::fabs(a);
    double p2, e2;
    TwoProduct<kFma>(a, a, p2, e2);  // a^2 = p2 + e2
    double p, e, r;
    if (n == 3) {
        TwoProduct<kFma>(a, p2, p, e);  // a * p2 = p + e
        r = e + a * e2;
    } else {
        TwoProduct<kFma>(p2, p2, p, e);  // p2^2 = p + e
        r = e + 2 * p2 * e2;             // e2^2 is below 2^-106 of the power
    }
    c = p + r;
    const double d = (p - c) + r;  // exact value - c, to about 2^-100 of c
    return m >= 0x1p-200 && m <= 0x1p200 && std::fabs(d) < 0.4 * SpacingBelow(c);
}

// pow(a, n) for n = 3 or 4, mostly without calling it.
inline double SmallPower(double a, int n) {
    double c;
    return SmallPowerNearest(a, n, c) ? c : std::pow(a, n);
}

// The real cube root, correctly rounded: the library's cbrt is a unit off now and
// then, even at exact cubes (cbrt(27) gives 3.0000000000000004). One Newton step
// from the library's value with the residual x - c^3 worked out exactly enough;
// arguments far from 1 are scaled by a power of 8 first, so no term leaves the
// normal range.
inline double CubeRoot(double x) {
    using namespace power_detail;
    const double a = std::fabs(x);
    if (!(a > 0) || std::isinf(a)) return std::cbrt(x);  // 0, infinities, NaN
    double scaled = a, scale = 1;
    if (a < 0x1p-600) scaled = a * 0x1p600, scale = 0x1p-200;
    if (a > 0x1p600) scaled = a * 0x1p-600, scale = 0x1p200;
    const double c = std::cbrt(scaled);
    double p2, e2, p3, e3;
    TwoProduct(c, c, p2, e2);   // c^2 = p2 + e2
    TwoProduct(c, p2, p3, e3);  // c * p2 = p3 + e3
    // scaled - c^3: the first difference is exact, the two lie within a few units.
    const double d = (scaled - p3) - (e3 + c * e2);
    const double root = (c + d / (3 * p2)) * scale;
    return x < 0 ? -root : root;
}
