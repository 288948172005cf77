// SPDX-License-Identifier: GPL-3.0-or-later
// Normalisers and checker: typed text in, verdict out, as the callers run them.
#include "expr/checker.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "resources/strings.h"

namespace {

// Feeds typed formulas through the normalisers, CheckExpression, PlaceInTyped and CheckPlacement,
// and compares the outcome with tables of expected results. Each table has a row struct, a
// PrintTo, a fixture and a TEST_P body, and most cases are added as a row rather than as code.
// Order matters in the bodies: text is normalised before it is checked, because the checker judges
// the rewritten form, and a rejected place is then mapped back to the typed form. The last two
// tests stand outside the tables and cover Curve mode and CheckPlacement called directly.
struct NormalizeCase {
    const char* name;
    std::wstring typed;
    // What NormalizeExplicit should leave. It multiplies neighbours such as a digit and a name but
    // does not split "xy", so "2xy" becomes "2*xy".
    std::wstring explicitText;
    // What NormalizeImplicit should leave. Each row with nonempty text expects the prefix "x*0+"
    // here, and names made of x and y come apart, so "2xy" becomes "x*0+2*x*y". Empty text stays
    // empty, with no prefix.
    std::wstring implicitText;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failing row would be shown as a dump of raw bytes instead of its
// name.
void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }

class NormalizeTable : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeTable, RewritesAsTheCallersSeeIt) {
    const NormalizeCase& c = GetParam();
    // The normalisers rewrite their argument in place, so each gets its own copy of the typed
    // text.
    std::wstring e = c.typed, i = c.typed;
    NormalizeExplicit(e);
    NormalizeImplicit(i);
    EXPECT_EQ(e, c.explicitText);
    EXPECT_EQ(i, c.implicitText);
}

// A minus at the start or after "(" or a comma gets a 0 in front: "-(-x)" becomes "0-(0-x)". A
// plus gets one only at the start, so "(+x)" keeps its form and the checker later refuses it.
// Nothing is inserted between x and a following digit, which leaves "x2" to be rejected as well.
// The lambda turns the row name into the test name, so names must be unique within one
// instantiation and hold only letters, digits and underscores.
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
                    NormalizeCase{"ExponentKept", L"1e5", L"1e5", L"x*0+1e5"},
                    NormalizeCase{"XY", L"2xy", L"2*xy", L"x*0+2*x*y"},
                    NormalizeCase{"YBracketAndX", L"y(x)yx", L"y(x)*yx", L"x*0+y*(x)*y*x"},
                    NormalizeCase{"NonAscii", L"2\u00e9(", L"2\u00e9(", L"x*0+2\u00e9("}),
    [](const auto& info) { return std::string(info.param.name); });

struct CheckCase {
    const char* name;
    std::wstring typed;  // normalised with the mode's normaliser first
    CheckMode mode;
    // 0 for accepted text, which goes with message 42 in these tables; the rejected rows have
    // negative codes.
    int code;
    // Checked apart from the code because one code can carry several messages: -6 comes with 39,
    // 40 or 43, and -8 with 51 or 53.
    int messageId;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckTable : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckTable, GivesTheVerdict) {
    const CheckCase& c = GetParam();
    std::wstring text = c.typed;
    // Any mode other than Implicit takes the explicit normaliser, so a Curve row would need a
    // branch of its own here.
    if (c.mode == CheckMode::Implicit)
        NormalizeImplicit(text);
    else
        NormalizeExplicit(text);
    const CheckResult r = CheckExpression(text, c.mode);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.messageId, c.messageId);
    // Stops the test on a null message, since the next line builds a std::wstring from the pointer
    // and that is undefined for null.
    ASSERT_NE(r.message, nullptr);
    // Wrapping the message in a std::wstring makes this a comparison of characters rather than of
    // pointers.
    EXPECT_EQ(std::wstring(r.message), LoadStr(c.messageId));
}

