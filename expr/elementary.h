// SPDX-License-Identifier: GPL-3.0-or-later
// The elementary functions of the language by SLEEF's deterministic vector routines
// (within 1 unit in the last place, each lane independent of the others). The
// block evaluation runs them over rows, the tree walk on one lane of the same
// routine, so the two give the same bits. One set serves the whole process: AVX2
// with FMA where the CPU has both, else SSE2; on other CPUs the C library.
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
    const char* name;  // "avx2-fma", "sse2" or "libm"
    Rows f[kFnCount];
    PowRows pow;
};

// The set chosen for this process.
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

}  // namespace elem
