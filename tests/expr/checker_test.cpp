// Normalisers and checker: typed text in, verdict out, as the callers run them.
#include "expr/checker.h"

#include <gtest/gtest.h>

#include <string>

#include "resources/strings.h"

namespace {

struct NormalizeCase {
    const char* name;
    std::wstring typed;
    std::wstring explicitText;
    std::wstring implicitText;
};

void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }

class NormalizeTable : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeTable, RewritesAsTheCallersSeeIt) {
    const NormalizeCase& c = GetParam();
    std::wstring e = c.typed, i = c.typed;
    NormalizeExplicit(e);
    NormalizeImplicit(i);
    EXPECT_EQ(e, c.explicitText);
    EXPECT_EQ(i, c.implicitText);
}

INSTANTIATE_TEST_SUITE_P(
    Checker, NormalizeTable,
    testing::Values(NormalizeCase{"Empty", L"", L"", L""},
                    NormalizeCase{"DigitLetter", L"2x", L"2*x", L"x*0+2*x"},
                    NormalizeCase{"DigitBracket", L"2(x)", L"2*(x)", L"x*0+2*(x)"},
                    NormalizeCase{"DigitFunction", L"2sin(x)", L"2*sin(x)", L"x*0+2*sin(x)"},
                    NormalizeCase{"XBracket", L"x(x+1)", L"x*(x+1)", L"x*0+x*(x+1)"},
                    NormalizeCase{"CloseOpen", L"(x)(x)", L"(x)*(x)", L"x*0+(x)*(x)"},
                    NormalizeCase{"CloseDigitAndName", L"(x)2cos(x)", L"(x)*2*cos(x)",
                                  L"x*0+(x)*2*cos(x)"},
                    NormalizeCase{"MinusAfterBracket", L"(-x)", L"(0-x)", L"x*0+(0-x)"},
                    NormalizeCase{"MinusAfterComma", L"J(1,-x)", L"J(1,0-x)", L"x*0+J(1,0-x)"},
                    NormalizeCase{"LeadingMinus", L"-x^2", L"0-x^2", L"x*0+0-x^2"},
                    NormalizeCase{"LeadingPlus", L"+x", L"0+x", L"x*0+0+x"},
                    NormalizeCase{"NestedMinus", L"-(-x)", L"0-(0-x)", L"x*0+0-(0-x)"},
                    NormalizeCase{"PlusAfterBracketKept", L"(+x)", L"(+x)", L"x*0+(+x)"},
                    NormalizeCase{"AfterXLeftAlone", L"x2", L"x2", L"x*0+x2"},
                    NormalizeCase{"ExponentSplit", L"1e5", L"1*e5", L"x*0+1*e5"},
                    NormalizeCase{"XY", L"2xy", L"2*xy", L"x*0+2*x*y"},
                    NormalizeCase{"YBracketAndX", L"y(x)yx", L"y(x)*yx", L"x*0+y*(x)*y*x"},
                    NormalizeCase{"NonAscii", L"2\u00e9(", L"2\u00e9(", L"x*0+2\u00e9("}),
    [](const auto& info) { return std::string(info.param.name); });

struct CheckCase {
    const char* name;
    std::wstring typed;  // normalised with the mode's normaliser first
    CheckMode mode;
    int code;
    int messageId;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckTable : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckTable, GivesTheVerdict) {
    const CheckCase& c = GetParam();
    std::wstring text = c.typed;
    if (c.mode == CheckMode::Implicit)
        NormalizeImplicit(text);
    else
        NormalizeExplicit(text);
    const CheckResult r = CheckExpression(text, c.mode);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.messageId, c.messageId);
    ASSERT_NE(r.message, nullptr);
    EXPECT_EQ(std::wstring(r.message), LoadStr(c.messageId));
}

constexpr CheckMode E = CheckMode::Explicit;
constexpr CheckMode I = CheckMode::Implicit;

