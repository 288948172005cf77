// SPDX-License-Identifier: GPL-3.0-or-later
// Roots and intersections enclosed by a sign change the tree's balls prove, against
// the closed forms truth.py checks in mpmath: each enclosure holds the true root and
// the report shows only the digits it proves.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/report.h"
#include "expr/ball_eval.h"
#include "expr/checker.h"
#include "expr/compiler.h"
#include "expr/eval.h"
#include "graph/sampling.h"
#include "graph/viewport.h"

namespace {

constexpr double PI = std::numbers::pi;

struct Curve {
    CompiledExpr* tree = nullptr;
    CurveSamples samples;
    CurveValues values;
    CurveBounds bounds;
};

class Enclosure : public ::testing::Test {
protected:
    ~Enclosure() override {
        for (CompiledExpr* t : trees_) ReleaseExpression(t);
    }

    Curve Make(const wchar_t* typed, double xmin, double xmax) {
        std::wstring text = typed;
        NormalizeExplicit(text);
        EXPECT_GE(CheckExpression(text, CheckMode::Explicit).code, 0) << "rejected";
        Curve c;
        c.tree = CompileExpression(text);
        trees_.push_back(c.tree);
        view_ = ViewWindow{};
        view_.Xmin = xmin;
        view_.Xmax = xmax;
        view_.Ymin = -10;
        view_.Ymax = 10;
        ComputeViewScale(view_, 240, 268);
        c.samples = SampleCartesian(c.tree, view_, {240, 268});
        const CompiledExpr* tree = c.tree;
        c.values = [tree](const double* xs, int n, double* ys) {
            const std::vector<EvalResult> r = EvaluateAt(xs, n, tree);
            for (int k = 0; k < n; ++k) ys[k] = r[k].kind != 0 ? ERROR_VALUE : r[k].value;
        };
        c.bounds = [tree](double x, double* lo, double* hi) { return BoundsAt(tree, x, lo, hi); };
        return c;
    }

    AnalysisResultRec Analyze(const Curve& c) {
        AnalysisResultRec r;
        AnalyzeFunction(c.samples.samples.data(), static_cast<int>(c.samples.samples.size()),
                        view_.Xmin, view_.Xmax, c.values, r, c.bounds);
        return r;
    }

