// SPDX-License-Identifier: GPL-3.0-or-later
// Derivatives for the trace read-outs against mpmath (derivative_reference.py), and
// the points where a derivative does not exist or exists from one side only.
#include "expr/derivative.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "expr/checker.h"
#include "expr/compiler.h"
#include "expr/eval.h"

namespace {

CompiledExpr* Compile(std::wstring text) {
    NormalizeExplicit(text);
    EXPECT_GE(CheckExpression(text, CheckMode::Explicit).code, 0);
    return CompileExpression(text);
}

struct Reference {
    const wchar_t* text;
    double x, derivative;
};

const Reference kReference[] = {
#include "tests/expr/derivative_reference.inc"
};

std::string Narrow(const wchar_t* s) { return std::string(s, s + std::wcslen(s)); }

TEST(Derivative, MatchesTheReference) {
    for (const Reference& r : kReference) {
        CompiledExpr* tree = Compile(r.text);
        const DerivativeResult d = DerivativeAt(tree, r.x, 0.01);
        ASSERT_TRUE(d.defined) << Narrow(r.text);
        EXPECT_NEAR(d.value, r.derivative, 1e-10 * std::fabs(r.derivative) + 1e-13)
            << Narrow(r.text) << " at " << r.x << (d.exact ? " (rules)" : " (differences)");
        ReleaseExpression(tree);
    }
}

TEST(Derivative, ExistsOnlyWhereTheLimitsAgree) {
    const struct {
        const wchar_t* text;
        double x;
        bool defined;
        double value;
    } cases[] = {
        {L"abs(x)", 0, false, 0},     // a corner
        {L"abs(x)^2", 0, true, 0},    // a corner squared away
        {L"int(x)", 1, false, 0},     // a jump
        {L"int(x)", 1.5, true, 0},    // flat between the jumps
        {L"x^0.5", 0, false, 0},      // an infinite slope
        {L"ln(x)", -1, false, 0},     // no value at all
        {L"acos(x)^2", 1, true, -2},  // the edge of the domain: the left limit
        {L"x^0.5", 0.25, true, 1},    // inside the domain
    };
    for (const auto& c : cases) {
        CompiledExpr* tree = Compile(c.text);
        const DerivativeResult d = DerivativeAt(tree, c.x, 0.01);
        EXPECT_EQ(d.defined, c.defined) << Narrow(c.text) << " at " << c.x;
        if (c.defined) EXPECT_NEAR(d.value, c.value, 1e-8) << Narrow(c.text) << " at " << c.x;
        ReleaseExpression(tree);
    }
}

// The read-out's derivative must not disturb a plot's evaluation around it.
TEST(Derivative, LeavesTheEvaluationAsItWas) {
    CompiledExpr* tree = Compile(L"J(0.5,x)+Psi(x)");
    const double xs[] = {0.5, 1.5, 2.5};
    const std::vector<EvalResult> before = EvaluateAt(xs, 3, tree);
    EXPECT_TRUE(DerivativeAt(tree, 1.25, 0.01).defined);
    const std::vector<EvalResult> after = EvaluateAt(xs, 3, tree);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(before[i].value, after[i].value);
        EXPECT_EQ(before[i].kind, after[i].kind);
    }
    ReleaseExpression(tree);
}

}  // namespace
