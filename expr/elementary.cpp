// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/elementary.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace elem {

#if defined(__x86_64__)
// Built in elementary_avx2.cpp and elementary_sse2.cpp.
const Routines& Avx512Set();
const Routines& Avx2Set();
const Routines& Sse2Set();
const void* Avx512Vector(Fn f);
#endif

namespace {

// Each instantiation is a plain function of type Rows, so it fits the table below. a[i] is read
// before out[i] is written, which lets out be a.
template <double (*F)(double)>
void LibmRows(const double* a, double* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = F(a[i]);
}

void LibmPow(const double* a, const double* b, bool bScalar, double* out, int n) {
    // Under bScalar b[0] is read again for each element, so out must not overlap b: the first
    // result would become the exponent of the rest.
    for (int i = 0; i < n; ++i) out[i] = std::pow(a[i], bScalar ? b[0] : b[i]);
}

double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Exp(double x) { return std::exp(x); }
double Log(double x) { return std::log(x); }
double Log10(double x) { return std::log10(x); }
double Sinh(double x) { return std::sinh(x); }
double Cosh(double x) { return std::cosh(x); }
double Tanh(double x) { return std::tanh(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Atan(double x) { return std::atan(x); }

// The rows stand in the order of Fn, whose value indexes them unchecked; a swapped pair would
// compile and compute the wrong function.
const Routines kLibm = {"libm",
                        {LibmRows<Sin>, LibmRows<Cos>, LibmRows<Tan>, LibmRows<Exp>, LibmRows<Log>,
                         LibmRows<Log10>, LibmRows<Sinh>, LibmRows<Cosh>, LibmRows<Tanh>,
                         LibmRows<Asin>, LibmRows<Acos>, LibmRows<Atan>},
                        LibmPow};

// Makes no CPU check of its own, so path must not exceed BestPath(); ActivePath() keeps to that.
const Routines& SetOf(Path path) {
#if defined(__x86_64__)
    switch (path) {
        case Path::kAvx512:
            return Avx512Set();
        case Path::kAvx2:
            return Avx2Set();
        case Path::kSse2:
            return Sse2Set();
        case Path::kLibm:
            break;
    }
#else
    (void)path;
#endif
    return kLibm;
}

// Indexed by the value of Path, so the order must match the enum.
constexpr const char* kPathNames[] = {"libm", "sse2", "avx2", "avx512"};

}  // namespace

const char* PathName(Path path) { return kPathNames[static_cast<int>(path)]; }

Path BestPath() {
#if defined(__x86_64__)
    if (Avx512Routines()) return Path::kAvx512;
    if (Avx2Routines()) return Path::kAvx2;
    return Path::kSse2;  // every x86-64 CPU has SSE2
#else
    return Path::kLibm;
#endif
}

Path PathFor(const char* request, Path best) {
    if (!request) return best;
    // Stopping at best keeps a request from selecting instructions the CPU lacks. With best kAvx2,
    // "sse2" matches at k = 1, while "avx512" is never compared and falls through to kAvx2, as
    // does a misspelt name.
    for (int k = 0; k <= static_cast<int>(best); ++k)
        if (std::strcmp(request, kPathNames[k]) == 0) return static_cast<Path>(k);
    return best;
}

Path ActivePath() {
    // Initialised once, so later changes to the environment have no effect.
    static const Path path = PathFor(std::getenv("KALVORA_SIMD"), BestPath());
    return path;
}

const char* ActivePathName() { return PathName(ActivePath()); }

const Routines& Chosen() {
    static const Routines& chosen = SetOf(ActivePath());
    return chosen;
}

double One(Fn f, double x) {
    double v;
    Chosen().f[f](&x, &v, 1);
    return v;
}

double Pow(double a, double b) {
    double v;
    Chosen().pow(&a, &b, true, &v, 1);
    return v;
}

const Routines& LibmRoutines() { return kLibm; }

const Routines* Sse2Routines() {
#if defined(__x86_64__)
    return &Sse2Set();
#else
    return nullptr;
#endif
}

const Routines* Avx2Routines() {
#if defined(__x86_64__)
    // Both are tested because the set is compiled with both; AVX2 alone does not promise FMA.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return &Avx2Set();
#endif
    return nullptr;
}

const Routines* Avx512Routines() {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq"))
        return &Avx512Set();
#endif
    return nullptr;
}

const void* Avx512Function(Fn f) {
#if defined(__x86_64__)
    // Asks what the CPU has, not what ActivePath() chose: the result can be non-null while the
    // rows run a lower set.
    if (Avx512Routines()) return Avx512Vector(f);
#endif
    (void)f;
    return nullptr;
}

}  // namespace elem
