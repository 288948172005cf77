// SPDX-License-Identifier: GPL-3.0-or-later
// The expressions of the benchmark: the language's text, the same expression for
// muparser, and native C++ of it twice, one call per point and one array loop, as a
// person would write it (products for small powers).
#pragma once
#include <vector>

enum class Kind { Arith, Trig };

using NativeScalar = double (*)(double x, double y);
using NativeArray = void (*)(const double* xs, double y, double* out, int n);

struct Workload {
    const char* name;
    const wchar_t* text;  // this language
    const char* muparser;
    Kind kind;
    NativeScalar scalar;
    NativeArray array;
};

// The same set three times: built with the project's flags; in a translation unit
// of its own built with -O3 -march=native (the limit of plain C++ on this CPU); and
// so again with -ffp-contract=off, which keeps every product and sum rounded on its
// own as the evaluator rounds them (the same bits, for the arithmetic workloads).
const std::vector<Workload>& Workloads();
const std::vector<Workload>& WorkloadsNative();
const std::vector<Workload>& WorkloadsSameBits();
// The transcendental workload `name` by SLEEF's 4-lane u10 routines (1 ulp), n a
// multiple of 4; nullptr for arithmetic workloads or where the CPU lacks AVX2.
NativeArray SimdLimit(const char* name);
// The same by SLEEF's 8-lane AVX-512 u10 routines, n a multiple of 8; nullptr for
// arithmetic workloads or where the CPU lacks AVX-512F.
NativeArray SimdLimit8(const char* name);
// Whether SimdLimit8 has routines on this CPU.
bool HasSimdLimit8();
// The value y is bound to in the y = f(x) workloads ("x+y").
constexpr double kBoundY = 0.75;
