// SPDX-License-Identifier: GPL-3.0-or-later
// Cubes and fourth powers correctly rounded, mostly without leaving the doubles.
// The power is computed as a double-double product, exact to about 2^-100 of its
// value: that tells its nearest double c and how far the exact value lies from c.
// Only where it lies within 2^-40 of a unit from a halfway point, or far from 1
// in either direction, is the power worked out on integers.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

// The nearest double c to a^n (n = 3 or 4) and whether it is surely that; false far
// from 1 in either direction (where the error terms would leave the normal range),
// for 0, infinities and NaN, and within 2^-40 of a unit from a halfway point.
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
    // The smaller spacing at c is the one that matters when c is a power of 2.
    return m >= 0x1p-200 && m <= 0x1p200 && std::fabs(d) < (0.5 - 0x1p-40) * SpacingBelow(c);
}

namespace power_detail {

// Unsigned integers of up to 8 limbs of 32 bits, least significant first.
struct Wide {
    uint32_t limb[8] = {};
    int size = 0;
    void MulSmall(uint64_t f) {  // f < 2^53
        const uint64_t lo = f & 0xffffffffu, hi = f >> 32;
        uint32_t out[8] = {};
        for (int i = 0; i < size; ++i) {
            uint64_t carry = 0;
            for (int j = 0; j < 2; ++j) {
                const uint64_t t =
                    static_cast<uint64_t>(limb[i]) * (j ? hi : lo) + out[i + j] + carry;
                out[i + j] = static_cast<uint32_t>(t);
                carry = t >> 32;
            }
            for (int k = i + 2; carry && k < 8; ++k) {
                const uint64_t t = static_cast<uint64_t>(out[k]) + carry;
                out[k] = static_cast<uint32_t>(t);
                carry = t >> 32;
            }
        }
        size = std::min(size + 2, 8);
        std::memcpy(limb, out, sizeof limb);
        while (size > 0 && limb[size - 1] == 0) --size;
    }
    int Bits() const { return size ? 32 * (size - 1) + 32 - __builtin_clz(limb[size - 1]) : 0; }
    bool Bit(int k) const { return k >= 0 && k < 32 * size && (limb[k / 32] >> (k % 32)) & 1; }
    bool AnyBelow(int k) const {  // some bit under position k is set
        for (int i = 0; i < size && 32 * i < k; ++i) {
            const int top = k - 32 * i;
            const uint32_t mask = top >= 32 ? 0xffffffffu : (1u << top) - 1;
            if (limb[i] & mask) return true;
        }
        return false;
    }
    uint64_t Bits53From(int k) const {  // bits k .. k+52, bit k lowest
        uint64_t v = 0;
        for (int j = 52; j >= 0; --j) v = v << 1 | (Bit(k + j) ? 1 : 0);
        return v;
    }
};

}  // namespace power_detail

// a^n (n = 3 or 4) rounded to nearest, ties to even, subnormal and overflowing
// results included: the exact power of the 53-bit integer significand.
inline double ExactSmallPower(double a, int n) {
    using namespace power_detail;
    if (a == 0 || !std::isfinite(a)) return std::pow(a, n);  // 0, infinities, NaN
    const bool negative = a < 0 && n % 2 == 1;
    int e;
    uint64_t mant = static_cast<uint64_t>(std::ldexp(std::frexp(std::fabs(a), &e), 53));
    e -= 53;
    const int zeros = __builtin_ctzll(mant);
    mant >>= zeros;
    e += zeros;
    Wide w;
    w.limb[0] = static_cast<uint32_t>(mant);
    w.limb[1] = static_cast<uint32_t>(mant >> 32);
    w.size = w.limb[1] ? 2 : 1;
    for (int k = 1; k < n; ++k) w.MulSmall(mant);
    const int exponent = n * e;  // the power is w * 2^exponent
    const int bits = w.Bits();
    const int top = bits - 1 + exponent;
    double v;
    if (top > 1023) {
        v = std::numeric_limits<double>::infinity();
    } else {
        // Bits kept: 53, fewer where the result is subnormal.
        const int keep = top >= -1022 ? 53 : 53 - (-1022 - top);
        if (keep < 0) {
            v = 0;
        } else {
            const int shift = bits - keep;  // the lowest bit kept
            uint64_t q = keep == 0 ? 0 : w.Bits53From(shift);
            const bool half = w.Bit(shift - 1), rest = w.AnyBelow(shift - 1);
            if (half && (rest || (q & 1))) ++q;
            v = std::ldexp(static_cast<double>(q), exponent + shift);
        }
    }
    return negative ? -v : v;
}

// a^n for n = 3 or 4, correctly rounded.
inline double SmallPower(double a, int n) {
    double c;
    return SmallPowerNearest(a, n, c) ? c : ExactSmallPower(a, n);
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
