// SPDX-License-Identifier: GPL-3.0-or-later
// Row calls: Y1(x)..Y9(x) and their derivatives against closed forms, the rows a
// call may not reach with their messages, and the walk and the block entries
// agreeing on rows that call rows.
#include "expr/row_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "expr/block.h"
#include "expr/compiled.h"
#include "expr/derivative.h"
#include "expr/eval.h"
#include "model/parse.h"

namespace {

constexpr double kPi = 3.141592653589793;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The rows of a document with these Cartesian texts (an empty text: an empty row),
// in use while it lives.
struct Rows {
    RowFunctions rows;
    explicit Rows(const std::vector<std::wstring>& texts,
                  const std::vector<int>& notCartesian = {}) {
        std::array<std::wstring, kCallableRows> t;
        std::array<bool, kCallableRows> cartesian;
        cartesian.fill(true);
        for (size_t i = 0; i < texts.size(); ++i) t[i] = texts[i];
        for (int r : notCartesian) cartesian[r - 1] = false;
        rows.BindAll(t, cartesian);
        UseRowFunctions(&rows);
    }
    ~Rows() { UseRowFunctions(nullptr); }
};

// `text` checked as row `row` (0: the calculator) and evaluated at x.
EvalResult At(const std::wstring& text, double x, int row = 0) {
    const CheckingRow checking(row);
    const ParsedText p = Parse(text, RowKind::Cartesian);
    EXPECT_TRUE(p.accepted()) << std::string(text.begin(), text.end()) << ": "
                              << std::string(p.rejection.message.begin(),
                                             p.rejection.message.end());
    if (!p.accepted()) return {ERROR_VALUE, -1};
    return EvaluateAt(&x, 1, p.compiled.get())[0];
}

std::wstring Refusal(const std::wstring& text, int row = 0) {
    const CheckingRow checking(row);
    const ParsedText p = Parse(text, RowKind::Cartesian);
    return p.accepted() ? L"accepted" : RejectionWords(p.rejection);
}

TEST(RowCalls, ValuesAndDerivativesMatchClosedForms) {
    const Rows rows({L"x^2", L"sin(x)", L"Y1(x)-Y2(x)", L"Y1(x+1)", L"abs(x)^3", L"Y2'(x)"});
    struct Case {
        const wchar_t* text;
        double x, expected, tolerance;
    } cases[] = {
        {L"Y1'(3)", 0, 6, 0},  // exact by the rules
        {L"Y1''(x)", 0.7, 2, 1e-9},
        {L"Y1(x+1)", 2, 9, 0},
        {L"Y2'(0)", 0, 1, 0},
        {L"Y2''(pi/2)", 0, -1, 1e-9},
        {L"Y1'(2*x)", 1.5, 6, 0},  // f'(2x), not the derivative of f(2x)
        {L"2Y1(x)", 3, 18, 0},     // no "*" between the digit of Y1 and its "("
        {L"Y3(x)", 1, 1 - std::sin(1.0), 0},
        {L"Y3'(x)", 1, 2 - std::cos(1.0), 1e-15},
        {L"Y4(x)", 2, 9, 0},
        {L"Y6(x)", 0.3, std::cos(0.3), 0},  // a row holding Y2'(x): the derivative curve
        {L"Y6'(x)", 0.3, -std::sin(0.3), 1e-9},
        {L"Y5'(x)", -2, -12, 1e-7},  // abs has a corner elsewhere: its rule still holds
        {L"Y(0,1)", 0, 0.08825696421567696, 1e-15},  // the Bessel function is unchanged
    };
    for (const Case& c : cases) {
        const EvalResult r = At(c.text, c.x);
        EXPECT_EQ(r.kind, 0) << std::string(c.text, c.text + std::wcslen(c.text));
        EXPECT_NEAR(r.value, c.expected, c.tolerance)
            << std::string(c.text, c.text + std::wcslen(c.text));
    }
}

TEST(RowCalls, SecondDerivativesByRulesMatchClosedForms) {
    struct Case {
        const wchar_t* text;
        double x, expected;
    } cases[] = {
        {L"x^3", 2, 12},
        {L"sin(x)*exp(x)", 0.5, 2 * std::cos(0.5) * std::exp(0.5)},
        {L"1/x", 2, 0.25},
        {L"x^x", 2, 4 * ((std::log(2.0) + 1) * (std::log(2.0) + 1) + 0.5)},
        {L"sqrt(x)", 4, -1.0 / 32},
        {L"ln(x)/x", 1, -3},
        {L"atg(x)", 1, -0.5},
        {L"tg(x)-x", 0.3, 2 * std::tan(0.3) / (std::cos(0.3) * std::cos(0.3))},
    };
    for (const Case& c : cases) {
        const ParsedText p = Parse(c.text, RowKind::Cartesian);
        ASSERT_TRUE(p.accepted());
        const DerivativeResult d = SecondDerivativeByRules(p.compiled.get(), c.x);
        const std::string name(c.text, c.text + std::wcslen(c.text));
        EXPECT_TRUE(d.defined && d.exact) << name;
        EXPECT_NEAR(d.value, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected))) << name;
    }
    // No rule, or no second derivative: the row call takes differences instead.
    for (const wchar_t* text : {L"Gamma(x)", L"abs(x)", L"J(0,x)"}) {
        const ParsedText p = Parse(text, RowKind::Cartesian);
        ASSERT_TRUE(p.accepted());
        EXPECT_FALSE(SecondDerivativeByRules(p.compiled.get(), 0).defined);
    }
    const Rows rows({L"Gamma(x)", L"J(0,x)"});
    // Gamma''(1) = Gamma(1) (Psi(1)^2 + Psi'(1)) = gamma^2 + pi^2/6.
    EXPECT_NEAR(At(L"Y1''(1)", 0).value, 0.5772156649015329 * 0.5772156649015329 + kPi * kPi / 6,
                1e-9);
    // J0'' = -J0 + J1/x at 1.
    EXPECT_NEAR(At(L"Y2''(1)", 0).value, -0.7651976865579666 + 0.4400505857449335, 1e-9);
}

