// SPDX-License-Identifier: GPL-3.0-or-later
// Compiler and evaluator: priorities, chains, calls, every error kind and the
// errors raised by special routines. Reference values: reference_values.py.
#include "expr/eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "expr/calcformat.h"
#include "expr/checker.h"
#include "expr/compiled.h"
#include "expr/compiler.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace {

// Normalises, checks (the text must pass) and compiles, as the callers do.
CompiledExpr* Compile(std::wstring text, CheckMode mode = CheckMode::Explicit) {
    // The same mode drives normalising here and checking below, so the checker sees the text in
    // the form its mode expects. Both normalisers take the by-value copy and change it in place,
    // which leaves the caller's string alone.
    if (mode == CheckMode::Implicit)
        NormalizeImplicit(text);
    else
        NormalizeExplicit(text);
    // The check reads the normalised text, which is also what gets compiled. The expectation
    // cannot be an ASSERT, because those return void and this function returns a tree; a rejected
    // text is therefore reported and still compiled.
    const CheckResult check = CheckExpression(text, mode);
    EXPECT_EQ(check.code, 0) << "rejected: " << std::string(text.begin(), text.end());
    return CompileExpression(text);
}

// Runs one text through the full cycle of compile, evaluate at a single point and release. The
// tree lives only inside this call, so each use starts from a fresh compilation, and the returned
// result is a copy that outlives it.
EvalResult EvalAtX(const std::wstring& text, double x) {
    CompiledExpr* tree = Compile(text);
    // The entry takes an array of points, so a lone x is passed as an array of one. Its result is
    // copied out of the temporary vector before the tree is released.
    EvalResult r = EvaluateAt(&x, 1, tree)[0];
    ReleaseExpression(tree);
    return r;
}

