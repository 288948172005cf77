// SPDX-License-Identifier: GPL-3.0-or-later
// Built with -mavx2 -mfma and -ffp-contract=off on x86-64, called only where the
// process runs the AVX2 path or a wider one; elsewhere nothing is available.
// Only intrinsics and this project's own plain declarations here, so that nothing
// built for this CPU is shared with code built for others.
#include "expr/block_avx2.h"

#include <string.h>

#include <array>
#include <utility>

#if !defined(__x86_64__)
namespace block_avx2 {
bool Available() { return false; }
void AllowForTests(bool) {}
Pass1 OnePass(int) { return nullptr; }
void StoreRecords(int, const double*, uint64_t*) {}
Pass2 TwoPass(int, int) { return nullptr; }
bool SmallPowers(int, const double*, int, double*) { return false; }
}  // namespace block_avx2
#else
#include <immintrin.h>

// The path of the process (expr/elementary.h), declared here alone: nothing of that
// header may be built for this CPU.
namespace elem {
enum class Path : int;
Path ActivePath();
}  // namespace elem

namespace block_avx2 {

namespace {
bool g_allowed = true;
constexpr int kAvx2Path = 2;  // elem::Path::kAvx2
}  // namespace

bool Available() {
    // The process's path, which is AVX2 or wider only where the CPU has AVX2 and FMA.
    static const bool has = static_cast<int>(elem::ActivePath()) >= kAvx2Path;
    return has && __atomic_load_n(&g_allowed, __ATOMIC_RELAXED);
}

void AllowForTests(bool allow) { __atomic_store_n(&g_allowed, allow, __ATOMIC_RELAXED); }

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
    // In-lane unpacks and a lane swap: cheaper than two cross-lane permutes.
    const V zero = _mm256_setzero_pd();
    const V even = _mm256_unpacklo_pd(v, zero), odd = _mm256_unpackhi_pd(v, zero);
    _mm256_storeu_pd(reinterpret_cast<double*>(p), _mm256_permute2f128_pd(even, odd, 0x20));
    _mm256_storeu_pd(reinterpret_cast<double*>(p + 4), _mm256_permute2f128_pd(even, odd, 0x31));
}

// One link over the points: t op c or c op t, c a row or (scalar) c[0]; into the
// row, which may be t.
template <int kC>
void One(int m, const double* t, const double* c, double* row) {
    constexpr int kOp = kC / 4 + 1;
    constexpr bool kRight = (kC & 2) != 0, kScalar = (kC & 1) != 0;
    const V s = _mm256_broadcast_sd(c);
    int i = 0;
    for (; i + 4 <= m; i += 4) {
        const V a = _mm256_loadu_pd(t + i);
        const V v = kScalar ? s : _mm256_loadu_pd(c + i);
        _mm256_storeu_pd(row + i, kRight ? Apply<kOp>(v, a) : Apply<kOp>(a, v));
    }
    for (; i < m; ++i) {
        const double v = kScalar ? c[0] : c[i];
        row[i] = kRight ? Apply(kOp, v, t[i]) : Apply(kOp, t[i], v);
    }
    _mm256_zeroupper();
}

// Two links in one pass, the intermediate rounded on its own and never stored.
template <int kC1, int kC2>
void Two(int m, const double* t, const double* c1, const double* c2, double* row) {
    constexpr int kOp1 = kC1 / 4 + 1, kOp2 = kC2 / 4 + 1;
    constexpr bool kRight1 = (kC1 & 2) != 0, kScalar1 = (kC1 & 1) != 0;
    constexpr bool kRight2 = (kC2 & 2) != 0, kScalar2 = (kC2 & 1) != 0;
    const V s1 = _mm256_broadcast_sd(c1), s2 = _mm256_broadcast_sd(c2);
    int i = 0;
    for (; i + 4 <= m; i += 4) {
        const V a = _mm256_loadu_pd(t + i);
        const V v1 = kScalar1 ? s1 : _mm256_loadu_pd(c1 + i);
        const V u = kRight1 ? Apply<kOp1>(v1, a) : Apply<kOp1>(a, v1);
        const V v2 = kScalar2 ? s2 : _mm256_loadu_pd(c2 + i);
        _mm256_storeu_pd(row + i, kRight2 ? Apply<kOp2>(v2, u) : Apply<kOp2>(u, v2));
    }
    for (; i < m; ++i) {
        const double v1 = kScalar1 ? c1[0] : c1[i];
        const double u = kRight1 ? Apply(kOp1, v1, t[i]) : Apply(kOp1, t[i], v1);
        const double v2 = kScalar2 ? c2[0] : c2[i];
        row[i] = kRight2 ? Apply(kOp2, v2, u) : Apply(kOp2, u, v2);
    }
    _mm256_zeroupper();
}

template <int... kC>
constexpr std::array<Pass1, 16> OneTable(std::integer_sequence<int, kC...>) {
    return {&One<kC>...};
}
template <int kC1, int... kC2>
constexpr std::array<Pass2, 16> TwoRow(std::integer_sequence<int, kC2...>) {
    return {&Two<kC1, kC2>...};
}
template <int... kC1>
constexpr std::array<std::array<Pass2, 16>, 16> TwoTable(std::integer_sequence<int, kC1...>) {
    return {TwoRow<kC1>(std::make_integer_sequence<int, 16>{})...};
}
constexpr auto kOne = OneTable(std::make_integer_sequence<int, 16>{});
constexpr auto kTwo = TwoTable(std::make_integer_sequence<int, 16>{});

}  // namespace

Pass1 OnePass(int code) { return kOne[code]; }

void StoreRecords(int m, const double* v, uint64_t* records) {
    int i = 0;
    for (; i + 4 <= m; i += 4) PutRecords(records + 2 * i, _mm256_loadu_pd(v + i));
    for (; i < m; ++i) {
        memcpy(records + 2 * i, v + i, sizeof(double));
        records[2 * i + 1] = 0;
    }
    _mm256_zeroupper();
}

Pass2 TwoPass(int code1, int code2) { return kTwo[code1][code2]; }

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
