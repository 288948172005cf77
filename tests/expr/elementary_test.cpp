// SPDX-License-Identifier: GPL-3.0-or-later
// The elementary routines against mpmath, the small powers against exact integer
// rounding (table: elementary_reference.py), and the lanes of a row against one
// value at a time.
#include "expr/elementary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "expr/checker.h"
#include "expr/compiled.h"
#include "expr/compiler.h"
#include "expr/eval.h"
#include "expr/power.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct PowerRow {
    double x;
    int n;
    double value;
};
struct FunctionRow {
    elem::Fn f;
    double x;
    double value;
};

#include "tests/expr/elementary_reference.inc"

const PowerRow kPowers[] = {KALVORA_POWERS};
const FunctionRow kFunctions[] = {KALVORA_FUNCTIONS};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

CompiledExpr* Compile(std::wstring text) {
    NormalizeExplicit(text);
    EXPECT_EQ(CheckExpression(text, CheckMode::Explicit).code, 0);
    return CompileExpression(text);
}

std::vector<const elem::Routines*> VectorSets() {
    std::vector<const elem::Routines*> sets;
    if (const elem::Routines* r = elem::Sse2Routines()) sets.push_back(r);
    if (const elem::Routines* r = elem::Avx2Routines()) sets.push_back(r);
    if (const elem::Routines* r = elem::Avx512Routines()) sets.push_back(r);
    return sets;
}

// Distance in units of the last place of the true value.
double Ulps(double got, double want) {
    if (std::isinf(want)) return got == want ? 0 : kInf;
    const double unit = want == 0 ? std::numeric_limits<double>::denorm_min()
                                  : std::nextafter(std::fabs(want), kInf) - std::fabs(want);
    return std::fabs(got - want) / unit;
}

TEST(Elementary, SmallPowersAreCorrectlyRounded) {
    CompiledExpr* trees[2] = {Compile(L"x^3"), Compile(L"x^4")};
    for (const PowerRow& r : kPowers) {
        CompiledExpr* tree = trees[r.n - 3];
        const double walk = EvaluateXYTree(r.x, 0, tree).value;
        EvalResult block;
        EvaluateXYRow(&r.x, 0, 1, tree, &block);
        for (double got : {SmallPower(r.x, r.n), ExactSmallPower(r.x, r.n), walk, block.value})
            EXPECT_TRUE(SameBits(got, r.value))
                << std::hexfloat << r.x << "^" << r.n << ": " << got << " not " << r.value;
    }
    ReleaseExpression(trees[0]);
    ReleaseExpression(trees[1]);
    // Rows long enough for the compiled code; times 1 keeps every bit.
    for (int n : {3, 4}) {
        std::vector<double> xs, want;
        while (xs.size() < 200)
            for (const PowerRow& r : kPowers)
                if (r.n == n) xs.push_back(r.x), want.push_back(r.value);
        CompiledExpr* tree = Compile(n == 3 ? L"x^3*1" : L"x^4*1");
        std::vector<EvalResult> got(xs.size());
        EvaluateXYRow(xs.data(), 0, static_cast<int>(xs.size()), tree, got.data());
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_TRUE(SameBits(got[i].value, want[i]))
                << std::hexfloat << xs[i] << "^" << n << ": " << got[i].value << " not " << want[i];
        ReleaseExpression(tree);
    }
}

// The quick double-double path agrees with the integer one wherever it claims to be
// sure, over plain, wide and arbitrary bit patterns; the rows of the block path too.
TEST(Elementary, QuickSmallPowersAgreeWithExactOnes) {
    std::mt19937_64 rng(34);
    std::vector<double> xs;
    for (int i = 0; i < 100000; ++i) {
        xs.push_back(std::ldexp(static_cast<double>(rng() >> 11), -53) * 20 - 10);
        xs.push_back(static_cast<double>(i) / 1024 - 48);
        uint64_t bits = rng();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        xs.push_back(any);
    }
    const int n = static_cast<int>(xs.size());
    for (int power : {3, 4}) {
        CompiledExpr* tree = Compile(power == 3 ? L"x^3" : L"x^4");
        std::vector<EvalResult> block(n);
        EvaluateXYRow(xs.data(), 0, n, tree, block.data());
        int differ = 0;
        for (int i = 0; i < n && differ < 5; ++i) {
            const double want = ExactSmallPower(xs[i], power);
            const double walk = EvaluateXYTree(xs[i], 0, tree).value;
            for (double got : {walk, block[i].value}) {
                if (SameBits(got, want) || (std::isnan(got) && std::isnan(want))) continue;
                ADD_FAILURE() << std::hexfloat << xs[i] << "^" << power << ": " << got << " not "
                              << want;
                ++differ;
            }
        }
        ReleaseExpression(tree);
        // The compiled code, in rows of plain and wide arguments, which it is sure of
        // nearly everywhere.
        CompiledExpr* scaled = Compile(power == 3 ? L"x^3*1" : L"x^4*1");
        std::vector<double> row;
        for (int i = 0; i < n; ++i)
            if (i % 3 != 2) row.push_back(xs[i]);
        std::vector<EvalResult> values(512);
        for (size_t at = 0; at + 512 <= row.size() && differ < 5; at += 512) {
            EvaluateXYRow(row.data() + at, 0, 512, scaled, values.data());
            for (int i = 0; i < 512 && differ < 5; ++i) {
                const double want = ExactSmallPower(row[at + i], power);
                if (SameBits(values[i].value, want)) continue;
                ADD_FAILURE() << std::hexfloat << row[at + i] << "^" << power << ": "
                              << values[i].value << " not " << want << " (compiled)";
                ++differ;
            }
        }
        ReleaseExpression(scaled);
    }
}