std::wstring Repeat(const std::wstring& s, size_t n) {
    std::wstring out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// "x+x+...+x" with n operands: 2n - 1 placement tokens.
std::wstring Sum(size_t n) { return L"x" + Repeat(L"+x", n - 1); }

INSTANTIATE_TEST_SUITE_P(
    Checker, CheckTable,
    testing::Values(
        CheckCase{"Empty", L"", E, -11, 34}, CheckCase{"CloseFirst", L")(", E, -1, 35},
        CheckCase{"Unbalanced", L"((x)", E, -2, 36}, CheckCase{"StartsWithTimes", L"*x", E, -3, 37},
        CheckCase{"StartsWithComma", L",x", E, -3, 37},
        CheckCase{"StartsWithPower", L"^2", E, -3, 37}, CheckCase{"UnaryMinus", L"-x", E, 0, 42},
        CheckCase{"UnaryPlus", L"+x", E, 0, 42}, CheckCase{"TwoSigns", L"x+*2", E, -5, 38},
        CheckCase{"NegativeExponent", L"x^-1", E, -5, 38},
        CheckCase{"TimesMinus", L"2*-x", E, -5, 38},
        CheckCase{"BracketedExponent", L"x^(-1)", E, 0, 42},
        CheckCase{"SignAfterOpen", L"(+x)", E, -6, 40},
        CheckCase{"SignBeforeClose", L"(x+)", E, -6, 39},
        CheckCase{"EmptyBrackets", L"()", E, -8, 53}, CheckCase{"ImplicitTimes", L"2x", E, 0, 42},
        CheckCase{"XDigit", L"x2", E, -6, 43}, CheckCase{"InnerBlank", L"x y", E, -6, 43},
        CheckCase{"BlankBeforeNumber", L"x+ 1", E, 0, 42},
        CheckCase{"BlankAfterNumber", L"1 +x", E, -6, 43},
        CheckCase{"NameBlank", L"sin x", E, -6, 43}, CheckCase{"NameGlued", L"sinx", E, -6, 43},
        CheckCase{"NameWithoutBracket", L"sin+x", E, -7, 41},
        CheckCase{"NameAtEnd", L"x+sin", E, -7, 41}, CheckCase{"YExplicit", L"y+1", E, -6, 43},
        CheckCase{"YImplicit", L"y+1", I, 0, 42},
        CheckCase{"CircleImplicit", L"x^2+y^2-1", I, 0, 42},
        CheckCase{"CaseSensitive", L"Sin(x)", E, -6, 43},
        CheckCase{"TwoArguments", L"log(2,x)", E, 0, 42},
        CheckCase{"MissingComma", L"log(x)", E, -8, 51},
        CheckCase{"CommasMisplaced", L"J(1,2,x)+log(x)", E, -8, 53},
        CheckCase{"CommaOutsideCall", L"x,1+J(1)", E, -8, 53},
        CheckCase{"Decimal", L"3.14*x", E, 0, 42}, CheckCase{"LeadingPoint", L".5+x", E, 0, 42},
        CheckCase{"TwoPoints", L"1.2.3", E, -8, 53}, CheckCase{"Exponent", L"1e5", E, -6, 43},
        CheckCase{"DanglingMinus", L"x-", E, -8, 53}, CheckCase{"DanglingTimes", L"2*", E, -8, 53},
        CheckCase{"BracketPairs", L"(x)(x)", E, 0, 42},
        CheckCase{"XBeforeBracket", L"x(x+1)", E, 0, 42},
        CheckCase{"LongerNames", L"asin(x)+acos(x)+atg(x)+Shi(x)+Chi(x)", E, 0, 42},
        CheckCase{"NestedCalls", L"J(1,sin(x))+Hyper(1,2,J(0,x),x)", E, 0, 42},
        CheckCase{"ThreeArguments", L"Cheb(1,3,0.5)", E, 0, 42},
        CheckCase{"ArgumentsSwappedCounts", L"Cheb(1,3)+J(1,2,3)", E, -8, 53},
        CheckCase{"NonAscii", L"x+\u00e9", E, -6, 43},
        CheckCase{"NoBreakSpace", L"sin(x)\u00a0", E, -6, 43},
        CheckCase{"ControlCharacter", L"x\x01", E, -6, 43},
        CheckCase{"EmbeddedNul", std::wstring(L"x+\0y", 4), I, -6, 43},
        CheckCase{"MostTokens", Sum(128), E, 0, 42},
        CheckCase{"TooManyTokens", Sum(129), E, -8, 53},
        CheckCase{"DeepBrackets", Repeat(L"(", 127) + L"x" + Repeat(L")", 127), E, 0, 42},
        CheckCase{"TooDeepBrackets", Repeat(L"(", 128) + L"x" + Repeat(L")", 128), E, -8, 53},
        CheckCase{"HugeOpen", Repeat(L"(", 100000), E, -2, 36},
        CheckCase{"HugeBalanced", Repeat(L"(", 50000) + L"x" + Repeat(L")", 50000), E, -8, 53},
        CheckCase{"HugeSum", Sum(50000), E, -8, 53},
        CheckCase{"HugeGarbage", Repeat(L"\u00e9\x7f", 50000), E, -6, 43},
        CheckCase{"HugeNumber", Repeat(L"9", 100000), E, 0, 42},
        CheckCase{"HugeBlanks", Repeat(L" ", 100000) + L"1", E, 0, 42},
        CheckCase{"HugeCalls", Repeat(L"sin(", 30000) + L"x" + Repeat(L")", 30000), E, -8, 53}),
    [](const auto& info) { return std::string(info.param.name); });

// The placement check on its own, including texts the earlier rules never let through.
TEST(CheckerPlacement, ReducesOnlyWellFormedSequences) {
    EXPECT_TRUE(CheckPlacement(L"2*(x+1)"));
    EXPECT_TRUE(CheckPlacement(L"J(1,sin(x))"));
    EXPECT_TRUE(CheckPlacement(L"Hyper(1,2,3,y)"));
    EXPECT_FALSE(CheckPlacement(L""));
    EXPECT_FALSE(CheckPlacement(L"x x"));
    EXPECT_FALSE(CheckPlacement(L"J(1)"));
    EXPECT_FALSE(CheckPlacement(L"sin(1,2)"));
    EXPECT_FALSE(CheckPlacement(L"sin x"));
    EXPECT_FALSE(CheckPlacement(L"Cheb(1,2)"));
}

}  // namespace
