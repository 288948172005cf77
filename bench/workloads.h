// The expressions of the benchmark: the language's text, the same expression for
// muparser, and native C++ of it twice, one call per point and one array loop.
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

const std::vector<Workload>& Workloads();
// The value y is bound to in the y = f(x) workloads ("x+y").
constexpr double kBoundY = 0.75;
