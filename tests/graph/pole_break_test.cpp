// SPDX-License-Identifier: GPL-3.0-or-later
// Poles between samples: which segments of a sampled function cross one.
#include "graph/pole_break.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "expr/eval.h"

namespace {

using Fn = std::function<double(double)>;

// The segments of f sampled at n points from a to b that cross a pole.
std::vector<int> PoleSegmentsOf(const Fn& f, double a, double b, int n, double steep) {
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = a + i * (b - a) / (n - 1);
        y[i] = f(x[i]);
    }
    const std::vector<char> pole =
        FindPoleSegments(x, y, steep, [&](const std::vector<double>& at, std::vector<double>& v) {
            for (size_t k = 0; k < at.size(); ++k) v[k] = f(at[k]);
        });
    std::vector<int> out;
    for (size_t i = 0; i < pole.size(); ++i)
        if (pole[i]) out.push_back(static_cast<int>(i));
    return out;
}

TEST(PoleBreak, PolesAreFoundAndContinuousCurvesKept) {
    struct Case {
        const char* name;
        Fn f;
        double a, b;
        std::vector<int> poles;
    } cases[] = {
        {"1/x", [](double x) { return 1 / x; }, -10, 10, {119}},
        {"1/(x-1/3)", [](double x) { return 1 / (x - 1.0 / 3); }, -10, 10, {123}},
        {"tan", [](double x) { return std::tan(x); }, -2, 2, {25, 213}},
        {"exp(1/x), one side", [](double x) { return std::exp(1 / x); }, -1, 1.2, {108}},
        {"1/x^2, same sign", [](double x) { return 1 / (x * x); }, -1, 1.2, {108}},
        {"steep cube", [](double x) { return 1e6 * x * x * x; }, -1, 1, {}},
        {"x", [](double x) { return x; }, -10, 10, {}},
        {"bounded jump", [](double x) { return x < 0.01 ? -5.0 : 5.0; }, -10, 10, {}},
        {"sin(x)/x", [](double x) { return x == 0 ? ERROR_VALUE : std::sin(x) / x; }, -10, 10, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PoleSegmentsOf(c.f, c.a, c.b, 240, 20), c.poles) << c.name;
}

// A polar radius through a pole and one through the origin.
TEST(PoleBreak, PolarRadius) {
    EXPECT_EQ(PoleSegmentsOf([](double t) { return 1 / std::cos(t); }, 0, 6.2, 180, 20),
              (std::vector<int>{45, 136}));
    EXPECT_TRUE(PoleSegmentsOf([](double t) { return 3 * std::cos(t); }, 0, 6.2, 180, 20).empty());
}

}  // namespace