TEST(RowCalls, CallsReadTheRowAsItIsNowSoALaterRowMayBeCalled) {
    Rows rows({L"Y2(x)+1", L"x^3"});
    const ParsedText p = [] {
        const CheckingRow checking(1);
        return Parse(L"Y2(x)+1", RowKind::Cartesian);
    }();
    ASSERT_TRUE(p.accepted());
    const double x = 2;
    EXPECT_EQ(EvaluateAt(&x, 1, p.compiled.get())[0].value, 9);
    rows.rows.Bind(2, L"x", true);  // the caller is not compiled again
    EXPECT_EQ(EvaluateAt(&x, 1, p.compiled.get())[0].value, 3);
    rows.rows.Bind(2, L"", true);  // an empty row: the point fails, nothing crashes
    EXPECT_NE(EvaluateAt(&x, 1, p.compiled.get())[0].kind, 0);
}

TEST(RowCalls, CyclesAreRefusedNamingTheirRows) {
    Rows rows({L"Y1(x)", L"Y3(x)+1", L"2*Y2(x)", L"x"});
    EXPECT_EQ(Refusal(L"Y1(x)", 1), L"The rows call each other in a cycle: Y1 -> Y1");
    EXPECT_EQ(Refusal(L"Y3(x)+1", 2), L"The rows call each other in a cycle: Y2 -> Y3 -> Y2");
    EXPECT_EQ(Refusal(L"sin(Y2'(x))", 3), L"The rows call each other in a cycle: Y3 -> Y2 -> Y3");
    // A row of a cycle has no function for the others.
    EXPECT_FALSE(rows.rows.HasFunction(1));
    EXPECT_FALSE(rows.rows.HasFunction(2));
    EXPECT_EQ(Refusal(L"Y2(x)", 4), L"Row 2 has no valid function");
    EXPECT_EQ(Refusal(L"Y4(x)", 5), L"accepted");
    // A polar row calling itself calls a row with no function, not a cycle.
    rows.rows.Bind(4, L"", false);
    EXPECT_EQ(Refusal(L"Y4(x)", 4), L"Row 4 has no valid function");
}

