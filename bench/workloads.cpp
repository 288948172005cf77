// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/workloads.h"

// Built a second time by workloads_native.cpp under another name and other flags.
#ifndef KALVORA_WORKLOAD_SET
#define KALVORA_WORKLOAD_SET Workloads
#endif

#include <cmath>

namespace {

// Builds the table of benchmark expressions, each entry pairing the text for the two evaluators
// with native C++ for the same formula. NATIVE expands one body into two captureless lambdas
// separated by a comma, and these convert to the scalar and array pointers that end a Workload.
// The bodies call the helpers here so that a failed point yields kFail instead of an infinity or
// NaN. KALVORA_WORKLOAD_SET names the accessor, so a second translation unit can include this
// source under another name, and the anonymous namespace gives each unit its own helpers.
constexpr double kFail = 1e30;

// Division and logarithm fail their point as the language does.
inline double Div(double a, double b) { return b == 0 ? kFail : a / b; }
// Zero counts as a failure too, so ln(0) gives kFail and not minus infinity. A NaN fails the
// comparison and goes through std::log.
inline double Ln(double x) { return x <= 0 ? kFail : std::log(x); }

}  // namespace

// One body, two forms: a call per point the optimiser cannot see through, and a
// loop with the body inlined that it may vectorise. The bodies group as the
// language does (3*x^3 is 3 * (x * x * x)), so that without contraction to fused
// multiply-adds they round as the evaluator does, cubes and fourth powers aside
// (the language rounds those once, products round at every step).
#define NATIVE(body)                                           \
    [](double x, double y) __attribute__((noinline))->double { \
        (void)y;                                               \
        return body;                                           \
    }                                                          \
    , [](const double* xs, double y, double* out, int n) {     \
        for (int i = 0; i < n; ++i) {                          \
            const double x = xs[i];                            \
            (void)y;                                           \
            out[i] = body;                                     \
        }                                                      \
    }

// clang-format off
const std::vector<Workload>& KALVORA_WORKLOAD_SET() {
    static const std::vector<Workload> set = {
        {"x+y", L"x+y", "x+y", Kind::Arith, NATIVE(x + y)},
        {"horner", L"((3*x-2)*x+1)*x-4", "((3*x-2)*x+1)*x-4", Kind::Arith,
         NATIVE(((3 * x - 2) * x + 1) * x - 4)},
        {"expanded", L"3*x^3-2*x^2+x-4", "3*x^3-2*x^2+x-4", Kind::Arith,
         NATIVE(3 * (x * x * x) - 2 * (x * x) + x - 4)},
        {"int_powers", L"x^2+x^3", "x^2+x^3", Kind::Arith, NATIVE(x * x + x * x * x)},
        {"products", L"x*x*x*x-x*x+2.5*x", "x*x*x*x-x*x+2.5*x", Kind::Arith,
         NATIVE(x * x * x * x - x * x + 2.5 * x)},
        {"rational", L"(x^2-1)/(x^2+1)", "(x^2-1)/(x^2+1)", Kind::Arith,
         NATIVE(Div(x * x - 1, x * x + 1))},
        {"rational_pole", L"(2*x+1)/(x*x-3)", "(2*x+1)/(x*x-3)", Kind::Arith,
         NATIVE(Div(2 * x + 1, x * x - 3))},
        {"sin", L"sin(x)", "sin(x)", Kind::Trig, NATIVE(std::sin(x))},
        {"sin_cos", L"sin(x)*cos(x)", "sin(x)*cos(x)", Kind::Trig,
         NATIVE(std::sin(x) * std::cos(x))},
        {"nested_trig", L"sin(cos(sin(x)))", "sin(cos(sin(x)))", Kind::Trig,
         NATIVE(std::sin(std::cos(std::sin(x))))},
        {"gauss", L"exp(0-x*x/2)", "exp(0-x*x/2)", Kind::Trig,
         NATIVE(std::exp(0 - x * x / 2))},
        {"ln", L"ln(x)", "ln(x)", Kind::Trig, NATIVE(Ln(x))},
        {"exp_ln", L"exp(x/4)*ln(x)", "exp(x/4)*ln(x)", Kind::Trig,
         NATIVE(x <= 0 ? kFail : std::exp(x / 4) * std::log(x))},
        {"mixed", L"x*sin(x)+ln(abs(x)+1)", "x*sin(x)+ln(abs(x)+1)", Kind::Trig,
         NATIVE(x * std::sin(x) + Ln(std::fabs(x) + 1))},
        {"mixed_rational", L"exp(sin(x))/(1+x*x)", "exp(sin(x))/(1+x*x)", Kind::Trig,
         NATIVE(Div(std::exp(std::sin(x)), 1 + x * x))},
    };
    return set;
}
// clang-format on
