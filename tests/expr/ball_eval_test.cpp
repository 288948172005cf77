// SPDX-License-Identifier: GPL-3.0-or-later
// The ball evaluator against the double walk: the same tree, the same inputs.
#include "expr/ball_eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>

#include "expr/eval.h"
#include "model/parse.h"

namespace {

struct Evaluated {
    EvalResult computed;
    ProvenResult proof;
};

Evaluated At(const std::wstring& text, double x) {
    ParsedText parsed = Parse(text, RowKind::Cartesian);
    EXPECT_TRUE(parsed.accepted()) << std::string(text.begin(), text.end());
    if (!parsed.accepted()) return {};
    const EvalResult r = EvaluateAt(&x, 1, parsed.compiled.get())[0];
    return {r, ProveAt(parsed.compiled.get(), x, r)};
}

// Every operator and built-in at an ordinary point, where the double routines are
// good to 1e-12: a ball of another convention (argument order, normalisation,
// kind of polynomial) would stand far off and replace the double.
TEST(BallEval, EveryBuiltInAgreesWithTheDouble) {
    const wchar_t* cases[] = {
        L"sin(x)+cos(x)",
        L"tg(x)",
        L"ln(x)",
        L"lg(x)",
        L"sh(x)",
        L"ch(x)",
        L"th(x)",
        L"exp(x)",
        L"acos(x)",
        L"asin(x)",
        L"atg(x)",
        L"int(x*8)",
        L"frac(x*8)",
        L"abs(0-x)",
        L"Gamma(x)",
        L"Si(x)",
        L"Ci(x)",
        L"Shi(x)",
        L"Chi(x)",
        L"Psi(x)",
        L"DawsonF(x)",
        L"Ei(x)",
        L"Sf(x)",
        L"Cf(x)",
        L"Ai(x)",
        L"Bi(x)",
        L"erf(x)",
        L"Li(x+2)",
        L"Beta(x,2.5)",
        L"J(1.5,x)",
        L"J(2,0-x)",
        L"Y(2,x)",
        L"Y(0.5,x)",
        L"K(0.5,x)",
        L"K(3,x)",
        L"I(2,x)",
        L"Hyper(0.5,1.5,2.5,x)",
        L"log(2,x)",
        L"Cheb(1,5,x)",
        L"Cheb(2,5,x)",
        L"Hi(4,x)",
        L"Lag(3,x)",
        L"Leg(4,x)",
        L"sqrt(x)",
        L"cbrt(0-x)",
        L"cot(x)",
        L"x^2.5",
        L"(0-x)^3",
        L"2^x",
        L"x^2",
        L"0-x/3",
    };
    for (const wchar_t* text : cases) {
        SCOPED_TRACE(std::string(text, text + std::wcslen(text)));
        const Evaluated e = At(text, 0.7);
        ASSERT_EQ(e.computed.kind, 0);
        ASSERT_TRUE(e.proof.status == ProofStatus::Kept || e.proof.status == ProofStatus::Replaced);
        const double d = e.computed.value, v = e.proof.result.value;
        EXPECT_LE(std::fabs(v - d), 1e-12 * std::fabs(d));
        EXPECT_LE(e.proof.bound, 2.3e-16);
        EXPECT_EQ(e.proof.bits, kProofFirstBits);  // settled at once
    }
}

// Kept bits stay; a double lost to cancellation gives way to the truth.
TEST(BallEval, ReplacesOnlyAWrongDouble) {
    const Evaluated kept = At(L"1/3", 1);
    EXPECT_EQ(kept.proof.status, ProofStatus::Kept);
    EXPECT_EQ(kept.proof.result.value, 1.0 / 3);
    const Evaluated wrong = At(L"1/(1-x)-2/(1-x^2)", 0.999999999);
    EXPECT_EQ(wrong.computed.value, 0);
    EXPECT_EQ(wrong.proof.status, ProofStatus::Replaced);
    EXPECT_EQ(wrong.proof.result.value, -0.50000000025000002);
    const Evaluated jump = At(L"int(x*3)", 0.3333333333333333);  // 0.99999999999999998 truly
    EXPECT_EQ(jump.computed.value, 1);
    EXPECT_EQ(jump.proof.result.value, 0);
}

// Errors, overflows and NaN are not touched, and the message the double's
// routine raised survives the second walk.
TEST(BallEval, LeavesErrorsAsTheyAre) {
    const Evaluated divide = At(L"1/(x-x)", 2);
    EXPECT_EQ(divide.proof.status, ProofStatus::None);
    EXPECT_EQ(divide.proof.result.kind, divide.computed.kind);
    const Evaluated overflow = At(L"exp(x*1000)", 1);
    EXPECT_EQ(overflow.proof.status, ProofStatus::None);
    EXPECT_TRUE(std::isinf(overflow.proof.result.value));
    ParsedText parsed = Parse(L"K(200,1)+J(0,x)", RowKind::Cartesian);
    double x = 1;
    const EvalResult r = EvaluateAt(&x, 1, parsed.compiled.get())[0];
    const std::string raised = LastRaisedMessage();
    EXPECT_FALSE(raised.empty());
    ProveAt(parsed.compiled.get(), x, r);
    EXPECT_EQ(LastRaisedMessage(), raised);
}

// On the jump of int, past the cap: undecided, with the leading digits proven.
TEST(BallEval, UndecidedKeepsTheDoubleAndItsProvenDigits) {
    const Evaluated e = At(L"1+int(sqrt(2)^2)*1e-15", 1);
    EXPECT_EQ(e.proof.status, ProofStatus::Undecided);
    EXPECT_EQ(e.proof.result.value, e.computed.value);
    EXPECT_EQ(e.proof.bits, kProofCapBits);
    EXPECT_EQ(e.proof.digits, "1.00000000000000...");
    EXPECT_EQ(At(L"int(sqrt(2)^2)", 1).proof.digits, "");
}

TEST(BallEval, ImplicitEquationsReadY) {
    ParsedText parsed = Parse(L"x+y-x", RowKind::Implicit);
    ASSERT_TRUE(parsed.accepted());
    const EvalResult r = EvaluateXY(1e16, 1, parsed.compiled.get());
    EXPECT_EQ(r.value, 0);
    const ProvenResult p = ProveXY(parsed.compiled.get(), 1e16, 1, r);
    EXPECT_EQ(p.status, ProofStatus::Replaced);
    EXPECT_EQ(p.result.value, 1);
    EXPECT_EQ(p.bound, 0);
}

}  // namespace
