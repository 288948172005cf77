// SPDX-License-Identifier: GPL-3.0-or-later
// The forms added to the original language, as rows of each kind take them: the
// names of the variable and an implicit row's "left=right". A new form is held to
// the original text it stands for, bit for bit, on the walk and on the block path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "expr/compiled.h"
#include "expr/compiler.h"
#include "expr/derivative.h"
#include "expr/eval.h"
#include "model/parse.h"
#include "resources/strings.h"

namespace {

const char* KindName(RowKind kind) {
    switch (kind) {
        case RowKind::Cartesian:
            return "Cartesian";
        case RowKind::Polar:
            return "Polar";
        case RowKind::ParametricHalf:
            return "ParametricHalf";
        case RowKind::Implicit:
            return "Implicit";
    }
    return "?";
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Enough points for the block path's compiled code, which starts at 64.
const std::vector<double> kXs = [] {
    std::vector<double> xs = {-2.5, -1, 0, 0.3, 1, 2, 3.75};
    for (int i = 0; i < 90; ++i) xs.push_back(-4 + i * 0.0917);
    return xs;
}();
constexpr double kYs[] = {-1.5, 0, 2};

// The values of a row at every point: walk first, then the block path, which must
// agree with it.
std::vector<double> Values(const ParsedText& p, RowKind kind) {
    std::vector<double> out;
    const CompiledExpr* tree = p.compiled.get();
    const int n = static_cast<int>(kXs.size());
    if (kind != RowKind::Implicit) {
        const std::vector<EvalResult> walk = EvaluateAtTree(kXs.data(), n, tree);
        const std::vector<EvalResult> block = EvaluateAt(kXs.data(), n, tree);
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(SameBits(walk[i].value, block[i].value)) << "x=" << kXs[i];
            out.push_back(walk[i].value);
        }
        return out;
    }
    for (double y : kYs) {
        std::vector<EvalResult> row(kXs.size());
        EvaluateXYRow(kXs.data(), y, n, tree, row.data());
        for (int i = 0; i < n; ++i) {
            const double walk = EvaluateXYTree(kXs[i], y, tree).value;
            EXPECT_TRUE(SameBits(walk, row[i].value)) << "x=" << kXs[i] << " y=" << y;
            EXPECT_TRUE(SameBits(walk, EvaluateXY(kXs[i], y, tree).value));
            out.push_back(walk);
        }
    }
    return out;
}

struct Written {
    RowKind kind;
    const wchar_t* text;
    const wchar_t* original;  // the same function in the original language
};

void PrintTo(const Written& c, std::ostream* os) {
    *os << KindName(c.kind) << " " << std::string(c.text, c.text + std::wcslen(c.text));
}

class AsWritten : public testing::TestWithParam<Written> {};

TEST_P(AsWritten, IsTheOriginalFunction) {
    const Written& c = GetParam();
    const ParsedText p = Parse(c.text, c.kind);
    ASSERT_TRUE(p.accepted()) << "refused at " << p.rejection.position;
    const ParsedText ref = Parse(c.original, c.kind);
    ASSERT_TRUE(ref.accepted());
    const std::vector<double> a = Values(p, c.kind), b = Values(ref, c.kind);
    ASSERT_EQ(a.size(), b.size());
    // The implicit prefix x*0 joins the left side there, which may turn a zero's sign.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(c.kind == RowKind::Implicit ? a[i] == b[i] : SameBits(a[i], b[i])) << i;
}

constexpr RowKind kCartesian = RowKind::Cartesian;
constexpr RowKind kPolar = RowKind::Polar;
constexpr RowKind kHalf = RowKind::ParametricHalf;
constexpr RowKind kImplicit = RowKind::Implicit;

INSTANTIATE_TEST_SUITE_P(
    Language, AsWritten,
    testing::Values(
        // Polar rows and parametric halves: t is x.
        Written{kPolar, L"sin(3t)", L"sin(3x)"}, Written{kPolar, L"t", L"x"},
        Written{kPolar, L"x+t", L"x+x"}, Written{kPolar, L"2t(t+1)", L"2x(x+1)"},
        Written{kPolar, L"(t)t", L"(x)x"}, Written{kPolar, L"-t^2", L"-x^2"},
        Written{kPolar, L"sqrt(t)+cbrt(t)+cot(t)", L"sqrt(x)+cbrt(x)+cot(x)"},
        Written{kPolar, L"tg(t)+th(t)+tan(t)+tanh(t)", L"tg(x)+th(x)+tan(x)+tanh(x)"},
        Written{kHalf, L"cos(t)^3", L"cos(x)^3"}, Written{kHalf, L"J(1,-t)", L"J(1,-x)"},
        // Implicit rows: "left=right" is left - right, either side may be 0.
        Written{kImplicit, L"x^2+y^2=4", L"(x^2+y^2)-(4)"},
        Written{kImplicit, L"x^2+y^2-4=0", L"(x^2+y^2-4)-(0)"},
        Written{kImplicit, L"0=x^2+y^2-4", L"(0)-(x^2+y^2-4)"},
        Written{kImplicit, L"y=x^2-3x", L"(y)-(x^2-3x)"}, Written{kImplicit, L"y=-x", L"(y)-(-x)"},
        Written{kImplicit, L"y=+x", L"(y)-(0+x)"}, Written{kImplicit, L"-y=x", L"(-y)-(x)"},
        Written{kImplicit, L"sin(x)=cos(y)", L"(sin(x))-(cos(y))"},
        Written{kImplicit, L"xy=1", L"(xy)-(1)"}, Written{kImplicit, L"y=J(1,x)", L"(y)-(J(1,x))"},
        Written{kImplicit, L"1/y=x", L"(1/y)-(x)"},
        // Blanks are allowed around "=".
        Written{kImplicit, L"x^2+y^2 = 4", L"(x^2+y^2)-(4)"},
        Written{kImplicit, L"y\t=  -x", L"(y)-(-x)"}));

struct Refused {
    RowKind kind;
    const wchar_t* text;
    ParseProblem problem;
    int position, length;  // UTF-16 units of the typed text, from 0
};

void PrintTo(const Refused& c, std::ostream* os) {
    *os << KindName(c.kind) << " " << std::string(c.text, c.text + std::wcslen(c.text));
}

class Refusals : public testing::TestWithParam<Refused> {};

// The place is the faulty character's, whatever the normaliser put in front.
TEST_P(Refusals, NameTheFaultyCharacter) {
    const Refused& c = GetParam();
    const ParsedText p = Parse(c.text, c.kind);
    EXPECT_FALSE(p.compiled);
    EXPECT_EQ(p.rejection.problem, c.problem);
    EXPECT_EQ(p.rejection.position, c.position);
    EXPECT_EQ(p.rejection.length, c.length);
}

constexpr ParseProblem kUnknown = ParseProblem::UnknownLexeme;
constexpr ParseProblem kSecond = ParseProblem::SecondEquals;

INSTANTIATE_TEST_SUITE_P(
    Language, Refusals,
    testing::Values(
        // An unknown name after what the normaliser rewrites, in every kind.
        Refused{kCartesian, L"x^2+tann(1)", kUnknown, 4, 4},
        Refused{kPolar, L"t^2+tann(1)", kUnknown, 4, 4},
        Refused{kHalf, L"-t+tann(1)", kUnknown, 3, 4},
        Refused{kImplicit, L"x^2+y^2+tann(1)", kUnknown, 8, 4},
        Refused{kImplicit, L"x^2+y^2=4+tann(1)", kUnknown, 10, 4},
        Refused{kImplicit, L"x^2 = -tann(1)", kUnknown, 7, 4},
        Refused{kImplicit, L"2xy=3tann(1)", kUnknown, 5, 4},
        // t is x only where the row kind says so.
        Refused{kCartesian, L"t", kUnknown, 0, 1}, Refused{kCartesian, L"sin(3t)", kUnknown, 5, 1},
        Refused{kImplicit, L"t+y", kUnknown, 0, 1}, Refused{kPolar, L"y+t", kUnknown, 0, 1},
        Refused{kPolar, L"tx", kUnknown, 0, 2}, Refused{kPolar, L"t2", kUnknown, 0, 2},
        // "=" is an equation only at an implicit row's top level; elsewhere it is the
        // unknown lexeme itself, not the run it stands in.
        Refused{kCartesian, L"x^2=4", kUnknown, 3, 1},
        Refused{kCartesian, L"x = 1", kUnknown, 2, 1}, Refused{kPolar, L"t=1", kUnknown, 1, 1},
        Refused{kImplicit, L"(x=1)", kUnknown, 2, 1},
        Refused{kImplicit, L"sin(x=y)", kUnknown, 5, 1},
        // One "=" at the top level.
        Refused{kImplicit, L"y=x^2=1", kSecond, 5, 1}, Refused{kImplicit, L"x==1", kSecond, 2, 1},
        Refused{kImplicit, L"x = y = 1", kSecond, 6, 1},
        Refused{kImplicit, L"x=(y=1)=2", kSecond, 7, 1},
        // Each side is an expression, with the usual rules.
        Refused{kImplicit, L"=4", ParseProblem::TwoSignsInARow, 0, 1},
        Refused{kImplicit, L"x+=1", ParseProblem::TwoSignsInARow, 1, 2},
        Refused{kImplicit, L"x=*2", ParseProblem::TwoSignsInARow, 1, 2},
        Refused{kImplicit, L"x^2=", ParseProblem::MisplacedSymbol, 3, 1},
        Refused{kImplicit, L"x=1)", ParseProblem::TooManyClosingBrackets, 3, 1},
        Refused{kImplicit, L"x=(1", ParseProblem::UnclosedBracket, 2, 1},
        Refused{kImplicit, L"sin=y", ParseProblem::FunctionWithoutBracket, 0, 3},
        Refused{kImplicit, L"x=log(y)", ParseProblem::WrongNumberOfCommas, 7, 1},
        // A blank elsewhere stays refused.
        Refused{kImplicit, L"x^2+ y^2=4", kUnknown, 4, 2},
        Refused{kCartesian, L"sin x", kUnknown, 0, 5},
        Refused{kCartesian, L"1 + 2", kUnknown, 0, 2}));

TEST(Language, SecondEqualsHasItsOwnWords) {
    EXPECT_EQ(LoadStr(ProblemMessageId(ParseProblem::SecondEquals)), L"Only one '=' is allowed");
    EXPECT_LT(ProblemCheckerCode(ParseProblem::SecondEquals), 0);
}

TEST(Language, ParametricRowsTakeT) {
    const ParsedParametric circle = ParseParametric(L"cos(t);2sin(t)");
    ASSERT_TRUE(circle.accepted());
    const double t = 0.5;
    EXPECT_EQ(EvaluateAt(&t, 1, circle.x.compiled.get())[0].value, std::cos(t));
    EXPECT_EQ(EvaluateAt(&t, 1, circle.y.compiled.get())[0].value, 2 * std::sin(t));

    // Placed in the whole row, as the halves' other faults are.
    const ParsedParametric bad = ParseParametric(L"cos(t);sin(t)+tann(1)");
    EXPECT_EQ(bad.rejection.problem, ParseProblem::UnknownLexeme);
    EXPECT_EQ(bad.rejection.position, 14);
    EXPECT_EQ(bad.rejection.length, 4);
}

// Names bind by name: x and t are variable 0 and y variable 1, whichever comes first.
TEST(Language, VariablesBindByName) {
    const ParsedText polar = Parse(L"t", RowKind::Polar);
    ASSERT_TRUE(polar.accepted());
    EXPECT_EQ(Variables().entries[0].name, "x");

    const ParsedText eq = Parse(L"y=x-1", RowKind::Implicit);
    ASSERT_TRUE(eq.accepted());
    EXPECT_EQ(EvaluateXY(3, 5, eq.compiled.get()).value, 3);

    // Without the implicit prefix in front, y named first is still variable 1.
    CompiledExpr* bare = CompileExpression(L"y-2*x");
    EXPECT_EQ(Variables().count, 2);
    EXPECT_EQ(EvaluateXY(3, 5, bare).value, -1);
    EXPECT_EQ(EvaluateXYTree(3, 5, bare).value, -1);
    ReleaseExpression(bare);
}

// The trace's derivative of an equation is that of its difference: the "=" is a
// subtraction, which has its rule.
TEST(Language, EquationDerivativeIsThatOfTheDifference) {
    const ParsedText eq = Parse(L"x^3=2x-sin(x)", RowKind::Implicit);
    const ParsedText diff = Parse(L"x^3-(2x-sin(x))", RowKind::Implicit);
    ASSERT_TRUE(eq.accepted() && diff.accepted());
    for (double x : {-1.5, 0.0, 0.7, 2.0}) {
        const DerivativeResult a = DerivativeAt(eq.compiled.get(), x, 0.01);
        const DerivativeResult b = DerivativeAt(diff.compiled.get(), x, 0.01);
        ASSERT_TRUE(a.defined && b.defined);
        EXPECT_TRUE(a.exact);
        EXPECT_TRUE(SameBits(a.value, b.value)) << x;
        EXPECT_NEAR(a.value, 3 * x * x - 2 + std::cos(x), 1e-12);
    }
    const ParsedText polar = Parse(L"sin(3t)", RowKind::Polar);
    const DerivativeResult d = DerivativeAt(polar.compiled.get(), 0.25, 0.01);
    ASSERT_TRUE(d.defined);
    EXPECT_NEAR(d.value, 3 * std::cos(0.75), 1e-12);
}

}  // namespace
