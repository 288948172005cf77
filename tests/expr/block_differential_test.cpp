// SPDX-License-Identifier: GPL-3.0-or-later
// Block evaluation against the tree walk: random expressions of the whole grammar,
// every point compared bit for bit (value and error kind), and the last raised
// message. Seeded, so a failure names an expression that reproduces it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "expr/block.h"
#include "expr/block_avx2.h"
#include "expr/block_jit.h"
#include "expr/checker.h"
#include "expr/compiled.h"
#include "expr/compiler.h"
#include "expr/elementary.h"
#include "expr/eval.h"
#include "expr/lexicon.h"

namespace {

// Constants at and around the edges of the domains, orders past the integer
// routines' limits, overflowing arguments.
const char* const kNumbers[] = {"0",      "1",  "2",   "0.5", ".5",     "3",      "1.0001",
                                "0.9999", "31", "32",  "2.5", "10",     "100",    "1000",
                                "0.001",  "7",  "1.5", "0.3", "4",      "5",      "0.25",
                                "20",     "40", "710", "1.1", "0.0001", "123.456"};

// The constants and numbers with exponents, as a textbook writes them.
const char* const kTextbookNumbers[] = {"pi", "e", "2pi", "1.5e1", "2E-3", "1e+2", "5e-1"};

struct Generator {
    std::mt19937_64 rng;
    bool implicit = false;

    // Portable: the distributions of the standard library differ between libraries.
    int Pick(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }

    std::string Atom() {
        const int r = Pick(10);
        if (r < 4) return "x";
        if (r < 6 && implicit) return "y";
        if (r == 9) return kTextbookNumbers[Pick(std::size(kTextbookNumbers))];
        return kNumbers[Pick(sizeof(kNumbers) / sizeof(kNumbers[0]))];
    }

    // A term may open with a minus where the normaliser turns it into "0-".
    std::string Argument(int depth) { return (Chance(15) ? "-" : "") + Expr(depth); }

    // Degrees, orders and parameters stay small: the routines loop once per degree,
    // and a random expression can reach any size.
    std::string Small() {
        const int r = Pick(4);
        if (r == 0) return "x";
        if (r == 1) return "-" + Atom();
        return Atom();
    }

    // The built-in's own name, or now and then another name for it.
    const char* Name(int f) {
        std::vector<const char*> names = {kFunctionNames[f]};
        for (const FunctionAlias& a : kFunctionAliases)
            if (a.index == f) names.push_back(a.name);
        return names.size() > 1 && Chance(30) ? names[1 + Pick(names.size() - 1)] : names[0];
    }

    std::string Call(int depth) {
        const int f = Pick(kFunctionCount);
        const int arity = FunctionArity(f);
        std::string text = std::string(Name(f)) + "(";
        for (int a = 0; a < arity; ++a) {
            // The last argument is the point (Beta, log: any value) except for Cheb.
            const bool free = a == arity - 1 || f == 29 || f == 35;
            text += (a ? "," : "") + (free ? Argument(depth + 1) : Small());
        }
        return text + ")";
    }

    std::string Term(int depth) {
        const int r = Pick(10);
        if (depth >= 4 || r < 4) return Atom();
        if (r < 6) return "(" + Argument(depth + 1) + ")";
        return Call(depth);
    }