// One table row. A kind of 0 means the evaluation succeeded and value holds its result; otherwise
// kind names the failure and value must be ERROR_VALUE, so a row pins both halves of the result.
struct EvalCase {
    const char* name;
    std::wstring text;
    double x;
    double value;  // ERROR_VALUE when the evaluation fails
    EvalError kind;
    double tolerance;  // relative; 0 for exact
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EvalCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const EvalCase& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own. It only ties the tables below to one test body; the name field of a
// row becomes part of the test name, so it must be unique within its suite and made of letters,
// digits or underscores.
class EvalTable : public testing::TestWithParam<EvalCase> {};

// The kind is compared as well as the value, so a success that happens to equal ERROR_VALUE, or a
// failure with the wrong kind, does not pass.
TEST_P(EvalTable, EvaluatesAtX) {
    const EvalCase& c = GetParam();
    const EvalResult r = EvalAtX(c.text, c.x);
    EXPECT_EQ(r.kind, c.kind);
    // Zero tolerance asks for equality, which is also how rows expecting HUGE_VAL are compared,
    // since infinity equals itself. The tolerance scales with the expected value, so for an
    // expected 0 it would leave no margin: such rows use 0 outright.
    if (c.tolerance == 0)
        EXPECT_EQ(r.value, c.value);
    else
        EXPECT_NEAR(r.value, c.value, c.tolerance * std::fabs(c.value));
}

// Short name for the failure value, to keep the rows readable. It goes with a non-zero kind in the
// tables.
constexpr double F = ERROR_VALUE;
// Relative, so Gamma(5) = 24 may be off by about 2.4e-12.
constexpr double kTight = 1e-13;
// Used by the rows that expect a number from a Bessel function or from Hyper.
constexpr double kLoose = 1e-9;

// Operators of equal priority group from the left, powers included: 10-3-2-1 is ((10-3)-2)-1 = 4,
// where grouping from the right would give 8, and 2^3^2 is (2^3)^2 = 64, not 512. A leading minus
// binds more loosely than a power, so -x^2 at 3 is -9. Adjacent brackets multiply: (1+2)(3+4) =
// 21.
INSTANTIATE_TEST_SUITE_P(Priorities, EvalTable,
                         testing::Values(EvalCase{"MinusChain", L"10-3-2-1", 0, 4, 0, 0},
                                         EvalCase{"MinusThenPlus", L"10-3+2", 0, 9, 0, 0},
                                         EvalCase{"PlusThenMinus", L"10+3-2", 0, 11, 0, 0},
                                         EvalCase{"DivideChain", L"8/4/2", 0, 1, 0, 0},
                                         EvalCase{"DivideThenTimes", L"8/4*2", 0, 4, 0, 0},
                                         EvalCase{"PowerChain", L"2^3^2", 0, 64, 0, 0},
                                         EvalCase{"PowerThenTimes", L"2^3*2", 0, 16, 0, 0},
                                         EvalCase{"TimesThenPower", L"2*3^2", 0, 18, 0, 0},
                                         EvalCase{"Mixed", L"2+3*4^2", 0, 50, 0, 0},
                                         EvalCase{"MixedMinus", L"10-2*3-1", 0, 3, 0, 0},
                                         EvalCase{"ProductsDiffer", L"2*3-4*5", 0, -14, 0, 0},
                                         EvalCase{"Brackets", L"(2+3)*4", 0, 20, 0, 0},
                                         EvalCase{"BracketInMinusChain", L"10-(2)-3", 0, 5, 0, 0},
                                         EvalCase{"BracketPairs", L"(1+2)(3+4)", 0, 21, 0, 0},
                                         EvalCase{"DeepBrackets", L"((((x))))", 7, 7, 0, 0},
                                         EvalCase{"UnaryMinusSquare", L"-x^2", 3, -9, 0, 0},
                                         EvalCase{"ImplicitProduct", L"x(x+1)", 2, 6, 0, 0},
                                         EvalCase{"FunctionsInChain", L"sin(x)^2+cos(x)^2", 0.7, 1,
                                                  0, kTight},
                                         EvalCase{"Decimals", L".5+3.25+5.", 0, 8.75, 0, 0},
                                         EvalCase{"BlankBeforeNumber", L"x+ 1", 1, 2, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A negative base fails with kind 2 for the exponent 1/3 but works for a whole one: (-8)^3 = -512.
// The int function rounds down, so int(-2.5) is -3 and frac gives -2.5 - (-3) = 0.5. Infinity from
// exp(1000) or 0^(-1) is a value with kind 0. In 1/0+ln(0) both terms are bad, and the first
// error, kind 1, is the one kept.
INSTANTIATE_TEST_SUITE_P(Elementary, EvalTable,
                         testing::Values(EvalCase{"DivideByZero", L"1/0", 0, F, 1, 0},
                                         EvalCase{"DivideByX", L"1/x", 0, F, 1, 0},
                                         EvalCase{"CubeRootOfNegative", L"(0-8)^(1/3)", 0, F, 2, 0},
                                         EvalCase{"CubeOfNegative", L"(0-8)^3", 0, -512, 0, 0},
                                         EvalCase{"LnZero", L"ln(0)", 0, F, 3, 0},
                                         EvalCase{"LgNegative", L"lg(0-1)", 0, F, 4, 0},
                                         EvalCase{"LgHundred", L"lg(100)", 0, 2, 0, 0},
                                         EvalCase{"LogBaseOne", L"log(1,5)", 0, F, 17, 0},
                                         EvalCase{"LogNegative", L"log(2,0-8)", 0, F, 17, 0},
                                         EvalCase{"LogTwoEight", L"log(2,8)", 0, 3, 0, kTight},
                                         EvalCase{"AcosOne", L"acos(1)", 0, 0, 0, 0},
                                         EvalCase{"AcosOutside", L"acos(1.0001)", 0, F, 5, 0},
                                         EvalCase{"AsinOutside", L"asin(0-2)", 0, F, 6, 0},
                                         EvalCase{"IntNegative", L"int(0-2.5)", 0, -3, 0, 0},
                                         EvalCase{"FracNegative", L"frac(0-2.5)", 0, 0.5, 0, 0},
                                         EvalCase{"Abs", L"abs(0-x)", 4, 4, 0, 0},
                                         EvalCase{"ExpOne", L"exp(1)", 0, M_E, 0, kTight},
                                         EvalCase{"ExpOverflowIsNoError", L"exp(1000)", 0, HUGE_VAL,
                                                  0, 0},
                                         EvalCase{"ZeroToNegative", L"0^(0-1)", 0, HUGE_VAL, 0, 0},
                                         EvalCase{"ErrorSkipsTheRest", L"1/0+ln(0)", 0, F, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Kinds 7 to 16 and 18 to 21 each appear with at least one input that raises them; Ei and Li share
// kind 10. Cheb takes kind, degree and x: the first kind of degree 3 at 0.5 is 4*0.125 - 3*0.5 =
// -1, the second kind of degree 2 is 4*0.25 - 1 = 0. Leg(2,0.5) is (3*0.25 - 1)/2 = -0.125, while
// degree 0 is refused, unlike Lag(0,5), which is 1.
INSTANTIATE_TEST_SUITE_P(
    Special, EvalTable,
    testing::Values(
        EvalCase{"GammaFive", L"Gamma(5)", 0, 24, 0, kTight},
        EvalCase{"ErfZero", L"erf(0)", 0, 0, 0, 0}, EvalCase{"SiZero", L"Si(0)", 0, 0, 0, 0},
        EvalCase{"AiZero", L"Ai(0)", 0, 0.35502805388781724, 0, kTight},
        EvalCase{"BiZero", L"Bi(0)", 0, 0.61492662744600074, 0, kTight},
        EvalCase{"CiZero", L"Ci(0)", 0, F, 7, 0}, EvalCase{"ChiZero", L"Chi(0)", 0, F, 8, 0},
        EvalCase{"PsiPole", L"Psi(0-2)", 0, F, 9, 0},
        EvalCase{"PsiBetweenPoles", L"Psi(0-2.5)", 0, 1.1031566406452432, 0, kTight},
        EvalCase{"EiZero", L"Ei(0)", 0, F, 10, 0}, EvalCase{"LiOne", L"Li(1)", 0, F, 10, 0},
        EvalCase{"LiHalf", L"Li(0.5)", 0, F, 10, 0}, EvalCase{"LiZero", L"Li(0)", 0, F, 10, 0},
        EvalCase{"LiTwo", L"Li(2)", 0, 1.0451637801174928, 0, kTight},
        EvalCase{"BetaTwoThree", L"Beta(2,3)", 0, 1.0 / 12, 0, kTight},
        EvalCase{"BetaSecondScreened", L"Beta(2,0)", 0, F, 11, 0},
        EvalCase{"BetaFirstRaises", L"Beta(0-1,2)", 0, F, 11, 0},
        EvalCase{"JNegativeX", L"J(0.5,0-1)", 0, F, 12, 0},
        EvalCase{"YNegativeX", L"Y(0.5,0-1)", 0, F, 13, 0},
        EvalCase{"YIntegerOrder", L"Y(2,3)", 0, -0.16040039348492373, 0, kLoose},
        EvalCase{"YRealOrder", L"Y(0.5,2)", 0, 0.23478571040624847, 0, kLoose},
        EvalCase{"KIntegerOrder", L"K(1,1)", 0, 0.60190723019723457, 0, kLoose},
        EvalCase{"KRealOrder", L"K(0.3,1)", 0, 0.43507602420880202, 0, kLoose},
        EvalCase{"KZeroX", L"K(1,0)", 0, F, 14, 0},
        EvalCase{"KNegativeOrder", L"K(0-1,1)", 0, F, 14, 0},
        EvalCase{"IRealOrder", L"I(0.5,1)", 0, 0.93767488824548765, 0, kLoose},
        EvalCase{"IZeroX", L"I(1,0)", 0, F, 15, 0},
        EvalCase{"HyperAtOne", L"Hyper(1,1,2,1)", 0, F, 16, 0},
        EvalCase{"HyperAtMinusOne", L"Hyper(1,1,2,0-1)", 0, F, 16, 0},
        EvalCase{"HyperHalf", L"Hyper(1,1,2,0.5)", 0, 1.3862943611198906, 0, kLoose},
        EvalCase{"ChebFirstKind", L"Cheb(1,3,0.5)", 0, -1, 0, kTight},
        EvalCase{"ChebSecondKind", L"Cheb(2,2,0.5)", 0, 0, 0, 0},
        EvalCase{"ChebBadKind", L"Cheb(3,3,0.5)", 0, F, 18, 0},
        EvalCase{"ChebBadDegree", L"Cheb(1,2.5,0.5)", 0, F, 18, 0},
        EvalCase{"ChebNegativeDegree", L"Cheb(1,0-2,0.5)", 0, F, 18, 0},
        EvalCase{"ChebOutside", L"Cheb(1,2,1.5)", 0, F, 18, 0},
        EvalCase{"HermiteTwo", L"Hi(2,1)", 0, 2, 0, 0},
        EvalCase{"HermiteNegative", L"Hi(0-1,1)", 0, F, 19, 0},
        EvalCase{"LaguerreOne", L"Lag(1,1)", 0, 0, 0, 0},
        EvalCase{"LaguerreZero", L"Lag(0,5)", 0, 1, 0, 0},
        EvalCase{"LaguerreFraction", L"Lag(0.5,1)", 0, F, 20, 0},
        EvalCase{"LegendreTwo", L"Leg(2,0.5)", 0, -0.125, 0, kTight},
        EvalCase{"LegendreZero", L"Leg(0,0.5)", 0, F, 21, 0},
        EvalCase{"LegendreOutside", L"Leg(2,2)", 0, F, 21, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls inside arguments must not disturb the arguments already gathered for the outer call. In
// CallsInEveryArgument, Lag(0,5) = 1, Hi(1,1)+1 = 3 and Leg(2,0.5)*4+1 = 0.5, so the outer call is
// Cheb(1,3,0.5) = -1. An error in an argument keeps its own kind: ln(0) inside J reports 3, not
// J's 12.
INSTANTIATE_TEST_SUITE_P(
    Nesting, EvalTable,
    testing::Values(EvalCase{"BesselOfBessel", L"J(1,J(0,x))", 1, 0.35527098512246225, 0, kLoose},
                    EvalCase{"HyperWithCallArgument", L"Hyper(1,2,J(0,x),x)", 0.5,
                             4.3183302011595902, 0, kLoose},
                    EvalCase{"CallInLastArgument", L"Cheb(2,2,Leg(2,0.5)*4)", 0, 0, 0, 0},
                    EvalCase{"CallsInEveryArgument", L"Cheb(Lag(0,5),Hi(1,1)+1,Leg(2,0.5)*4+1)", 0,
                             -1, 0, kTight},
                    EvalCase{"SumsOfCalls", L"log(2,8)*log(2,4)-log(2,2)", 0, 5, 0, kTight},
                    EvalCase{"ExpressionArguments", L"log(1+1,2^3)", 0, 3, 0, kTight},
                    EvalCase{"ErrorInsideArgument", L"J(1,ln(0))+J(0,1)", 0, F, 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// One call covers four points on one tree, with failing and good points in turn, so an error left
// over from one point would spoil the next.
TEST(ExprEval, ErrorIsClearedForEachPoint) {
    CompiledExpr* tree = Compile(L"1/x+Leg(2,x)");
    // At 0 the division fails with kind 1; at 0.5 the sum is 2 - 0.125; at 2 the argument is
    // outside the range of Leg, kind 21; at 1 it is 1 + 1 = 2.
    const double xs[] = {0, 0.5, 2, 1};
    const std::vector<EvalResult> r = EvaluateAt(xs, 4, tree);
    // Fatal, because the lines below index the vector.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].kind, 1);
    EXPECT_EQ(r[0].value, ERROR_VALUE);
    EXPECT_EQ(r[1].kind, 0);
    EXPECT_DOUBLE_EQ(r[1].value, 2 - 0.125);
    EXPECT_EQ(r[2].kind, 21);
    EXPECT_EQ(r[2].value, ERROR_VALUE);
    EXPECT_EQ(r[3].kind, 0);
    EXPECT_DOUBLE_EQ(r[3].value, 2);
    ReleaseExpression(tree);
}

// A failure inside a special routine shows in two places: the result carries the kind of the
// built-in that called it, and LastRaisedMessage gives the reason. The message belongs to the
// latest evaluation, so read it before evaluating anything else.
TEST(ExprEval, RaisedErrorFailsItsBuiltinAndKeepsTheMessage) {
    // A high order with a tiny argument makes K grow past the largest double, although both
    // arguments are valid in themselves.
    EvalResult r = EvalAtX(L"K(200,0.001)", 0);
    EXPECT_EQ(r.kind, 14);
    EXPECT_EQ(r.value, ERROR_VALUE);
    EXPECT_EQ(LastRaisedMessage(), "Overflow in BesselKN");
    // The next entry call starts without it.
    r = EvalAtX(L"K(1,1)", 0);
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(LastRaisedMessage(), "");
}

// Degrees in the millions would stall every sample of a graph: refused instead.
TEST(ExprEval, HugeDegreesAreRefusedNotComputed) {
    // Each row expects the built-in's usual kind; only the message tells a refused degree from any
    // other bad argument.
    struct Case {
        const wchar_t* text;
        EvalError kind;
        const char* message;
    };
    const Case cases[] = {
        {L"Hi(100000000,1)", 19, "Degree too large in HermiteCalculate"},
        {L"Lag(2000000000,1)", 20, "Degree too large in LaguerreCalculate"},
        {L"Leg(10001,0.5)", 21, "Degree too large in LegendreCalculate"},
        {L"Cheb(1,50000,0.5)", 18, "Degree too large in ChebyshevCalculate"},
        {L"Y(20000,5)", 13, "Order too large in BesselYN"},
    };
    for (const Case& c : cases) {
        const EvalResult r = EvalAtX(c.text, 0);
        EXPECT_EQ(r.kind, c.kind) << c.message;
        EXPECT_EQ(r.value, ERROR_VALUE) << c.message;
        // Read straight after this row's evaluation, since the next one replaces the message.
        EXPECT_EQ(LastRaisedMessage(), c.message);
    }
    // The largest accepted degree, one below the refused 10001 in the table. Every Legendre
    // polynomial is 1 at x = 1, so the result can be compared exactly even after thousands of
    // steps.
    EXPECT_EQ(EvalAtX(L"Leg(10000,1)", 0).value, 1.0);
}

// A special function whose value is not a double fails with its kind and a
// message saying why; it never yields NaN or infinity as a value. The platform's
// own overflow of exp stays a value.
TEST(ExprEval, SpecialFunctionsFailWhereTheirValueIsNoDouble) {
    // Still counts as a failure, as it is not 0, and DescribeEvalError turns it into "Unknown
    // error"; the raised message is then the only thing that says what went wrong.
    constexpr EvalError kNoKind = -1;  // a built-in without a kind of its own
    struct Case {
        const wchar_t* text;
        EvalError kind;
        const char* message;
    };
    // Ei(720) shows the scale: it is close to e^720/720, about 7e309, past the largest double of
    // about 1.8e308. Shi(-720) is about half that in size and negative, so overflow is caught on
    // the negative side too. Y at a negative x reports a domain error, while Y at 0 reports
    // overflow.
    const Case cases[] = {
        {L"Y(0,0)", 13, "Overflow in BesselYN"},
        {L"Y(2,0)", 13, "Overflow in BesselYN"},
        {L"Y(1,0-1)", 13, "Argument out of domain of BesselYN"},
        {L"Y(45,0.000001)", 13, "Overflow in BesselYN"},
        {L"Gamma(0)", kNoKind, "Argument out of domain of Gamma"},
        {L"Gamma(1000)", kNoKind, "Overflow in Gamma"},
        {L"Hi(1140,1.21)", 19, "Overflow in HermiteCalculate"},
        {L"Bi(110)", kNoKind, "Overflow in AiryBi"},
        {L"Ei(720)", 10, "Overflow in Ei"},
        {L"Shi(0-720)", kNoKind, "Overflow in Shi"},
        {L"K(200,0.001)", 14, "Overflow in BesselKN"},
    };
    for (const Case& c : cases) {
        const EvalResult r = EvalAtX(c.text, 0);
        EXPECT_EQ(r.kind, c.kind) << c.message;
        EXPECT_EQ(r.value, ERROR_VALUE) << c.message;
        EXPECT_EQ(LastRaisedMessage(), c.message);
    }
    const EvalResult zero = EvalAtX(L"Hi(335,0)", 0);  // odd: 0, though H_334(0) overflows
    EXPECT_EQ(zero.kind, 0);
    EXPECT_EQ(zero.value, 0.0);
    // Infinity minus infinity is NaN, yet the kind stays 0: ordinary arithmetic on an overflowed
    // exp raises no error, so callers that need a finite number must test the value as well as the
    // kind.
    const EvalResult r = EvalAtX(L"exp(1000)-exp(1000)", 0);
    EXPECT_EQ(r.kind, 0);
    EXPECT_FALSE(std::isfinite(r.value));
}

// The library's pow(2.759, 2) is a unit off the correctly rounded square; every
// path gives the product, whether the exponent is a number or computed.
// The built-ins that came with other calculators' names; values from mpmath.
INSTANTIATE_TEST_SUITE_P(
    Additions, EvalTable,
    testing::Values(EvalCase{"SqrtTwo", L"sqrt(2)", 0, 1.4142135623730951, 0, 0},
                    EvalCase{"SqrtIsRounded", L"sqrt(x)", 0.01, 0.1, 0, 0},
                    EvalCase{"SqrtNegativeZero", L"sqrt(0-x)", 0, 0, 0, 0},
                    EvalCase{"SqrtNegative", L"sqrt(0-1e-300)", 0, F, 2, 0},
                    EvalCase{"CbrtExactCube", L"cbrt(27)", 0, 3, 0, 0},
                    EvalCase{"CbrtNegative", L"cbrt(0-3.375)", 0, -1.5, 0, 0},
                    EvalCase{"CbrtTwo", L"cbrt(2)", 0, 1.2599210498948732, 0, 0},
                    EvalCase{"CbrtTen", L"cbrt(10)", 0, 2.154434690031884, 0, 0},
                    EvalCase{"CbrtTiny", L"cbrt(x)", 5e-324, 1.7031839360032603e-108, 0, 0},
                    EvalCase{"CbrtHuge", L"cbrt(x)", 1.7976931348623157e308, 5.643803094122362e+102,
                             0, 0},
                    EvalCase{"CotIsOneOverTg", L"cot(x)", 1, 1 / std::tan(1.0), 0, 0},
                    EvalCase{"CtgHalf", L"ctg(0.5)", 0, 1.830487721712452, 0, 0},
                    EvalCase{"CotPole", L"ctg(x)", 0, F, 1, 0},
                    EvalCase{"TanIsTg", L"tan(x)", 1, std::tan(1.0), 0, 0},
                    EvalCase{"Pi", L"pi", 0, 3.141592653589793, 0, 0},
                    EvalCase{"E", L"e", 0, 2.718281828459045, 0, 0},
                    EvalCase{"SinPi", L"sin(pi)", 0, 1.2246467991473532e-16, 0, 0},
                    EvalCase{"ExponentSmallest", L"4.9406564584124654e-324", 0, 5e-324, 0, 0},
                    EvalCase{"ExponentRounds", L"0.1e1", 0, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The library's cbrt misses some exact cubes; every cube of a whole number up to
// 2^17 (exact in a double) gives its root back, on both paths.
TEST(ExprEval, CubeRootOfExactCubes) {
    std::vector<double> xs;
    // The cast comes first so that the product is computed in double: 131072 cubed is 2^51, which
    // a double holds exactly but an int cannot. The step of 7 gives 37450 points, negative and
    // positive.
    for (int k = -(1 << 17); k <= (1 << 17); k += 7) xs.push_back(static_cast<double>(k) * k * k);
    const int n = static_cast<int>(xs.size());
    CompiledExpr* tree = Compile(L"cbrt(x)");
    // The same tree and points go through both evaluation entries, which must agree with the exact
    // root and so with each other.
    const std::vector<EvalResult> walk = EvaluateAtTree(xs.data(), n, tree);
    const std::vector<EvalResult> block = EvaluateAt(xs.data(), n, tree);
    int wrong = 0;
    // Stops after five wrong roots, so that a broken cbrt does not flood the log with thousands of
    // failures.
    for (int i = 0; i < n && wrong < 5; ++i) {
        // Rebuilds the root from the index, so it must follow the start and step of the loop that
        // filled xs: index 1 is -131072 + 7 = -131065.
        const double k = -(1 << 17) + 7.0 * i;
        // The comma joins the count and the report into one statement, which is why the branch
        // needs no braces.
        if (walk[i].value != k || block[i].value != k)
            ++wrong, ADD_FAILURE()
                         << "cbrt(" << xs[i] << "): " << walk[i].value << ", " << block[i].value;
    }
    ReleaseExpression(tree);
}

TEST(ExprEval, SquareIsTheProduct) {
    const double x = 2.759;
    // The exponent is 2 in three forms: written as a number, computed from constants, and computed
    // from x, where it is known only during evaluation (2.759 - 0.759).
    for (const wchar_t* text : {L"x^2", L"x^(1+1)", L"x^(x-0.759)"}) {
        CompiledExpr* tree = Compile(text);
        const std::string name(text, text + wcslen(text));
        EXPECT_EQ(EvaluateAtTree(&x, 1, tree)[0].value, x * x) << name;
        EXPECT_EQ(EvaluateAt(&x, 1, tree)[0].value, x * x) << name;
        ReleaseExpression(tree);
    }
    // A negative base gives the same product, as the signs cancel. The exponent 3 below has no
    // such special rule and must match std::pow.
    EXPECT_EQ(EvalAtX(L"(0-x)^2", x).value, x * x);
    EXPECT_EQ(EvalAtX(L"x^3", x).value, std::pow(x, 3.0));
}

// In implicit mode x takes entry 0 and y entry 1, even though y comes first in this text.
// EvaluateXY passes its arguments in that order: x = 3, y = 2 gives 2^2 - 3 = 1.
TEST(ExprEval, ImplicitBindsXThenY) {
    CompiledExpr* tree = Compile(L"y^2-x", CheckMode::Implicit);
    EXPECT_EQ(Variables().count, 2);
    EXPECT_EQ(Variables().entries[0].name, "x");
    EXPECT_EQ(Variables().entries[1].name, "y");
    EXPECT_EQ(EvaluateXY(3, 2, tree).value, 1);
    EXPECT_EQ(EvaluateXY(4, 2, tree).value, 0);
    ReleaseExpression(tree);

    // Compiling an explicit text afterwards leaves one variable in the table, so y does not linger
    // from the implicit expression.
    tree = Compile(L"x^2");
    EXPECT_EQ(Variables().count, 1);
    ReleaseExpression(tree);
}

// Operand cells of a tree's nodes.
std::set<const double*> OperandCells(const CompiledExpr* tree) {
    // A set, because several nodes may point at one cell, as when x occurs twice.
    std::set<const double*> cells;
    // Nodes that carry no operand have a null pointer here and are left out.
    for (const ExprNode& n : tree->nodes)
        if (n.operand) cells.insert(n.operand);
    return cells;
}

// Operands are pointers, and both trees point at the one cell in the variable table instead of
// holding an x each. A tree's x is therefore not private to it, which matters when several trees
// are alive at once.
TEST(ExprEval, TreesShareTheVariableCell) {
    CompiledExpr* a = Compile(L"x+1");
    CompiledExpr* b = Compile(L"x*2");
    const double* x = &Variables().entries[0].value;
    EXPECT_TRUE(OperandCells(a).count(x));
    EXPECT_TRUE(OperandCells(b).count(x));
    const double at = 3;
    // The trees are evaluated in turn at the same point, 3+1 = 4 and 3*2 = 6, to show that sharing
    // the cell does not mix their results.
    EXPECT_EQ(EvaluateAt(&at, 1, a)[0].value, 4);
    EXPECT_EQ(EvaluateAt(&at, 1, b)[0].value, 6);
    ReleaseExpression(a);
    ReleaseExpression(b);
}

// Pins the node layout that evaluation walks: sub goes down one priority level, next goes along
// the chain of that level.
TEST(ExprCompile, BuildsOneChainPerLevel) {
    CompiledExpr* tree = Compile(L"x-2");
    const double* x = &Variables().entries[0].value;
    const ExprNode* root = ExpressionRoot(tree);
    // The pointer checks are fatal because the following lines dereference what they test.
    ASSERT_NE(root->next, nullptr);
    const ExprNode* level1 = root->next->sub;
    ASSERT_NE(level1, nullptr);
    const ExprNode* minus = level1->sub;
    ASSERT_NE(minus, nullptr);
    EXPECT_EQ(minus->level, 2);
    // A node holds an operand together with the operator that follows it, so x and the minus (op
    // 2) share a node and the constant 2 sits in the next one.
    EXPECT_EQ(minus->op, 2);
    EXPECT_EQ(minus->operand, x);
    ASSERT_NE(minus->next, nullptr);
    EXPECT_EQ(*minus->next->operand, 2);
    ReleaseExpression(tree);

    tree = Compile(L"sin(x)");
    const ExprNode* holder = ExpressionRoot(tree)->next;
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->sub, nullptr);
    // A function comes before its operand: the node for sin (op 6) stands first and its argument x
    // follows through next. The chain hangs directly under the holder, one sub less than for the
    // subtraction above.
    EXPECT_EQ(holder->sub->op, 6);
    ASSERT_NE(holder->sub->next, nullptr);
    EXPECT_EQ(holder->sub->next->operand, &Variables().entries[0].value);
    ReleaseExpression(tree);
}

std::wstring Repeat(const std::wstring& s, size_t n) {
    std::wstring out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Text that never passed the checker still compiles and evaluates without harm.
TEST(ExprCompile, UncheckedTextIsHarmless) {
    // The rows cover empty and unbalanced text, nesting up to 100000 deep, long flat chains, too
    // few and too many arguments, unknown names and characters outside ASCII. Depth matters
    // because one stack frame per bracket could exhaust the stack. The row with embedded zero
    // characters passes its length of 5, as the constructor would otherwise stop at the first
    // zero.
    const std::wstring texts[] = {
        L"",
        L")))",
        L"(((",
        Repeat(L"(", 100000),
        Repeat(L"(", 100000) + L"x" + Repeat(L")", 100000),
        Repeat(L"sin(", 50000) + L"x",
        Repeat(L"2^(", 100000) + L"x",
        Repeat(L"J(1,", 100000),
        L"x" + Repeat(L"+x", 50000),
        L"x" + Repeat(L"^x", 50000),
        L"1,2,3,4,5,6,7,8,9,10,11,12,13",
        L"J(1)+Hyper(x)+Cheb(1,2,3,4,5,6,7,8,9,10,11,12)",
        L"foo(1)+bar",
        L"a+b+c+d+e+f+g+h+i+j+k+l+m+n+o+p+q+r+s+t",
        L"2x+1e5+\u00e9\u4e2d\x01\x7f",
        std::wstring(L"x\0+(\0", 5),
        L"+-*/^,(),.",
        Repeat(L"9", 500) + L"." + Repeat(L"9", 500),
    };
    for (const std::wstring& text : texts) {
        // Calls the compiler directly, since the Compile helper would normalise the text and
        // report it as rejected.
        CompiledExpr* tree = CompileExpression(text);
        ASSERT_NE(tree, nullptr);
        const double xs[] = {0, 1};
        const std::vector<EvalResult> r = EvaluateAt(xs, 2, tree);
        // Only the number of results is checked: malformed text has no agreed value, but each
        // point must still get its result.
        EXPECT_EQ(r.size(), 2u);
        // The result is dropped; the call only has to return for a tree that was not built from x
        // and y.
        EvaluateXY(1, 2, tree);
        ReleaseExpression(tree);
    }
}

TEST(ExprEval, HugeNumbersReadAsInfinityOrZero) {
    EXPECT_EQ(EvalAtX(Repeat(L"9", 400), 0).value, HUGE_VAL);
    EXPECT_EQ(EvalAtX(L"0." + Repeat(L"0", 400) + L"1", 0).value, 0);
    // Leading zeros add no magnitude, so the count of digits alone must not decide that a number
    // is too large.
    EXPECT_DOUBLE_EQ(EvalAtX(Repeat(L"0", 400) + L"12.5", 0).value, 12.5);
    EXPECT_EQ(EvalAtX(L"1e400", 0).value, HUGE_VAL);
    EXPECT_EQ(EvalAtX(L"1e-400", 0).value, 0);
    // The digits alone are 1e-401, which would read as 0; with the exponent 500 they make 1e99.
    // The number must be converted as a whole, not as digits first and a power of ten after. The
    // next line is the mirror case: about 1e400 times 1e-800 is 1e-400, which is 0.
    EXPECT_EQ(EvalAtX(L"0." + Repeat(L"0", 400) + L"1e500", 0).value, 1e99);
    EXPECT_EQ(EvalAtX(Repeat(L"9", 400) + L"e-800", 0).value, 0);
    // This exponent does not fit a signed 64-bit integer, so its sign must still decide the
    // result: infinity here, 0 below.
    EXPECT_EQ(EvalAtX(L"1e99999999999999999999", 0).value, HUGE_VAL);
    EXPECT_EQ(EvalAtX(L"1e-99999999999999999999", 0).value, 0);
}

struct DescribeCase {
    EvalError kind;
    std::wstring title;
    int explanationId;  // 0: empty
};

TEST(ExprEval, DescribesEveryKind) {
    // Related kinds share an explanation: 3, 4 and 17 use string 58, 12 and 13 use 67, 14 and 15
    // use 68. Numbers outside 1 to 22, including 0 and -1, fall back to "Unknown error" with no
    // explanation.
    const DescribeCase cases[] = {
        {1, L"Devide error", 57},  {2, L"Pow error", 61},
        {3, L"ln error", 58},      {4, L"lg error", 58},
        {5, L"acos error", 59},    {6, L"asin error", 60},
        {7, L"Ci error", 62},      {8, L"Chi error", 63},
        {9, L"Psi error", 64},     {10, L"Ei error", 65},
        {11, L"Beta error", 66},   {12, L"J error", 67},
        {13, L"Y error", 67},      {14, L"K error", 68},
        {15, L"I error", 68},      {16, L"Hyper error", 69},
        {17, L"log error", 58},    {18, L"Cheb error", 70},
        {19, L"Hi error", 71},     {20, L"Lag error", 72},
        {21, L"Leg error", 73},    {22, L"Outside the domain", kStrOutsideDomainExplanation},
        {0, L"Unknown error", 0},  {23, L"Unknown error", 0},
        {-1, L"Unknown error", 0},
    };
    for (const DescribeCase& c : cases) {
        const EvalErrorText text = DescribeEvalError(c.kind);
        EXPECT_EQ(text.title, c.title) << c.kind;
        EXPECT_EQ(text.explanation, c.explanationId ? LoadStr(c.explanationId) : L"") << c.kind;
        // A new title has to keep within 19 characters; the longest here, "Outside the domain",
        // has 18.
        EXPECT_LE(text.title.size(), 19u);
    }
    // Spelled out once, because the comparison with LoadStr above would also pass if both sides
    // came back empty.
    EXPECT_EQ(DescribeEvalError(1).explanation, L"Division by 0 not allowed");
}

TEST(ExprCalcFormat, ShowsWhatTheCalculatorShows) {
    // Whole numbers within the 32-bit signed range show without decimals, so 2147483647 is plain
    // and 2147483648 gets six of them. The kind decides what is an error, not the value:
    // ERROR_VALUE with kind 0 is shown as the number 1e+30. Tiny values such as 1/3000000 would
    // read 0.000000 with six decimals and use the exponent form instead.
    const struct {
        EvalResult result;
        std::wstring shown;
    } cases[] = {
        {{1024, 0}, L"1024"},
        {{0.25, 0}, L"0.250000"},
        {{-3, 0}, L"-3"},
        {{-0.0, 0}, L"0"},
        {{2147483647, 0}, L"2147483647"},
        {{-2147483648.0, 0}, L"-2147483648"},
        {{2147483648.0, 0}, L"2147483648.000000"},
        {{-3e9, 0}, L"-3000000000.000000"},
        {{ERROR_VALUE, 1}, L"Devide error"},
        {{ERROR_VALUE, -1}, L"Unknown error"},
        // Too long for the field as "%f": every digit the double has, in exponent form.
        {{ERROR_VALUE, 0}, L"1e+30"},
        {{1.0 / 3000000, 0}, L"3.3333333333333335e-07"},
        {{-2.5e-7, 0}, L"-2.5e-07"},
        {{1.0 / 3, 0}, L"0.333333"},
        {{NAN, 0}, L"nan"},
        {{HUGE_VAL, 0}, L"inf"},
        {{-HUGE_VAL, 0}, L"-inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCalculatorValue(c.result), c.shown) << c.result.value;
}

}  // namespace
