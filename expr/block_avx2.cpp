// SPDX-License-Identifier: GPL-3.0-or-later
// Built with -mavx2 -mfma and -ffp-contract=off on x86-64, called only where the CPU
// has both; elsewhere nothing is available.
// Only intrinsics and this project's own plain declarations here, so that nothing
// built for this CPU is shared with code built for others.
#include "expr/block_avx2.h"

#include <stdlib.h>
#include <string.h>

#if !defined(__x86_64__)
namespace block_avx2 {
bool Available() { return false; }
void Chain(int, const double*, bool, const Link*, int, double*, uint64_t*, int32_t*, int32_t) {}
bool SmallPowers(int, const double*, int, double*) { return false; }
}  // namespace block_avx2
#else
#include <immintrin.h>

namespace block_avx2 {

bool Available() {
    static const bool has =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && !getenv("XXNOAVX");
    return has;
}

namespace {

using V = __m256d;

// The operator codes of the language (expr/codes.h): + - * / are 1 to 4.
constexpr int kAdd = 1, kSub = 2, kMul = 3, kDiv = 4;

inline double Apply(int op, double a, double b) {
    switch (op) {
        case kAdd:
            return a + b;
        case kSub:
            return a - b;
        case kMul:
            return a * b;
        default:
            return a / b;
    }
}

template <int kOp>
inline V Apply(V a, V b) {
    if constexpr (kOp == kAdd) return _mm256_add_pd(a, b);
    if constexpr (kOp == kSub) return _mm256_sub_pd(a, b);
    if constexpr (kOp == kMul) return _mm256_mul_pd(a, b);
    return _mm256_div_pd(a, b);
}

// Two records (value, 0) from each half of v.
inline void PutRecords(uint64_t* p, V v) {
    const V zero = _mm256_setzero_pd();
    const V lo = _mm256_blend_pd(_mm256_permute4x64_pd(v, 0x50), zero, 0xA);  // v0 0 v1 0
    const V hi = _mm256_blend_pd(_mm256_permute4x64_pd(v, 0xFA), zero, 0xA);  // v2 0 v3 0
    _mm256_storeu_pd(reinterpret_cast<double*>(p), lo);
    _mm256_storeu_pd(reinterpret_cast<double*>(p + 4), hi);
}

// Points from .. m one at a time.
void Points(int from, int m, const double* first, bool firstScalar, const Link* links, int count,
            double* row, uint64_t* records, int32_t* kind, int32_t divideKind) {
    for (int i = from; i < m; ++i) {
        double t = firstScalar ? first[0] : first[i];
        bool zero = false;
        for (int k = 0; k < count; ++k) {
            const Link& l = links[k];
            const double c = l.scalar ? l.src[0] : l.src[i];
            if (l.op == kDiv) zero = zero || (l.tRight ? t : c) == 0;
            t = l.tRight ? Apply(l.op, c, t) : Apply(l.op, t, c);
        }
        if (zero && kind[i] == 0) kind[i] = divideKind;
        if (records) {
            memcpy(records + 2 * i, &t, sizeof t);
            records[2 * i + 1] = 0;
        } else {
            row[i] = t;
        }
    }
}

// One link over kN vectors of t; its operand a row (read in place) or c everywhere.
template <int kN, int kOp, bool kRight, bool kScalar>
inline void Link1(V* t, const double* src, V& zero) {
    const V s = kScalar ? _mm256_broadcast_sd(src) : _mm256_setzero_pd();
    for (int j = 0; j < kN; ++j) {
        const V c = kScalar ? s : _mm256_loadu_pd(src + 4 * j);
        if constexpr (kOp == kDiv)
            zero = _mm256_or_pd(zero,
                                _mm256_cmp_pd(kRight ? t[j] : c, _mm256_setzero_pd(), _CMP_EQ_OQ));
        t[j] = kRight ? Apply<kOp>(c, t[j]) : Apply<kOp>(t[j], c);
    }
}

// kN vectors (4 kN points) from point i; false when some divisor was 0 (nothing is
// written then).
template <int kN>
inline bool Vectors(int i, const double* first, bool firstScalar, const Link* links, int count,
                    double* row, uint64_t* records) {
    V t[kN];
    for (int j = 0; j < kN; ++j)
        t[j] = firstScalar ? _mm256_broadcast_sd(first) : _mm256_loadu_pd(first + i + 4 * j);
    V zero = _mm256_setzero_pd();
    for (int k = 0; k < count; ++k) {
        const Link& l = links[k];
        const double* src = l.scalar ? l.src : l.src + i;
        switch (l.code) {
#define KALVORA_LINK(op)                           \
    case (op - 1) * 4:                             \
        Link1<kN, op, false, false>(t, src, zero); \
        break;                                     \
    case (op - 1) * 4 + 1:                         \
        Link1<kN, op, false, true>(t, src, zero);  \
        break;                                     \
    case (op - 1) * 4 + 2:                         \
        Link1<kN, op, true, false>(t, src, zero);  \
        break;                                     \
    case (op - 1) * 4 + 3:                         \
        Link1<kN, op, true, true>(t, src, zero);   \
        break;
            KALVORA_LINK(kAdd)
            KALVORA_LINK(kSub)
            KALVORA_LINK(kMul)
            KALVORA_LINK(kDiv)
#undef KALVORA_LINK
        }
    }
    if (!_mm256_testz_pd(zero, zero)) return false;
    if (records) {
        uint64_t* at = records + 2 * i;
        for (int j = 0; j < kN; ++j) PutRecords(at + 8 * j, t[j]);
    } else {
        double* at = row + i;
        for (int j = 0; j < kN; ++j) _mm256_storeu_pd(at + 4 * j, t[j]);
    }
    return true;
}

}  // namespace

void Chain(int m, const double* first, bool firstScalar, const Link* links, int count, double* row,
           uint64_t* records, int32_t* kind, int32_t divideKind) {
    // Thirty-two points at a time with t in eight registers, then four at a time,
    // then the last few one by one. Where a divisor was 0 (rare), those points
    // again one by one, which finds them and fails the ones not failed yet.
    int i = 0;
    for (; i + 32 <= m; i += 32)
        if (!Vectors<8>(i, first, firstScalar, links, count, row, records))
            Points(i, i + 32, first, firstScalar, links, count, row, records, kind, divideKind);
    for (; i + 4 <= m; i += 4)
        if (!Vectors<1>(i, first, firstScalar, links, count, row, records))
            Points(i, i + 4, first, firstScalar, links, count, row, records, kind, divideKind);
    Points(i, m, first, firstScalar, links, count, row, records, kind, divideKind);
    // The callers are built for SSE2: leave the upper halves clear (the compiler
    // does not always do it here).
    _mm256_zeroupper();
}

bool SmallPowers(int m, const double* a, int n, double* out) {
    const V lowest = _mm256_set1_pd(0x1p-200), highest = _mm256_set1_pd(0x1p200);
    const V bound = _mm256_set1_pd(0.5 - 0x1p-40), two = _mm256_set1_pd(2.0);
    const V sign = _mm256_set1_pd(-0.0);
    const __m256i one = _mm256_set1_epi64x(1);
    V all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    int i = 0;
    for (; i + 4 <= m; i += 4) {
        const V x = _mm256_loadu_pd(a + i);
        const V p2 = _mm256_mul_pd(x, x);
        const V e2 = _mm256_fmsub_pd(x, x, p2);
        V p, e, r;
        if (n == 3) {
            p = _mm256_mul_pd(x, p2);
            e = _mm256_fmsub_pd(x, p2, p);
            r = _mm256_add_pd(e, _mm256_mul_pd(x, e2));
        } else {
            p = _mm256_mul_pd(p2, p2);
            e = _mm256_fmsub_pd(p2, p2, p);
            r = _mm256_add_pd(e, _mm256_mul_pd(_mm256_mul_pd(two, p2), e2));
        }
        const V c = _mm256_add_pd(p, r);
        const V d = _mm256_add_pd(_mm256_sub_pd(p, c), r);
        // The spacing below |c|: |c| less the double just under it.
        const V mc = _mm256_andnot_pd(sign, c);
        const V below = _mm256_castsi256_pd(_mm256_sub_epi64(_mm256_castpd_si256(mc), one));
        const V spacing = _mm256_sub_pd(mc, below);
        const V mx = _mm256_andnot_pd(sign, x);
        const V ok = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(mx, lowest, _CMP_GE_OQ),
                          _mm256_cmp_pd(mx, highest, _CMP_LE_OQ)),
            _mm256_cmp_pd(_mm256_andnot_pd(sign, d), _mm256_mul_pd(bound, spacing), _CMP_LT_OQ));
        _mm256_storeu_pd(out + i, c);
        all = _mm256_and_pd(all, ok);
    }
    bool sure = _mm256_movemask_pd(all) == 0xF;
    for (; i < m; ++i) {
        // The same steps on one lane.
        const double x = a[i];
        const double p2 = x * x, e2 = __builtin_fma(x, x, -p2);
        double p, e, r;
        if (n == 3) {
            p = x * p2;
            e = __builtin_fma(x, p2, -p);
            r = e + x * e2;
        } else {
            p = p2 * p2;
            e = __builtin_fma(p2, p2, -p);
            r = e + 2 * p2 * e2;
        }
        const double c = p + r, d = (p - c) + r;
        uint64_t bits;
        const double mc = __builtin_fabs(c);
        memcpy(&bits, &mc, sizeof bits);
        --bits;
        double below;
        memcpy(&below, &bits, sizeof below);
        const double mx = __builtin_fabs(x);
        out[i] = c;
        sure = sure && mx >= 0x1p-200 && mx <= 0x1p200 &&
               __builtin_fabs(d) < (0.5 - 0x1p-40) * (mc - below);
    }
    _mm256_zeroupper();
    return sure;
}

}  // namespace block_avx2
#endif