    std::string Expr(int depth) {
        std::string text = Term(depth);
        const int more = depth >= 3 ? Pick(2) : Pick(4);
        for (int i = 0; i < more; ++i) text += "+-*/^"[Pick(5)] + Term(depth);
        return text;
    }
};

std::vector<double> Points(std::mt19937_64& rng, int n) {
    std::vector<double> xs = {0,   1,    -1,     0.5,     -0.5,   2,      -2,      3,       -3,
                              1.5, -2.5, 1e-300, -1e-300, 0.9999, 1.0001, -0.9999, -1.0001, 31,
                              32,  100,  -100,   710,     -745,   0.25,   4};
    std::uniform_real_distribution<double> unit(0.0, 1.0);  // values, not reproducibility
    while (static_cast<int>(xs.size()) < n) {
        const double u = unit(rng);
        xs.push_back(xs.size() % 3 ? 24 * u - 12 : std::round(16 * u - 8) / 4);
    }
    return xs;
}

bool SameBits(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Text that passes the check, normalised and compiled as the callers do; nullptr
// when the check refuses it.
CompiledExpr* CompileChecked(std::wstring text, CheckMode mode) {
    if (mode == CheckMode::Implicit)
        NormalizeImplicit(text);
    else
        NormalizeExplicit(text);
    if (CheckExpression(text, mode).code != 0) return nullptr;
    return CompileExpression(text);
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Compares one expression over all points; returns false at the first difference.
::testing::AssertionResult SameAtX(const std::string& text, const CompiledExpr* tree,
                                   const std::vector<double>& xs) {
    const int n = static_cast<int>(xs.size());
    const std::vector<EvalResult> ref = EvaluateAtTree(xs.data(), n, tree);
    const std::string refRaised = LastRaisedMessage();
    const std::vector<EvalResult> got = EvaluateAt(xs.data(), n, tree);
    for (int i = 0; i < n; ++i)
        if (!SameBits(ref[i].value, got[i].value) || ref[i].kind != got[i].kind)
            return ::testing::AssertionFailure()
                   << text << " at x=" << xs[i] << ": walk " << ref[i].value << " kind "
                   << ref[i].kind << ", block " << got[i].value << " kind " << got[i].kind;
    if (LastRaisedMessage() != refRaised)
        return ::testing::AssertionFailure()
               << text << ": raised '" << LastRaisedMessage() << "', walk '" << refRaised << "'";
    return ::testing::AssertionSuccess();
}

// The row entry, and with `points` also the single-point entry at every x.
::testing::AssertionResult SameOnRow(const std::string& text, const CompiledExpr* tree,
                                     const std::vector<double>& xs, double y, bool points) {
    const int n = static_cast<int>(xs.size());
    std::vector<EvalResult> ref(n), got(n);
    std::string refRaised;
    for (int i = 0; i < n; ++i) {
        ref[i] = EvaluateXYTree(xs[i], y, tree);
        if (!LastRaisedMessage().empty()) refRaised = LastRaisedMessage();
    }
    EvaluateXYRow(xs.data(), y, n, tree, got.data());
    const std::string rowRaised = LastRaisedMessage();
    for (int i = 0; i < n; ++i) {
        const EvalResult one = points ? EvaluateXY(xs[i], y, tree) : ref[i];
        if (!SameBits(ref[i].value, got[i].value) || ref[i].kind != got[i].kind ||
            !SameBits(ref[i].value, one.value) || ref[i].kind != one.kind)
            return ::testing::AssertionFailure()
                   << text << " at x=" << xs[i] << " y=" << y << ": walk " << ref[i].value
                   << " kind " << ref[i].kind << ", row " << got[i].value << " kind " << got[i].kind
                   << ", point " << one.value << " kind " << one.kind;
    }
    if (rowRaised != refRaised)
        return ::testing::AssertionFailure()
               << text << ": raised '" << rowRaised << "', walk '" << refRaised << "'";
    return ::testing::AssertionSuccess();
}

// Random checked expressions over points that cross a block boundary.
void RandomExplicitMatchTheWalk(int expressions) {
    Generator gen{std::mt19937_64(20261218), false};
    std::mt19937_64 pointRng(7);
    const std::vector<double> xs = Points(pointRng, 600);  // crosses a block boundary
    int compared = 0;
    for (int e = 0; e < expressions; ++e) {
        const std::string text = (gen.Chance(10) ? "-" : "") + gen.Expr(0);
        CompiledExpr* tree = CompileChecked(Wide(text), CheckMode::Explicit);
        if (!tree) continue;
        ++compared;
        EXPECT_TRUE(BlockProgramIsFlat(tree->block)) << text;
        EXPECT_TRUE(SameAtX(text, tree, xs));
        ReleaseExpression(tree);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(compared, expressions * 5 / 6);  // the generator writes checked text
}

TEST(BlockDifferential, RandomExplicitExpressionsMatchTheWalk) { RandomExplicitMatchTheWalk(3000); }

// Where the CPU has AVX2 the chains and small powers run on it; the two-lane
// kernels that other CPUs run must give the same bits.
TEST(BlockDifferential, TwoLaneKernelsMatchTheWalk) {
    block_avx2::AllowForTests(false);
    RandomExplicitMatchTheWalk(1500);
    std::mt19937_64 pointRng(3);
    const std::vector<double> xs = Points(pointRng, 600);
    for (const char* text : {"x^3-x^4/7", "(2*x+1)/(x*x-3)", "((3*x-2)*x+1)*x-4"}) {
        CompiledExpr* tree = CompileChecked(Wide(text), CheckMode::Explicit);
        EXPECT_TRUE(SameAtX(text, tree, xs));
        ReleaseExpression(tree);
    }
    block_avx2::AllowForTests(true);
}

TEST(BlockDifferential, RandomImplicitExpressionsMatchTheWalk) {
    Generator gen{std::mt19937_64(640480), true};
    std::mt19937_64 pointRng(11);
    const std::vector<double> xs = Points(pointRng, 540);
    std::vector<double> between = Points(pointRng, 541);
    const double ys[] = {0, -1, 0.5, 2, 2.75, -7.25};
    int compared = 0;
    for (int e = 0; e < 800; ++e) {
        const std::string text = gen.Expr(0);
        CompiledExpr* tree = CompileChecked(Wide(text), CheckMode::Implicit);
        if (!tree) continue;
        ++compared;
        // Rows as the scan runs them: two sets of abscissas in turn, row after row.
        for (double y : ys) {
            EXPECT_TRUE(SameOnRow(text, tree, xs, y, false));
            EXPECT_TRUE(SameOnRow(text, tree, between, y, false));
        }
        for (double y : ys) EXPECT_TRUE(SameOnRow(text, tree, xs, y, true));
        ReleaseExpression(tree);
        if (HasFailure()) break;
    }
    EXPECT_GT(compared, 600);
}

// Cases the generator meets only by luck: nested calls through the argument stack,
// errors raised by the special routines, checks that compute anyway, built-ins
// built from other entries, repeated operators and chains of divisions.
TEST(BlockDifferential, NestedCallsAndRaisedErrorsMatchTheWalk) {
    const char* const texts[] = {"J(1,J(0,x))",
                                 "Hyper(1,2,J(0,x),x/20)",
                                 "Hyper(x,J(1,x),Beta(x,2),0.5)",
                                 "K(40,x)",
                                 "K(x,40)*J(x,Y(3,x))",
                                 "log(x,Cheb(1,3,x/10))",
                                 "Cheb(x,2,0.5)+Hi(x,x)",
                                 "Lag(0-x,x)*Leg(x,x)",
                                 "Li(x)+Psi(x)+Ci(x)+Chi(x)+Ei(x)",
                                 "Gamma(x)/Gamma(0-x)",
                                 "I(x,x)-K(2.5,x)",
                                 "Y(0.5,x)+Y(x,0-x)",
                                 "(0-8)^(1/x)+x^x",
                                 "ln(x)+lg(0-x)",
                                 "acos(x)*asin(x/2)",
                                 "1/(x-x)",
                                 "Beta(1,x)^Beta(x,1)",
                                 "Hi(x*10,2)+Lag(x*10,2)",
                                 "(x^2-1)/(x^2+1)+ln(x-1)*ln(x-1)",
                                 "acos(x/4)-acos(x/4)+x/0*(x/0)",
                                 "((3*x-2)*x+1)/x/(x-2)",
                                 "2/x-3/(x*x-4)+x/2/0.5-(1/(x+1))*2",
                                 "sin(x)*cos(x)+cos(x/2)-sin(x/2)",
                                 "sin(x)+ln(x)*cos(x)+acos(x)*sin(x)",
                                 "exp(x/4)*ln(x)+erf(x-1)/(x-3)",
                                 "exp(sin(x))/(1+x*x)-x^2/(x^2-4)",
                                 "x^(x-x+2)+(0-x)^(1+1)+2^x",
                                 "sqrt(x)+cbrt(x)*cot(x)-ctg(x-x)",
                                 "sqrt(0-x)/cbrt(x-1)+cot(pi*x)",
                                 "sqrt(2)*cbrt(0-27)+cot(pi/4)+ctg(0)*x",
                                 "tan(x)*arctan(x)+sinh(x)/cosh(x)-tanh(x)+log10(x)"};
    // One chain of more links than a pass takes, dividing by x now and then.
    std::string chain = "x";
    for (int k = 1; k <= 40; ++k)
        chain = "(" + chain + "+" + std::to_string(k % 7) + (k % 6 ? ")*x" : ")/x");
    std::vector<std::string> all(std::begin(texts), std::end(texts));
    all.push_back(chain);
    std::mt19937_64 pointRng(3);
    std::vector<double> xs = Points(pointRng, 1100);  // three blocks
    for (const std::string& text : all) {
        CompiledExpr* tree = CompileChecked(Wide(text), CheckMode::Explicit);
        ASSERT_NE(tree, nullptr) << text;
        EXPECT_TRUE(SameAtX(text, tree, xs));
        EXPECT_TRUE(SameOnRow(text, tree, xs, 0, true));
        ReleaseExpression(tree);
    }
}

// Programs of arithmetic and small powers run as machine code where the CPU allows:
// every point bit for bit, rows whose length is no whole number of turns of the code,
// rows too short to compile, values that need more registers than there are, y and
// the constants read afresh at every row.
TEST(BlockDifferential, CompiledArithmeticMatchesTheWalk) {
    // Every factor's chain runs before the product's, which runs where its last
    // operator stands: sixteen values at once.
    std::string wide = "x";
    for (int k = 2; k <= 17; ++k) wide = "(" + wide + ")*(x*" + std::to_string(k) + "+1)";
    // In four lanes, and in eight (which also divide and have twice the registers).
    const struct {
        std::string text;
        bool compiled, compiled8;
    } cases[] = {
        {"((3*x-2)*x+1)*x-4", true, true},
        {"x*x*x*x-x*x+2.5*x", true, true},
        {"x/4-(x+2)*(x-2)/0.5+(1-x)*(2-x)*(3-x)", true, true},
        {"2*pi-x*e", true, true},
        {"x^3-x^4/7+x^2", true, true},  // 1e-300 among the points: the passes again
        {"(x*y+1)^3-(x-y)^4*x", true, true},
        {"x*y-y*y/3+(y-x)*(x+1)", true, true},     // y*y/3 once a row, before
        {"x+y/(y-y)", true, true},                 // ... and failing every point
        {"(x+y)*(x-y)-(2-y)/(x-3)", false, true},  // divides by a value that may be zero
        {wide, false, true},
    };
    std::mt19937_64 pointRng(5);
    const std::vector<double> all = Points(pointRng, 600);
    for (const auto& c : cases) {
        CompiledExpr* tree = CompileChecked(Wide(c.text), CheckMode::Implicit);
        ASSERT_NE(tree, nullptr) << c.text;
        for (int n : {600, 541, 70, 63}) {
            const std::vector<double> xs(all.begin(), all.begin() + n);
            for (double y : {0.0, -1.5, 7.25}) EXPECT_TRUE(SameOnRow(c.text, tree, xs, y, false));
        }
        EXPECT_EQ(BlockProgramIsCompiled(tree->block),
                  block_jit::Lanes() == 8 ? c.compiled8 : c.compiled && block_jit::Available())
            << c.text;
        ReleaseExpression(tree);
    }
}

// A row is its values alone until some point fails: the kinds are written only
// then, every one of them, the points before the failing block too, and a row used
// again forgets the failure of the last call.
TEST(BlockDifferential, RowsWriteKindsOnlyWhereSomePointFails) {
    std::mt19937_64 pointRng(9);
    std::vector<double> xs = Points(pointRng, 1200);  // three blocks
    xs[1100] = 3;                                     // the last block divides by 0
    const int n = static_cast<int>(xs.size());
    for (const char* text : {"1/(x-3)+x*x", "ln(x-2.9)*x", "(x-2)*(x+2)", "sin(x)*x^3"}) {
        CompiledExpr* tree = CompileChecked(Wide(text), CheckMode::Explicit);
        ASSERT_NE(tree, nullptr) << text;
        const std::vector<EvalResult> walk = EvaluateAtTree(xs.data(), n, tree);
        bool fails = false;
        for (const EvalResult& r : walk) fails = fails || r.kind != 0;
        EvalRow row;
        row.kinds.assign(n, 77);  // left alone where nothing fails
        row.failed = true;
        EvaluateAtRow(xs.data(), n, tree, row);
        ASSERT_EQ(row.values.size(), static_cast<size_t>(n));
        EXPECT_EQ(row.failed, fails) << text;
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(SameBits(row.values[i], walk[i].value)) << text << " at " << xs[i];
            EXPECT_EQ(row.Kind(i), walk[i].kind) << text << " at " << xs[i];
            if (!fails) {
                EXPECT_EQ(row.kinds[i], 77) << text;
            }
        }
        EvaluateXYRow(xs.data(), 0, n, tree, row);
        EXPECT_EQ(row.failed, fails) << text;
        for (int i = 0; i < n; ++i) EXPECT_EQ(row.Kind(i), walk[i].kind) << text << " at " << xs[i];
        ReleaseExpression(tree);
    }
}

// One path serves the process, and its kernels follow it: none of the wider units
// below AVX2, machine code only where the path has it.
TEST(BlockDifferential, KernelsFollowThePath) {
    const elem::Path path = elem::ActivePath();
    EXPECT_EQ(block_avx2::Available(), path >= elem::Path::kAvx2);
    EXPECT_EQ(block_jit::Lanes(), !block_jit::Available()       ? 0
                                  : path == elem::Path::kAvx512 ? 8
                                                                : 4);
    if (path < elem::Path::kAvx2) {
        EXPECT_FALSE(block_jit::Available());
    }
    CompiledExpr* tree = CompileChecked(L"x*x-3*x+1", CheckMode::Explicit);
    std::mt19937_64 pointRng(5);
    const std::vector<double> xs = Points(pointRng, 600);
    EXPECT_TRUE(SameAtX("x*x-3*x+1", tree, xs));
    EXPECT_EQ(BlockProgramIsCompiled(tree->block), block_jit::Available());
    ReleaseExpression(tree);
}

// In eight lanes whole programs run as machine code: divisions whose zero divisors
// fail their points inside the loop, at the first point of a row, inside a turn, at
// its last point or everywhere; powers by constant integers; the elementary
// functions with their domains. Every point bit for bit, and the kinds.
TEST(BlockDifferential, CompiledWholeProgramsMatchTheWalk) {
    const struct {
        const char* text;
        bool compiled8;
    } cases[] = {
        {"1/x", true},
        {"(2*x+1)/(x*x-3)+x/(x-3)", true},
        {"x/(x-x)", true},
        {"(x^2-1)/(x^2+1)", true},
        {"x^3+x^4-x^5/(x-1)+x^6", true},
        {"sin(x)*cos(x)", true},
        {"sin(cos(sin(x)))", true},
        {"exp(0-x*x/2)", true},
        {"ln(x)", true},
        {"exp(x/4)*ln(x)", true},
        {"x*sin(x)+ln(abs(x)+1)", true},
        {"exp(sin(x))/(1+x*x)", true},
        {"lg(x-1)*acos(x/4)+asin(x/2)", true},
        {"sqrt(x)+cot(x)-tg(x)*arctan(x)", true},
        {"int(x)+frac(x)*sh(x/8)/ch(x/8)-th(x)", true},
        {"ln(x)/(x-1)+ln(0-x)", true},  // the first failure wins
        {"cbrt(x)+sin(x)", false},
        {"J(1,x)+x", false},
    };
    std::mt19937_64 pointRng(13);
    std::vector<double> all = Points(pointRng, 640);
    for (int at : {0, 13, 299, 599}) all[at] = at % 2 ? 3 : 1;  // zero divisors
    for (const auto& c : cases) {
        CompiledExpr* tree = CompileChecked(Wide(c.text), CheckMode::Explicit);
        ASSERT_NE(tree, nullptr) << c.text;
        // Whole turns of the code (records straight from it) and rows with a rest.
        for (int n : {640, 600, 541, 70, 64}) {
            std::vector<double> xs(all.begin(), all.begin() + n);
            xs.back() = 0;
            EXPECT_TRUE(SameAtX(c.text, tree, xs));
            EXPECT_TRUE(SameOnRow(c.text, tree, xs, 0, false));
        }
        // Every point failing.
        const std::vector<double> zeros(96, 0.0);
        EXPECT_TRUE(SameAtX(c.text, tree, zeros));
        EXPECT_EQ(BlockProgramIsCompiled(tree->block), c.compiled8 && block_jit::Lanes() == 8)
            << c.text;
        ReleaseExpression(tree);
    }
}

// A division by a constant power of two runs as the product by its reciprocal: the
// same bits at the edges of the range (overflow, subnormal results, signed zeros,
// infinities, NaN), and other divisors keep the division.
TEST(BlockDifferential, DivisionsByPowersOfTwoMatchTheWalk) {
    const char* const cases[] = {
        "x/2",
        "0-x*x/2",
        "x/0.5",
        "x/(0-4)",
        "(x+1)/1024*x/0.25",
        "x/3",
        "x/0.1",
        "x/2.2250738585072014e-308",
        "x/4.49423283715579e307",
        "exp(x/4)/8",
    };
    std::mt19937_64 pointRng(17);
    std::vector<double> xs = Points(pointRng, 640);
    const double edges[] = {4.9e-324, -4.9e-324, 2.2250738585072014e-308,
                            1e308,    -1.7e308,  -0.0,
                            0.0,      INFINITY,  -INFINITY,
                            NAN,      0x1p-1073, 0x1.8p-1022};
    for (size_t i = 0; i < std::size(edges); ++i) xs[3 * i + 1] = edges[i];
    for (const char* text : cases) {
        CompiledExpr* tree = CompileChecked(Wide(text), CheckMode::Implicit);
        ASSERT_NE(tree, nullptr) << text;
        for (int n : {640, 64, 37}) {
            const std::vector<double> part(xs.begin(), xs.begin() + n);
            EXPECT_TRUE(SameAtX(text, tree, part));
            EXPECT_TRUE(SameOnRow(text, tree, part, 0, false));
        }
        ReleaseExpression(tree);
    }
}

// Rows take the storage of the rows that went before on their thread, unwritten:
// no value or failure of an earlier row shows through, a row that grows keeps its
// values, and copies are rows of their own.
TEST(BlockDifferential, RowsOnReusedStorageShowOnlyTheirOwnResults) {
    std::mt19937_64 pointRng(21);
    std::vector<double> xs = Points(pointRng, 1280);
    xs[700] = 3;
    const int n = static_cast<int>(xs.size());
    CompiledExpr* failing = CompileChecked(L"1/(x-3)", CheckMode::Explicit);
    CompiledExpr* plain = CompileChecked(L"x*x+1", CheckMode::Explicit);
    ASSERT_NE(failing, nullptr);
    ASSERT_NE(plain, nullptr);
    const std::vector<EvalResult> walk = EvaluateAtTree(xs.data(), n, plain);
    for (int round = 0; round < 3; ++round) {
        {
            EvalRow before;
            EvaluateAtRow(xs.data(), n, failing, before);
            ASSERT_TRUE(before.failed);
        }
        EvalRow row;
        EvaluateAtRow(xs.data(), n, plain, row);
        ASSERT_EQ(row.values.size(), static_cast<size_t>(n));
        EXPECT_FALSE(row.failed);
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(SameBits(row.values[i], walk[i].value)) << "at " << xs[i];
            EXPECT_EQ(row.Kind(i), 0) << "at " << xs[i];
        }
        // Shorter, then longer than any row before: the first points stay.
        EvaluateAtRow(xs.data(), 100, plain, row);
        ASSERT_EQ(row.values.size(), 100u);
        row.values.resize(3000);
        for (int i = 0; i < 100; ++i) EXPECT_TRUE(SameBits(row.values[i], walk[i].value));
        EvalRow copy = row;
        EvaluateAtRow(xs.data(), n, failing, row);
        EXPECT_TRUE(row.failed);
        EXPECT_FALSE(copy.failed);
        ASSERT_EQ(copy.values.size(), 3000u);
        for (int i = 0; i < 100; ++i) EXPECT_TRUE(SameBits(copy.values[i], walk[i].value));
        EvalRow moved = std::move(copy);
        EXPECT_TRUE(copy.values.empty());
        EXPECT_EQ(moved.values.size(), 3000u);
    }
    ReleaseExpression(failing);
    ReleaseExpression(plain);
}

// The last raised message is that of the latest point that raised, whichever
// instruction raised it; no raise leaves it empty.
TEST(BlockDifferential, LastRaisedMessageFollowsThePoints) {
    CompiledExpr* tree = CompileChecked(L"K(x,1)", CheckMode::Explicit);
    ASSERT_NE(tree, nullptr);
    const double xs[] = {200, 2, 1};
    EvaluateAt(xs, 3, tree);
    EXPECT_FALSE(LastRaisedMessage().empty());
    const std::string raised = LastRaisedMessage();
    EvaluateAtTree(xs, 3, tree);
    EXPECT_EQ(LastRaisedMessage(), raised);
    EvaluateAt(xs + 1, 2, tree);
    EXPECT_TRUE(LastRaisedMessage().empty());
    ReleaseExpression(tree);
}

// Trees of unchecked text that the block form cannot reproduce keep the walk: one
// deeper than the walk goes, and a call reading stack positions no comma wrote.
TEST(BlockDifferential, UnlowerableTreesKeepTheWalk) {
    std::wstring deep = L"x";
    for (int i = 0; i < 12000; ++i) deep += L"+x";
    const double xs[] = {1, 2};
    for (const std::wstring& text : {deep, std::wstring(L"J(x)")}) {
        CompiledExpr* tree = CompileExpression(text);
        EXPECT_FALSE(BlockProgramIsFlat(tree->block));
        const std::vector<EvalResult> ref = EvaluateAtTree(xs, 2, tree);
        const std::vector<EvalResult> got = EvaluateAt(xs, 2, tree);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(SameBits(ref[i].value, got[i].value));
            EXPECT_EQ(ref[i].kind, got[i].kind);
        }
        ReleaseExpression(tree);
    }
}

}  // namespace
