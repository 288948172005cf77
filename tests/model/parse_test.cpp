// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "expr/checker.h"
#include "expr/compiler.h"
#include "expr/eval.h"
#include "resources/strings.h"

namespace {

// Compares the stored bytes, not the numbers: a NaN matches a NaN with the same bits, which ==
// would deny, and 0 differs from -0, which == would take as equal.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Evaluates a single point by passing the address of the by-value x as an array of one. The row
// must have been accepted first, since refused text has no compiled form to evaluate.
double At(const ParsedText& p, double x) { return EvaluateAt(&x, 1, p.compiled.get())[0].value; }

TEST(Parse, EachKindCompilesWhatItTakes) {
    const ParsedText cartesian = Parse(L"2x+1", RowKind::Cartesian);
    ASSERT_TRUE(cartesian.accepted());
    // The normalised text spells out the multiplication that the typed text leaves implied, so x =
    // 3 gives 2*3+1 = 7.
    EXPECT_EQ(cartesian.normalized, L"2*x+1");
    EXPECT_EQ(At(cartesian, 3), 7);

    const ParsedText polar = Parse(L"-cos(x)", RowKind::Polar);
    ASSERT_TRUE(polar.accepted());
    EXPECT_EQ(At(polar, 0), -1);

    const ParsedText implicit = Parse(L"x^2+y^2-1", RowKind::Implicit);
    ASSERT_TRUE(implicit.accepted());
    // The "x*0+" in front adds nothing for a finite x, so the values are still those of the typed
    // text: 1+0-1 = 0 at (1, 0) and 0+4-1 = 3 at (0, 2).
    EXPECT_EQ(implicit.normalized, L"x*0+x^2+y^2-1");
    EXPECT_EQ(EvaluateXY(1, 0, implicit.compiled.get()).value, 0);
    EXPECT_EQ(EvaluateXY(0, 2, implicit.compiled.get()).value, 3);

    // y is the implicit row's alone.
    EXPECT_EQ(Parse(L"x+y", RowKind::Cartesian).rejection.problem, ParseProblem::UnknownLexeme);
    EXPECT_EQ(Parse(L"x+y", RowKind::ParametricHalf).rejection.problem,
              ParseProblem::UnknownLexeme);

    const ParsedParametric circle = ParseParametric(L"cos(x);2sin(x)");
    ASSERT_TRUE(circle.accepted());
    // An index from 0 into the whole row: "cos(x)" fills 0 to 5. Each half is then normalised by
    // itself.
    EXPECT_EQ(circle.semicolon, 6u);
    EXPECT_EQ(circle.x.normalized, L"cos(x)");
    EXPECT_EQ(circle.y.normalized, L"2*sin(x)");
    EXPECT_EQ(At(circle.x, 0), 1);
    EXPECT_EQ(At(circle.y, 0), 0);
}

TEST(Parse, RefusedTextHasNoCompiledForm) {
    const ParsedText p = Parse(L"sin(", RowKind::Cartesian);
    EXPECT_FALSE(p.accepted());
    EXPECT_FALSE(p.compiled);
    // The normalised text outlives a refusal; Rejections relies on this when it hands that text
    // back to the checker.
    EXPECT_EQ(p.normalized, L"sin(");
}

struct BadText {
    const char* name;
    const wchar_t* text;
    RowKind kind;
    ParseProblem problem;
    // Position counts from 0 and is -1, with length 0, when there is no character to point at, as
    // for empty text.
    int position, length;  // UTF-16 units of the typed text
};

// GoogleTest finds this overload by argument lookup and shows the case's name in place of the
// struct's raw bytes.
void PrintTo(const BadText& c, std::ostream* os) { *os << c.name; }

class Rejections : public testing::TestWithParam<BadText> {};

// What is wrong and where, in the text as typed; the words and the number are the
// checker's own.
TEST_P(Rejections, SayWhatAndWhere) {
    const BadText& c = GetParam();
    const ParsedText p = Parse(c.text, c.kind);
    EXPECT_EQ(p.rejection.problem, c.problem);
    EXPECT_EQ(p.rejection.position, c.position);
    EXPECT_EQ(p.rejection.length, c.length);
    EXPECT_FALSE(p.compiled);

    // The checker runs again on the normalised text, in the mode that fits the row kind. This ties
    // each ParseProblem to the checker's code and message, so a change to either mapping shows up
    // here.
    const CheckMode mode = c.kind == RowKind::Implicit ? CheckMode::Implicit : CheckMode::Explicit;
    const CheckResult verdict = CheckExpression(p.normalized, mode);
    EXPECT_EQ(ProblemCheckerCode(c.problem), verdict.code);
    EXPECT_EQ(LoadStr(ProblemMessageId(c.problem)), std::wstring(verdict.message));
}

// 1 + 2*128 = 257 units, with the fault expected at index 255, the last "+". BadText keeps only
// the c_str() pointer, so the string has to live as long as the test cases do.
const std::wstring kLong = [] {
    std::wstring t = L"x";
    for (int i = 0; i < 128; ++i) t += L"+x";
    return t;
}();

// An unclosed bracket is placed at the bracket itself, not at the end of the text, and two
// clashing symbols are marked together: "x+*2" gives position 1, length 2. In "EmojiBefore" the
// emoji takes units 0 and 1, "+" 2 and "x" 3, which puts the ")" at 4.
INSTANTIATE_TEST_SUITE_P(
    Parse, Rejections,
    testing::Values(
        BadText{"Empty", L"", RowKind::Cartesian, ParseProblem::EmptyText, -1, 0},
        BadText{"ExtraClose", L"x+1)", RowKind::Cartesian, ParseProblem::TooManyClosingBrackets, 3,
                1},
        BadText{"Unclosed", L"2(x+1", RowKind::Cartesian, ParseProblem::UnclosedBracket, 1, 1},
        BadText{"FirstCharacter", L"*x", RowKind::Cartesian, ParseProblem::ForbiddenFirstCharacter,
                0, 1},
        BadText{"TwoSigns", L"x+*2", RowKind::Cartesian, ParseProblem::TwoSignsInARow, 1, 2},
        BadText{"Unknown", L"x+foo", RowKind::Cartesian, ParseProblem::UnknownLexeme, 2, 3},
        BadText{"SignBeforeClose", L"(x+)", RowKind::Cartesian,
                ParseProblem::SignBeforeClosingBracket, 2, 2},
        BadText{"SignAfterOpen", L"(*x)", RowKind::Cartesian,
                ParseProblem::SignOrCloseAfterOpeningBracket, 0, 2},
        BadText{"NoBracket", L"sin+x", RowKind::Cartesian, ParseProblem::FunctionWithoutBracket, 0,
                3},
        BadText{"TooLong", kLong.c_str(), RowKind::Cartesian, ParseProblem::TooManySymbols, 255, 1},
        BadText{"Commas", L"J(1)", RowKind::Cartesian, ParseProblem::WrongNumberOfCommas, 3, 1},
        BadText{"Placement", L"2.3.4", RowKind::Cartesian, ParseProblem::MisplacedSymbol, 3, 2},
        // The implicit prefix and the inserted "*" are not the typed text's.
        BadText{"ImplicitEnd", L"xy+", RowKind::Implicit, ParseProblem::MisplacedSymbol, 2, 1},
        BadText{"ImplicitUnclosed", L"y(x", RowKind::Implicit, ParseProblem::UnclosedBracket, 1, 1},
        // A character outside the BMP is two UTF-16 units, in front of the fault and as
        // the fault itself.
        BadText{"EmojiBefore", L"\U0001F600+x)", RowKind::Cartesian,
                ParseProblem::TooManyClosingBrackets, 4, 1},
        BadText{"EmojiIsTheFault", L"x+\U0001F600", RowKind::Cartesian, ParseProblem::UnknownLexeme,
                2, 2},
        BadText{"EmojiInImplicit", L"\u00e9\U0001F600(y", RowKind::Implicit,
                ParseProblem::UnclosedBracket, 3, 1}));

TEST(Parse, ParametricRejectionIsPlacedInTheWholeRow) {
    // The Y half is read first, so its fault is the one told.
    ParsedParametric both = ParseParametric(L"\U0001F600;sin(x");
    EXPECT_EQ(both.rejection.problem, ParseProblem::UnclosedBracket);
    EXPECT_EQ(both.rejection.position, 6);  // emoji (2), ";" (1), "sin" (3)
    EXPECT_EQ(both.rejection.length, 1);
    EXPECT_FALSE(both.y.accepted());

    // With a sound Y half the fault told is the X half's. That half starts the row, so its
    // position needs no shift.
    ParsedParametric x = ParseParametric(L"cos(x;sin(x)");
    EXPECT_TRUE(x.y.accepted());
    EXPECT_EQ(x.rejection.problem, ParseProblem::UnclosedBracket);
    EXPECT_EQ(x.rejection.position, 3);

    ParsedParametric none = ParseParametric(L"cos(x)");
    EXPECT_EQ(none.rejection.problem, ParseProblem::ParametricWithoutSemicolon);
    EXPECT_EQ(none.rejection.position, -1);
    EXPECT_EQ(LoadStr(ProblemMessageId(none.rejection.problem)),
              L"You have entered only one equation, while the parametric type requires two!");
}

// Parsing is a pure function of the text: twice gives the same numbers, bit for
// bit, on the walk and on the block path, whatever was parsed in between.
TEST(Parse, TwiceGivesIdenticalEvaluation) {
    // Besides ordinary numbers, the points take in zero, a tiny negative, NaN and infinity, where
    // two evaluations could differ in bits without an obvious difference in value.
    const std::vector<double> xs = {-3, -1e-300, 0, 0.5, 1, 2.75, 1e10, NAN, HUGE_VAL};
    for (const wchar_t* text : {L"2sin(x)^2-x/3+1e-3", L"J(1,x)*Gamma(x+2)", L"pi(x+e)",
                                L"-abs(x)^0.5+ln(x)", L"Hyper(1,2,3,x/10)"}) {
        const ParsedText a = Parse(text, RowKind::Cartesian);
        // The result is dropped on purpose. This row uses y, unlike the Cartesian ones around it,
        // so variable bindings left over from it could show up in the second parse.
        Parse(L"x^2+y", RowKind::Implicit);  // another parse in between
        const ParsedText b = Parse(text, RowKind::Cartesian);
        ASSERT_TRUE(a.accepted() && b.accepted());
        const int n = static_cast<int>(xs.size());
        const std::vector<EvalResult> ra = EvaluateAt(xs.data(), n, a.compiled.get());
        const std::vector<EvalResult> rb = EvaluateAt(xs.data(), n, b.compiled.get());
        // Only the first parse is walked: its block values are also held to the second parse's, so
        // a match here covers both.
        const std::vector<EvalResult> wa = EvaluateAtTree(xs.data(), n, a.compiled.get());
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(SameBits(ra[i].value, rb[i].value)) << i;
            EXPECT_TRUE(SameBits(ra[i].value, wa[i].value)) << i;
            EXPECT_EQ(ra[i].kind, rb[i].kind);
        }
    }
}

// Ownership goes from the parse result to the row and then to the raw pointer, and each holder
// must test empty once it has given the tree away.
TEST(Parse, CompiledRowHandsItsTreeOver) {
    ParsedText p = Parse(L"x", RowKind::Cartesian);
    CompiledRow row = std::move(p.compiled);
    EXPECT_FALSE(p.compiled);
    ASSERT_TRUE(row);
    // After release() no object frees the tree, so ReleaseExpression below has to be called by
    // hand, and only after the last use of the pointer.
    CompiledExpr* tree = row.release();
    EXPECT_FALSE(row);
    EXPECT_NE(ExpressionRoot(tree), nullptr);
    ReleaseExpression(tree);
}

}  // namespace
