// SPDX-License-Identifier: GPL-3.0-or-later
// The transcendental limit in 8 lanes: each workload by SLEEF's AVX-512 u10
// routines, compiled with AVX-512F (see CMakeLists.txt) and chosen only where the
// CPU has it. The same bodies as the 4-lane limit (simd_limit.cpp).
#include <immintrin.h>
#include <sleef.h>

#include <cstring>

#include "bench/workloads.h"

namespace {

using V = __m512d;
constexpr double kFail = 1e30;

inline V Splat(double v) { return _mm512_set1_pd(v); }
// The failed points of the language: kFail where `bad` holds.
inline V FailWhere(__mmask8 bad, V value) { return _mm512_mask_blend_pd(bad, value, Splat(kFail)); }
inline __mmask8 NotPositive(V x) { return _mm512_cmp_pd_mask(x, Splat(0), _CMP_LE_OQ); }
inline V Abs(V x) { return _mm512_abs_pd(x); }

template <V (*F)(V)>
void Loop(const double* xs, double, double* out, int n) {
    for (int i = 0; i + 8 <= n; i += 8) _mm512_storeu_pd(out + i, F(_mm512_loadu_pd(xs + i)));
}

V Sin(V x) { return Sleef_sind8_u10avx512f(x); }
V SinCos(V x) {
    const Sleef___m512d_2 sc = Sleef_sincosd8_u10avx512f(x);
    return sc.x * sc.y;
}
V NestedTrig(V x) {
    return Sleef_sind8_u10avx512f(Sleef_cosd8_u10avx512f(Sleef_sind8_u10avx512f(x)));
}
V Gauss(V x) { return Sleef_expd8_u10avx512f(Splat(0) - x * x / 2); }
V Ln(V x) { return FailWhere(NotPositive(x), Sleef_logd8_u10avx512f(x)); }
V ExpLn(V x) {
    return FailWhere(NotPositive(x), Sleef_expd8_u10avx512f(x / 4) * Sleef_logd8_u10avx512f(x));
}
V Mixed(V x) { return x * Sleef_sind8_u10avx512f(x) + Sleef_logd8_u10avx512f(Abs(x) + 1); }
V MixedRational(V x) {
    const V d = 1 + x * x;
    return FailWhere(_mm512_cmp_pd_mask(d, Splat(0), _CMP_EQ_OQ),
                     Sleef_expd8_u10avx512f(Sleef_sind8_u10avx512f(x)) / d);
}

struct Entry {
    const char* name;
    NativeArray run;
};
const Entry kEntries[] = {
    {"sin", Loop<Sin>},
    {"sin_cos", Loop<SinCos>},
    {"nested_trig", Loop<NestedTrig>},
    {"gauss", Loop<Gauss>},
    {"ln", Loop<Ln>},
    {"exp_ln", Loop<ExpLn>},
    {"mixed", Loop<Mixed>},
    {"mixed_rational", Loop<MixedRational>},
};

}  // namespace

bool HasSimdLimit8() { return __builtin_cpu_supports("avx512f"); }

NativeArray SimdLimit8(const char* name) {
    if (!HasSimdLimit8()) return nullptr;
    for (const Entry& e : kEntries)
        if (std::strcmp(e.name, name) == 0) return e.run;
    return nullptr;
}