constexpr CheckMode E = CheckMode::Explicit;
constexpr CheckMode I = CheckMode::Implicit;

// Returns n copies of s joined together, or an empty string when n is 0. Sum passes n - 1 in an
// unsigned type, so Sum needs at least one operand.
std::wstring Repeat(const std::wstring& s, size_t n) {
    std::wstring out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// "x+x+...+x" with n operands: 2n - 1 placement tokens.
std::wstring Sum(size_t n) { return L"x" + Repeat(L"+x", n - 1); }

// Thirty digits that form a single number, so rows can have far more characters than symbols.
const std::wstring kDigits30 = Repeat(L"1234567890", 3);

// Rows near the limit pin it at 255 symbols: Sum(128) has 2*128 - 1 = 255 and passes, Sum(129) has
// 257 and gives -9. Brackets count too, so 127 pairs around x pass and 128 do not. The huge rows
// also pin the order of the rules: 100000 open brackets give -2 and a long run of unknown
// characters gives -6, both ahead of the limit. "x^-1" fails as two signs in a row, while the
// minus in "x^(-1)" follows a bracket and is accepted. EmbeddedNul passes an explicit length of 4,
// otherwise the string would end at the NUL.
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
        CheckCase{"TwoPoints", L"1.2.3", E, -8, 53}, CheckCase{"Exponent", L"1e5", E, 0, 42},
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
        CheckCase{"MostSymbolsLongerText", kDigits30 + Repeat(L"+x", 127), E, 0, 42},
        CheckCase{"TooManyTokens", Sum(129), E, -9, 1900},
        CheckCase{"DeepBrackets", Repeat(L"(", 127) + L"x" + Repeat(L")", 127), E, 0, 42},
        CheckCase{"TooDeepBrackets", Repeat(L"(", 128) + L"x" + Repeat(L")", 128), E, -9, 1900},
        CheckCase{"HugeOpen", Repeat(L"(", 100000), E, -2, 36},
        CheckCase{"HugeBalanced", Repeat(L"(", 50000) + L"x" + Repeat(L")", 50000), E, -9, 1900},
        CheckCase{"HugeSum", Sum(50000), E, -9, 1900},
        CheckCase{"HugeGarbage", Repeat(L"\u00e9\x7f", 50000), E, -6, 43},
        CheckCase{"HugeNumber", Repeat(L"9", 100000), E, 0, 42},
        CheckCase{"HugeBlanks", Repeat(L" ", 100000) + L"1", E, 0, 42},
        CheckCase{"HugeCalls", Repeat(L"sin(", 30000) + L"x" + Repeat(L")", 30000), E, -9, 1900}),
    [](const auto& info) { return std::string(info.param.name); });