    ViewWindow view_{};

private:
    std::vector<CompiledExpr*> trees_;
};

std::wstring F(double v) {
    wchar_t b[64];
    std::swprintf(b, 64, L"%f", v);
    return b;
}

struct RootCase {
    const char* name;
    const wchar_t* text;
    double xmin, xmax;
    std::vector<double> truth;  // closed forms (truth.py)
};

TEST_F(Enclosure, RootsAreProvenToAllSixDecimals) {
    const RootCase cases[] = {
        {"square two", L"x^2-2", -3, 3, {-std::sqrt(2.0), std::sqrt(2.0)}},
        {"sine on the trig view", L"sin(x)", -9.4245, 9.4245, {-2 * PI, -PI, 0, PI, 2 * PI}},
        // Between the pole and the next sample.
        {"beside the pole", L"1/(x-1)-1000", 0, 2, {1.001}},
        // Flat to the seventh order, yet the balls decide its sign off 0.3.
        {"seventh power", L"(x-0.3)^7", 0, 1, {0.3}},
    };
    for (const RootCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Curve curve = Make(c.text, c.xmin, c.xmax);
        const AnalysisResultRec r = Analyze(curve);
        ASSERT_EQ(r.roots.size(), c.truth.size());
        ASSERT_EQ(r.rootsDx.size(), r.roots.size());
        FunctionSlot slot;
        slot.type = Cartesian;
        slot.text = c.text;
        const std::wstring text = ReportRootsText(r, slot);
        for (size_t k = 0; k < c.truth.size(); ++k) {
            // An exact zero of the tree at a double (sin 0) is its own enclosure.
            if (r.rootsDx[k] == 0) {
                double lo, hi;
                ASSERT_TRUE(BoundsAt(curve.tree, r.roots[k], &lo, &hi)) << k;
                EXPECT_TRUE(lo <= 0 && hi >= 0) << k;
            }
            EXPECT_LE(std::fabs(r.roots[k] - c.truth[k]), r.rootsDx[k] + 1e-300) << k;
            EXPECT_LT(r.rootsDx[k], 5e-7) << k;
            EXPECT_NE(text.find(F(c.truth[k])), std::wstring::npos) << k;
        }
        EXPECT_EQ(text.find(L"\u00b1"), std::wstring::npos);
    }
}

TEST_F(Enclosure, TangentRootHasNoSignChange) {
    const Curve curve = Make(L"(x-1)^2", 0, 2);
    const AnalysisResultRec r = Analyze(curve);
    ASSERT_EQ(r.tangentRoots.size(), 1u);
    EXPECT_NEAR(r.tangentRoots[0], 1, 1e-6);
    // No sign change to prove: nothing is claimed, the root found stands as it was.
    ASSERT_EQ(r.roots.size(), 1u);
    EXPECT_EQ(r.roots[0], 1);
    EXPECT_EQ(r.rootsDx[0], 0);
    EXPECT_EQ(EncloseRoot(curve.bounds, 1, 0.01).dx, 0);
}

// Bounds as wide as a double evaluation's rounding, 1e-30 about (x-0.3)^7: the sign
// is unknown within 1e-30^(1/7) = 5e-5 of the root, and so are the digits below.
TEST_F(Enclosure, IllConditionedRootShowsItsUncertainDigits) {
    const CurveBounds wide = [](double x, double* lo, double* hi) {
        const double v = std::pow(x - 0.3, 7);
        *lo = v - 1e-30;
        *hi = v + 1e-30;
        return true;
    };
    const RootEnclosure e = EncloseRoot(wide, 0.3000123, 0.004);
    EXPECT_LE(std::fabs(e.x - 0.3), e.dx);
    EXPECT_GT(e.dx, 2e-5);
    EXPECT_LT(e.dx, 5e-4);
    AnalysisResultRec r;
    r.low = 0;
    r.high = 1;
    r.roots = {e.x};
    r.rootsDx = {e.dx};
    r.rootCount = 1;
    r.maxValue = 1;
    r.minValue = -1;
    FunctionSlot slot;
    slot.type = Cartesian;
    slot.text = L"(x-0.3)^7";
    const std::wstring text = ReportRootsText(r, slot);
    EXPECT_EQ(text.find(F(e.x)), std::wstring::npos) << "unproven digits shown";
    EXPECT_NE(text.find(L"0.300"), std::wstring::npos);
    // Where nothing bounds the curve, the double stands as before.
    EXPECT_EQ(EncloseRoot({}, 0.3000123, 0.004).x, 0.3000123);
}

TEST_F(Enclosure, IntersectionsOfSineAndCosine) {
    const Curve s = Make(L"sin(x)", -6, 6);
    const Curve c = Make(L"cos(x)", -6, 6);
    AnalysisResultRec r;
    AnalyzeIntersections(s.samples.samples.data(), static_cast<int>(s.samples.samples.size()),
                         s.values, {{1, c.values, c.bounds}}, r, s.bounds);
    const std::vector<double> truth = {-7 * PI / 4, -3 * PI / 4, PI / 4, 5 * PI / 4};
    ASSERT_EQ(r.intersections.size(), truth.size());
    for (size_t k = 0; k < truth.size(); ++k) {
        EXPECT_GT(r.intersections[k].dx, 0) << k;
        EXPECT_LT(r.intersections[k].dx, 5e-7) << k;
        EXPECT_LE(std::fabs(r.intersections[k].x - truth[k]), r.intersections[k].dx) << k;
    }
}

}  // namespace
