// SPDX-License-Identifier: GPL-3.0-or-later
// Poles between samples: two neighbouring samples on either side of a pole
// (1/x, tg(x)) would be joined by a line through the whole picture. Where the
// values change sign or differ by more than `steep`, the function is evaluated
// at midpoints, bisecting towards the change; where |f| grows without bound
// (or has no value) the segment crosses a pole and is not drawn. Continuous
// steep pieces stay joined, and segments shorter than a hundredth of `steep`
// are not looked at.
#pragma once
#include <functional>
#include <span>
#include <vector>

// Evaluates the function at every abscissa of `at` into `values` (same size);
// failed or non-finite values may be ERROR_VALUE or NaN.
using PoleEvaluator =
    std::function<void(const std::vector<double>& at, std::vector<double>& values)>;

// For every segment i (sample i to sample i+1) of the samples f at the
// abscissas (or parameters) x: 1 when it crosses a pole. Segments with an
// undefined end are never candidates: they are broken already.
std::vector<char> FindPoleSegments(const std::vector<double>& x, std::span<const double> f,
                                   double steep, const PoleEvaluator& evaluate);

// The values of a Cartesian, parametric or polar expression as a PoleEvaluator.
struct CompiledExpr;
PoleEvaluator ExpressionEvaluator(const CompiledExpr* tree);