// What the additions to the language normalise to: constants multiply like x, a
// number keeps its exponent, a name keeps its digits.
INSTANTIATE_TEST_SUITE_P(
    Additions, NormalizeTable,
    testing::Values(NormalizeCase{"DigitPi", L"2pi", L"2*pi", L"x*0+2*pi"},
                    NormalizeCase{"PiBracket", L"pi(x)", L"pi*(x)", L"x*0+pi*(x)"},
                    NormalizeCase{"EBracket", L"e(x)", L"e*(x)", L"x*0+e*(x)"},
                    NormalizeCase{"CloseE", L"(x)e", L"(x)*e", L"x*0+(x)*e"},
                    NormalizeCase{"ExponentSigns", L"2E-3+1e+10", L"2E-3+1e+10", L"x*0+2E-3+1e+10"},
                    NormalizeCase{"ExponentTimesX", L"1.5e3x", L"1.5e3*x", L"x*0+1.5e3*x"},
                    NormalizeCase{"DigitExp", L"2exp(x)", L"2*exp(x)", L"x*0+2*exp(x)"},
                    NormalizeCase{"DigitEi", L"2Ei(x)", L"2*Ei(x)", L"x*0+2*Ei(x)"},
                    NormalizeCase{"BareE", L"1e", L"1e", L"x*0+1e"},
                    NormalizeCase{"BareESign", L"1e+", L"1e+", L"x*0+1e+"},
                    NormalizeCase{"DigitEBracket", L"2e(x)", L"2e(x)", L"x*0+2e(x)"},
                    NormalizeCase{"NameWithDigits", L"2log10(x)", L"2*log10(x)", L"x*0+2*log10(x)"},
                    NormalizeCase{"PiAfterX", L"xpi(x)", L"xpi(x)", L"x*0+xpi(x)"},
                    // Blanks around "=" go in every mode; a sign after an equation's
                    // "=" begins its right side.
                    NormalizeCase{"BlanksAroundEquals", L"x \t= 1", L"x=1", L"x*0+x=1"},
                    NormalizeCase{"BlanksElsewhereKept", L"x + 1=2", L"x + 1=2", L"x*0+x + 1=2"},
                    NormalizeCase{"SignAfterEquals", L"y=-x", L"y=-x", L"x*0+y=0-x"},
                    NormalizeCase{"PlusAfterEquals", L"y = +x", L"y=+x", L"x*0+y=0+x"},
                    NormalizeCase{"NestedEqualsKeepsSign", L"(y=-x)", L"(y=-x)", L"x*0+(y=-x)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Separates known names from unknown ones: "tanh+1" gives -7 because the name is known but lacks
// its bracket, while "tann(1)" gives -6. Names are matched whole, so "pie" and "e5" are not split
// into a constant and a rest. The sign in "1e+10" belongs to the number, yet in "(1e5+)" the
// exponent is already complete and the plus counts as a sign before a bracket. Argument counts
// stay apart for log, which needs a comma, and log10, which takes none.
INSTANTIATE_TEST_SUITE_P(
    Additions, CheckTable,
    testing::Values(CheckCase{"Constants", L"2pi*x+e^x-pi(1)", E, 0, 42},
                    CheckCase{"ConstantsImplicit", L"x^2+y^2-pi", I, 0, 42},
                    CheckCase{"Exponents", L"1.5e5+2E-3*x-1e+10", E, 0, 42},
                    CheckCase{"ExponentInArguments", L"J(1e0,2.5e-1x)", E, 0, 42},
                    CheckCase{"Aliases",
                              L"tan(x)+atan(x)+arctan(x)+arcsin(x)+arccos(x)+sinh(x)+cosh(x)+"
                              L"tanh(x)+log10(x)",
                              E, 0, 42},
                    CheckCase{"AliasInsideTwoArguments", L"log(2,log10(x))", E, 0, 42},
                    CheckCase{"NewBuiltins", L"sqrt(x)+cbrt(x)+cot(x)+ctg(x)", E, 0, 42},
                    CheckCase{"SqrtWithoutBracket", L"2*sqrt", E, -7, 41},
                    CheckCase{"AliasWithoutBracket", L"tanh+1", E, -7, 41},
                    CheckCase{"LogTenWithoutBracket", L"log10", E, -7, 41},
                    CheckCase{"ConstantAsFunction", L"x+pi+e", E, 0, 42},
                    CheckCase{"BareE", L"1e", E, -6, 43}, CheckCase{"BareESign", L"1e+", E, -6, 43},
                    CheckCase{"Pie", L"pie", E, -6, 43}, CheckCase{"E5", L"e5", E, -6, 43},
                    CheckCase{"Tann", L"tann(1)", E, -6, 43},
                    CheckCase{"CapitalPi", L"PI", E, -6, 43},
                    CheckCase{"ExponentThenSign", L"(1e5+)", E, -6, 39},
                    CheckCase{"TwoExponents", L"1e5e5", E, -6, 43},
                    CheckCase{"ExponentNoMantissa", L".e5", E, -6, 43}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlaceCase {
    const char* name;
    std::wstring typed;
    CheckMode mode;
    int code;
    int character;  // 1-based, 0 for none
    // The piece of the typed text expected at that place; it is not compared when no place is
    // reported.
    std::wstring token;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class PlaceTable : public testing::TestWithParam<PlaceCase> {};

// Where a rejected text goes wrong, counted in the text as typed.
TEST_P(PlaceTable, NamesTheOffendingToken) {
    const PlaceCase& c = GetParam();
    // A copy, because PlaceInTyped below needs the typed text unchanged.
    std::wstring text = c.typed;
    if (c.mode == CheckMode::Implicit)
        NormalizeImplicit(text);
    else
        NormalizeExplicit(text);
    const CheckResult r = CheckExpression(text, c.mode);
    EXPECT_EQ(r.code, c.code);
    // Maps the place from the normalised text back to the typed one. For "-x+tann(1)" the checker
    // sees "0-x+tann(1)", where tann starts at character 5, but the row expects 4 because the
    // inserted 0 was never typed.
    const TypedPlace place = PlaceInTyped(c.typed, c.mode, r);
    // The position counts from 0 and is -1 when there is no place, so adding 1 gives the table's
    // numbering, with 0 for none.
    EXPECT_EQ(place.position + 1, c.character);
    // The guard keeps -1 away from substr, where it would turn into a huge offset and throw
    // std::out_of_range.
    if (place.position >= 0) EXPECT_EQ(c.typed.substr(place.position, place.length), c.token);
}

// The -9 rows point at the 256th symbol, the first one over the limit. In LongNumberCountsOnce the
// number is symbol 1 and the 128th plus is symbol 256, at character 30 + 2*127 + 1 = 285. In
// InsertedTimesCount each "2x+" is three characters but four symbols once "*" is inserted, so
// symbol 256 ends the 64th group at 3*64 = 192. When several brackets are left open the first is
// named, and a missing comma is reported at the bracket that closes the call.
INSTANTIATE_TEST_SUITE_P(
    Checker, PlaceTable,
    testing::Values(PlaceCase{"Empty", L"", E, -11, 0, L""},
                    PlaceCase{"CloseFirst", L"x)(", E, -1, 2, L")"},
                    PlaceCase{"FirstLeftOpen", L"((x)+(1", E, -2, 1, L"("},
                    PlaceCase{"StartsWithTimes", L"*x", E, -3, 1, L"*"},
                    PlaceCase{"TwoSigns", L"x+*2", E, -5, 2, L"+*"},
                    PlaceCase{"UnknownAfterInsertion", L"2sinx", E, -6, 2, L"sinx"},
                    PlaceCase{"UnknownAfterLeadingZero", L"-x+tann(1)", E, -6, 4, L"tann"},
                    PlaceCase{"UnknownAfterMinusZero", L"(-x)*(1e)", E, -6, 7, L"1e"},
                    PlaceCase{"UnknownImplicit", L"xy+sinx", I, -6, 4, L"sinx"},
                    PlaceCase{"NonAscii", L"sin(ä)", E, -6, 5, L"ä"},
                    PlaceCase{"SignAfterOpen", L"2(+x)", E, -6, 2, L"(+"},
                    PlaceCase{"SignBeforeClose", L"(x+)", E, -6, 3, L"+)"},
                    PlaceCase{"NameWithoutBracket", L"x+sin+x", E, -7, 3, L"sin"},
                    PlaceCase{"LongerNameFirst", L"asin+1", E, -7, 1, L"asin"},
                    PlaceCase{"MissingComma", L"log(x)", E, -8, 6, L")"},
                    PlaceCase{"ExtraComma", L"J(1,2,x)", E, -8, 6, L","},
                    PlaceCase{"CommaOutsideCall", L"x,1+J(1)", E, -8, 2, L","},
                    PlaceCase{"CommasMisplaced", L"J(1,2,x)+log(x)", E, -8, 6, L","},
                    PlaceCase{"DanglingMinus", L"x-", E, -8, 2, L"-"},
                    PlaceCase{"EmptyBrackets", L"()", E, -8, 2, L")"},
                    PlaceCase{"TwoNumbers", L"1.2.3", E, -8, 4, L".3"},
                    PlaceCase{"TooManyTokens", Sum(129), E, -9, 256, L"+"},
                    // The limit counts symbols: a number or a name with its "(" is one,
                    // an inserted "*" is one too; it comes before the comma rules.
                    PlaceCase{"LongNumberCountsOnce", kDigits30 + Repeat(L"+x", 128), E, -9, 285,
                              L"+"},
                    PlaceCase{"CallsCountOnce", Repeat(L"DawsonF(", 128) + L"x" + Repeat(L")", 128),
                              E, -9, 1152, L")"},
                    PlaceCase{"InsertedTimesCount", Repeat(L"2x+", 64) + L"1", E, -9, 192, L"+"},
                    PlaceCase{"NoCommaMessage", Repeat(L"log(x)+", 64) + L"x", E, -9, 448, L"+"},
                    PlaceCase{"CloseWithoutOpen", L"x+)", E, -1, 3, L")"}),
    [](const auto& info) { return std::string(info.param.name); });

// In polar rows and parametric halves t is x, so "t(" multiplies as "x(" does;
// the t that ends a name keeps its call.
TEST(CheckerCurve, TIsX) {
    // Each tuple holds the typed text, its Curve form and its Explicit form. Deduction turns the
    // literals into pointers, which gives rows of different lengths one type and lets them share a
    // list.
    for (const auto& [typed, curve, other] :
         {std::tuple{L"t(t+1)", L"t*(t+1)", L"t(t+1)"}, std::tuple{L"2t(1)", L"2*t*(1)", L"2*t(1)"},
          std::tuple{L"sqrt(t)", L"sqrt(t)", L"sqrt(t)"}}) {
        std::wstring c = typed, e = typed;
        std::vector<int> origin;
        // Normalize also fills origin, which this test has to supply but does not inspect.
        Normalize(c, CheckMode::Curve, origin);
        Normalize(e, CheckMode::Explicit, origin);
        EXPECT_EQ(c, curve);
        EXPECT_EQ(e, other);
        // Only the Curve form is checked, as t on its own is an unknown name in the other two
        // modes.
        EXPECT_EQ(CheckExpression(c, CheckMode::Curve).code, 0);
    }
    EXPECT_EQ(CheckExpression(L"t", CheckMode::Explicit).code, -6);
    EXPECT_EQ(CheckExpression(L"t", CheckMode::Implicit).code, -6);
}

// The placement check on its own, including texts the earlier rules never let through.
TEST(CheckerPlacement, ReducesOnlyWellFormedSequences) {
    // CheckPlacement takes no mode, so y is a plain operand here even though explicit mode refuses
    // it in CheckExpression. The calls below fix the number of arguments: one for sin, two for J,
    // three for Cheb and four for Hyper.
    EXPECT_TRUE(CheckPlacement(L"2*(x+1)"));
    EXPECT_TRUE(CheckPlacement(L"J(1,sin(x))"));
    EXPECT_TRUE(CheckPlacement(L"Hyper(1,2,3,y)"));
    EXPECT_FALSE(CheckPlacement(L""));
    // Two operands with no sign between them do not reduce to one expression, and a blank does not
    // stand in for a multiplication.
    EXPECT_FALSE(CheckPlacement(L"x x"));
    EXPECT_FALSE(CheckPlacement(L"J(1)"));
    EXPECT_FALSE(CheckPlacement(L"sin(1,2)"));
    EXPECT_FALSE(CheckPlacement(L"sin x"));
    EXPECT_FALSE(CheckPlacement(L"Cheb(1,2)"));
    EXPECT_FALSE(CheckPlacement(L"x=1"));  // only the checker knows an equation
}

}  // namespace
