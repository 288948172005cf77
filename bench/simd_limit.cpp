// SPDX-License-Identifier: GPL-3.0-or-later
// The transcendental limit: each workload by SLEEF's 4-lane u10 routines, compiled
// with AVX2 and FMA (see CMakeLists.txt) and chosen only where the CPU has them.
#include <immintrin.h>
#include <sleef.h>

#include <cstring>

#include "bench/workloads.h"

namespace {

using V = __m256d;
constexpr double kFail = 1e30;

inline V Splat(double v) { return _mm256_set1_pd(v); }
// The failed points of the language: kFail where `bad` holds.
inline V FailWhere(V bad, V value) { return _mm256_blendv_pd(value, Splat(kFail), bad); }
// The ordered comparison is false for NaN, so a NaN passes on to the routine just as x <= 0 lets
// it through in the scalar code.
inline V NotPositive(V x) { return _mm256_cmp_pd(x, Splat(0), _CMP_LE_OQ); }
// -0.0 has only the sign bit set, and andnot clears that bit in each lane.
inline V Abs(V x) { return _mm256_andnot_pd(Splat(-0.0), x); }

// Works in whole groups of four: with n = 10 it fills out[0] to out[7] and leaves the last two
// untouched. Loads and stores are unaligned, so the arrays need no special alignment.
template <V (*F)(V)>
void Loop(const double* xs, double, double* out, int n) {
    for (int i = 0; i + 4 <= n; i += 4) _mm256_storeu_pd(out + i, F(_mm256_loadu_pd(xs + i)));
}

V Sin(V x) { return Sleef_sind4_u10avx2(x); }
V SinCos(V x) {
    const Sleef___m256d_2 sc = Sleef_sincosd4_u10avx2(x);
    return sc.x * sc.y;
}
V NestedTrig(V x) { return Sleef_sind4_u10avx2(Sleef_cosd4_u10avx2(Sleef_sind4_u10avx2(x))); }
V Gauss(V x) { return Sleef_expd4_u10avx2(Splat(0) - x * x / 2); }
// The logarithm runs on all four lanes, and the blend then overwrites those outside its domain.
V Ln(V x) { return FailWhere(NotPositive(x), Sleef_logd4_u10avx2(x)); }
V ExpLn(V x) {
    return FailWhere(NotPositive(x), Sleef_expd4_u10avx2(x / 4) * Sleef_logd4_u10avx2(x));
}
V Mixed(V x) { return x * Sleef_sind4_u10avx2(x) + Sleef_logd4_u10avx2(Abs(x) + 1); }
V MixedRational(V x) {
    const V d = 1 + x * x;
    return FailWhere(_mm256_cmp_pd(d, Splat(0), _CMP_EQ_OQ),
                     Sleef_expd4_u10avx2(Sleef_sind4_u10avx2(x)) / d);
}

struct Entry {
    const char* name;
    NativeArray run;
};
// SimdLimit matches these names by strcmp, so they must be spelled exactly as in the workload
// table.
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

NativeArray SimdLimit(const char* name) {
    // Checked before any entry is handed out, since running these instructions on a CPU without
    // them would fault.
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) return nullptr;
    for (const Entry& e : kEntries)
        if (std::strcmp(e.name, name) == 0) return e.run;
    return nullptr;
}