TEST(RowCalls, CallsThatCannotBeMadeAreRefusedWithTheirWords) {
    {
        const Rows rows({L"x^2", L"sin(", L"", L"cos(x)"}, {4});
        struct Case {
            const wchar_t* text;
            const wchar_t* words;
        } cases[] = {
            {L"Y2(x)", L"Row 2 has no valid function"},  // refused text
            {L"Y3(x)", L"Row 3 has no valid function"},  // empty
            {L"Y4(x)", L"Row 4 has no valid function"},  // polar row
            {L"1+Y9''(x)", L"Row 9 has no valid function"},
            {L"Y1", L"There is an unknown lexeme"},  // a row's name needs its "("
            {L"Y0(x)", L"There is an unknown lexeme"},
            {L"Y1'''(x)", L"There is an unknown lexeme"},
        };
        for (const Case& c : cases) EXPECT_EQ(Refusal(c.text), c.words);
        EXPECT_NE(Refusal(L"y1(x)"), L"accepted");
        const ParsedText p = Parse(L"x+Y3(x)", RowKind::Cartesian);
        EXPECT_EQ(p.rejection.position, 2);  // the call is the offending token
        EXPECT_EQ(p.rejection.length, 3);
    }
    // No document: kalvora-calc.
    EXPECT_EQ(Refusal(L"Y1(2)"), L"Rows are not available here");
}

TEST(RowCalls, BlockEntriesGiveTheWalksBits) {
    const Rows rows({L"x^2-1/x", L"sin(x)*exp(x/3)", L"Y1(x)-Y2(x)", L"ln(x)+Gamma(x)"});
    std::vector<double> xs{0};  // 1/0 fails inside the call
    for (int i = 0; i < 100; ++i) xs.push_back(-3.7 + i * 0.0731);
    for (const wchar_t* text : {L"Y1(x)-Y2(x)", L"Y1'(x)*x", L"Y3(2x)+Y2''(x)", L"Y1(Y2(x))",
                                L"sin(x)^2+Y4(x)/x", L"Y4'(x)-Y1''(3)"}) {
        const ParsedText p = Parse(text, RowKind::Cartesian);
        ASSERT_TRUE(p.accepted());
        // The block program runs the rest of the tree, calling the rows point by point.
        EXPECT_TRUE(BlockProgramIsFlat(p.compiled.get()->block));
        EvalRow row;
        EvaluateAtRow(xs.data(), static_cast<int>(xs.size()), p.compiled.get(), row);
        const std::vector<EvalResult> records =
            EvaluateAt(xs.data(), static_cast<int>(xs.size()), p.compiled.get());
        const std::vector<EvalResult> walk =
            EvaluateAtTree(xs.data(), static_cast<int>(xs.size()), p.compiled.get());
        for (size_t i = 0; i < xs.size(); ++i) {
            EXPECT_TRUE(SameBits(row.values[i], walk[i].value)) << i;
            EXPECT_EQ(row.Kind(i), walk[i].kind) << i;
            EXPECT_TRUE(SameBits(records[i].value, walk[i].value)) << i;
        }
        EXPECT_TRUE(row.failed);
        // The called trees bind the shared x: one thread only.
        EXPECT_FALSE(EvaluationIsReentrant(p.compiled.get()));
    }
}

TEST(RowCalls, TheTraceDerivativeOfARowCallIsExact) {
    const Rows rows({L"x^2", L"sin(x)"});
    const ParsedText p = Parse(L"Y1(x)-Y2(3x)", RowKind::Cartesian);
    ASSERT_TRUE(p.accepted());
    const DerivativeResult d = DerivativeAt(p.compiled.get(), 0.5, 1e-3);
    EXPECT_TRUE(d.defined);
    EXPECT_TRUE(d.exact);
    EXPECT_NEAR(d.value, 1 - 3 * std::cos(1.5), 1e-15);
    EXPECT_NEAR(d.function, 0.25 - std::sin(1.5), 1e-15);
}

}  // namespace