TEST(Elementary, VectorRoutinesAreWithinOneUnit) {
    const std::vector<const elem::Routines*> sets = VectorSets();
    if (sets.empty()) GTEST_SKIP() << "this CPU has no vector set";
    for (const elem::Routines* set : sets)
        for (const FunctionRow& r : kFunctions) {
            double got;
            set->f[r.f](&r.x, &got, 1);
            EXPECT_LE(Ulps(got, r.value), 1.0) << set->name << " f" << r.f << std::hexfloat << "("
                                               << r.x << ") = " << got << " not " << r.value;
        }
}

// Each lane is computed on its own: a row of mixed arguments, tails included, gives
// the values of one argument at a time, so the walk (one lane) and the block path
// (whole rows) give the same bits.
TEST(Elementary, RowsGiveTheValuesOfSingleArguments) {
    std::mt19937_64 rng(7);
    std::vector<double> xs;
    for (int i = 0; i < 61; ++i) {
        const double m = std::ldexp(static_cast<double>(rng() >> 11), -53) * 2 - 1;
        switch (i % 5) {
            case 0:
                xs.push_back(m * 10);
                break;
            case 1:
                xs.push_back(m * 1e18);
                break;
            case 2:
                xs.push_back(std::ldexp(m, static_cast<int>(rng() % 2000) - 1000));
                break;
            case 3:
                xs.push_back(m * 720);
                break;
            default:
                xs.push_back(i % 2 ? std::nan("") : -kInf);
        }
    }
    std::vector<const elem::Routines*> sets = VectorSets();
    sets.push_back(&elem::LibmRoutines());
    for (const elem::Routines* set : sets)
        for (int f = 0; f < elem::kFnCount; ++f) {
            std::vector<double> row(xs.size());
            set->f[f](xs.data(), row.data(), static_cast<int>(xs.size()));
            for (size_t i = 0; i < xs.size(); ++i) {
                double one;
                set->f[f](&xs[i], &one, 1);
                EXPECT_TRUE(SameBits(one, row[i]) || (std::isnan(one) && std::isnan(row[i])))
                    << set->name << " f" << f << " at " << xs[i];
            }
            std::vector<double> pw(xs.size()), ex(xs.size());
            for (size_t i = 0; i < xs.size(); ++i) ex[i] = xs[(i * 7) % xs.size()] / 100;
            set->pow(xs.data(), ex.data(), false, pw.data(), static_cast<int>(xs.size()));
            for (size_t i = 0; i < xs.size(); ++i) {
                double one;
                set->pow(&xs[i], &ex[i], true, &one, 1);
                EXPECT_TRUE(SameBits(one, pw[i]) || (std::isnan(one) && std::isnan(pw[i])))
                    << set->name << " pow at " << xs[i] << ", " << ex[i];
            }
        }
}

// The walk and the rows use the set of the process's path: the widest the CPU has,
// or the one KALVORA_SIMD names (ctest runs this file once for each).
TEST(Elementary, TheWalkUsesTheChosenSet) {
    const std::vector<const elem::Routines*> sets = VectorSets();
    const char* asked = std::getenv("KALVORA_SIMD");
    const elem::Path path = elem::PathFor(asked, elem::BestPath());
    EXPECT_EQ(elem::ActivePath(), path);
    EXPECT_STREQ(elem::ActivePathName(), elem::PathName(path));
    if (path == elem::Path::kLibm) {
        EXPECT_EQ(&elem::Chosen(), &elem::LibmRoutines());
    } else if (!sets.empty()) {
        EXPECT_EQ(&elem::Chosen(), sets[static_cast<int>(path) - 1]);
    }
    CompiledExpr* tree = Compile(L"sin(x)+ln(x)*atg(x)");
    for (double x : {0.3, 2.5, 1e10}) {
        const double want =
            elem::One(elem::kSin, x) + elem::One(elem::kLog, x) * elem::One(elem::kAtan, x);
        EXPECT_TRUE(SameBits(EvaluateXYTree(x, 0, tree).value, want)) << x;
    }
    ReleaseExpression(tree);
}

// KALVORA_SIMD names a path at most as wide as the CPU's; a wider one or a name
// it does not know leaves the widest.
TEST(Elementary, PathRequests) {
    using elem::Path;
    const struct {
        const char* request;
        Path best, want;
    } cases[] = {
        {nullptr, Path::kAvx512, Path::kAvx512}, {"avx512", Path::kAvx512, Path::kAvx512},
        {"avx2", Path::kAvx512, Path::kAvx2},    {"sse2", Path::kAvx512, Path::kSse2},
        {"libm", Path::kAvx2, Path::kLibm},      {"avx512", Path::kAvx2, Path::kAvx2},
        {"avx2", Path::kSse2, Path::kSse2},      {"AVX2", Path::kAvx512, Path::kAvx512},
        {"", Path::kAvx2, Path::kAvx2},          {"avx", Path::kAvx512, Path::kAvx512},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elem::PathFor(c.request, c.best), c.want) << (c.request ? c.request : "unset");
    EXPECT_EQ(elem::PathFor("sse2", elem::BestPath()) == Path::kSse2,
              elem::Sse2Routines() != nullptr);
}

}  // namespace
