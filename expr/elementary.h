// SPDX-License-Identifier: GPL-3.0-or-later
// The elementary functions of the language by SLEEF's deterministic vector routines
// (within 1 unit in the last place, each lane independent of the others). The
// block evaluation runs them over rows, the tree walk on one lane of the same
// routine, so the two give the same bits. One set serves the whole process: AVX-512
// where the CPU has AVX-512F and DQ, else AVX2 with FMA, else SSE2; on other CPUs
// the C library. KALVORA_SIMD names a lower one (docs/architecture.md).
#pragma once

namespace elem {

enum Fn : int {
    kSin,
    kCos,
    kTan,
    kExp,
    kLog,
    kLog10,
    kSinh,
    kCosh,
    kTanh,
    kAsin,
    kAcos,
    kAtan,
    kFnCount
};

// n values of f; out may be a.
using Rows = void (*)(const double* a, double* out, int n);
// n values of pow(a[i], b[i]), or of pow(a[i], b[0]) when bScalar; out may be a.
using PowRows = void (*)(const double* a, const double* b, bool bScalar, double* out, int n);

struct Routines {
    const char* name;  // "avx512", "avx2-fma", "sse2" or "libm"
    Rows f[kFnCount];
    PowRows pow;
};

// The vector paths, lowest first. The process runs one, chosen at its first use:
// the widest the CPU has, or a lower one that KALVORA_SIMD names.
enum class Path : int { kLibm, kSse2, kAvx2, kAvx512 };
Path ActivePath();
// "avx512", "avx2", "sse2" or "libm": the names KALVORA_SIMD takes.
const char* ActivePathName();
const char* PathName(Path path);
// The widest path this CPU runs.
Path BestPath();
// The path a request (KALVORA_SIMD's value, or null) gives where `best` is the
// widest: the one it names, or `best` when it names a wider one or none.
Path PathFor(const char* request, Path best);

// The set chosen for this process: the active path's.
const Routines& Chosen();

inline void Apply(Fn f, const double* a, double* out, int n) { Chosen().f[f](a, out, n); }

// One value, through the rows' own routine.
double One(Fn f, double x);
double Pow(double a, double b);

// The sets this CPU can run (for tests): the C library's always, the vector ones
// where the CPU has their instructions.
const Routines& LibmRoutines();
const Routines* Sse2Routines();
const Routines* Avx2Routines();
const Routines* Avx512Routines();
// The AVX-512 set's routine of f itself, for machine code (__m512d in zmm0 and
// out): the rows' own routine lane for lane. Null for sinh and cosh, which have rows
// only, and where the CPU lacks AVX-512.
const void* Avx512Function(Fn f);

}  // namespace elem
