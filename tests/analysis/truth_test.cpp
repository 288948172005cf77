// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis of typed expressions as the program draws and evaluates them (the
// checker, the compiler, the Cartesian sampling), against closed forms and the
// figures of truth.py: poles beside roots, roots that accumulate, flat extrema and
// integrals with singular ends, with the texts the report shows for them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/report.h"
#include "expr/checker.h"
#include "expr/compiler.h"
#include "expr/eval.h"
#include "graph/sampling.h"
#include "graph/viewport.h"

namespace {

constexpr double PI = std::numbers::pi;
constexpr double Inf = std::numeric_limits<double>::infinity();

struct View {
    double Xmin, Xmax, Ymin = -10, Ymax = 10;
    int width = 240, height = 268;
};

// One analysis of `text` on `view`, with its report's texts.
struct Analyzed {
    AnalysisResultRec r;
    std::wstring general, roots, maxima, minima;
    CompiledExpr* tree = nullptr;

    double At(double x) const {
        const std::vector<EvalResult> v = EvaluateAt(&x, 1, tree);
        return v[0].kind != 0 ? ERROR_VALUE : v[0].value;
    }
};

class TruthFixture : public ::testing::Test {
protected:
    ~TruthFixture() override {
        for (CompiledExpr* t : trees_) ReleaseExpression(t);
    }

    Analyzed Analyze(const wchar_t* typed, const View& v) {
        std::wstring text = typed;
        NormalizeExplicit(text);
        EXPECT_GE(CheckExpression(text, CheckMode::Explicit).code, 0) << "rejected";
        Analyzed a;
        a.tree = CompileExpression(text);
        trees_.push_back(a.tree);
        ViewWindow view{};
        view.Xmin = v.Xmin;
        view.Xmax = v.Xmax;
        view.Ymin = v.Ymin;
        view.Ymax = v.Ymax;
        ComputeViewScale(view, v.width, v.height);
        const CurveSamples c = SampleCartesian(a.tree, view, {v.width, v.height});
        const CompiledExpr* tree = a.tree;
        const CurveValues values = [tree](const double* xs, int n, double* ys) {
            const std::vector<EvalResult> r = EvaluateAt(xs, n, tree);
            for (int k = 0; k < n; ++k) ys[k] = r[k].kind != 0 ? ERROR_VALUE : r[k].value;
        };
        AnalyzeFunction(c.samples.data(), static_cast<int>(c.samples.size()), v.Xmin, v.Xmax,
                        values, a.r);
        FunctionSlot slot;
        slot.type = Cartesian;
        slot.text = typed;
        a.general = ReportGeneralText(a.r, slot);
        a.roots = ReportRootsText(a.r, slot);
        a.maxima = ReportMaximumsText(a.r, slot);
        a.minima = ReportMinimumsText(a.r, slot);
        return a;
    }

private:
    std::vector<CompiledExpr*> trees_;
};

bool Has(const std::wstring& text, const std::wstring& part) {
    return text.find(part) != std::wstring::npos;
}

// What becomes of the integral.
enum class Integral { Value, Diverges, OutOfBudget };

// Truth known in closed form or from truth.py.
struct Case {
    const char* name;
    const wchar_t* text;
    View view;
    std::vector<double> roots;
    std::vector<double> poles;
    double greatest;  // +Inf: unbounded above
    Integral integral;
    double value;  // the integral's value; for Diverges where it diverges
};

// clang-format off
const Case kCases[] = {
    // The root 1.001 lies between the pole and the sample after it, both samples
    // around the pole negative.
    {"RootBesidePole", L"1/(x-1)-1000", {0, 2}, {1.001}, {1}, Inf, Integral::Diverges, 1},
    {"RootBesidePoleWide", L"1/(x-1)-1000", {0, 2, -10, 10, 480, 600}, {1.001}, {1}, Inf,
     Integral::Diverges, 1},
    {"RootBeforePole", L"1/(x-1)+1000", {0, 2}, {0.999}, {1}, Inf, Integral::Diverges, 1},
    // Equal samples either side of an even pole: a pole, not the finite "maximum"
    // of the samples (57121 at 240 columns, 229441 at 480).
    {"DoublePole", L"1/(x-1)^2", {0, 2}, {}, {1}, Inf, Integral::Diverges, 1},
    {"DoublePoleWide", L"1/(x-1)^2", {0, 2, -10, 10, 480, 600}, {}, {1}, Inf,
     Integral::Diverges, 1},
    {"InverseSquareRoot", L"1/x^0.5", {0, 1}, {}, {}, Inf, Integral::Value, 2},
    {"Logarithm", L"ln(x)", {0, 2}, {1}, {}, std::log(2.0), Integral::Value,
     -0.61370563888010938},
    {"LogarithmPlusSquareRoot", L"ln(x)+sqrt(x)", {0, 1}, {0.49486641451653067}, {}, 1,
     Integral::Value, -1.0 / 3},
    {"PowerMinusNineTenths", L"x^(0-0.9)", {0, 1}, {}, {}, Inf, Integral::Value, 10},
    {"SquareRootPoleInside", L"1/sqrt(abs(x-0.3))", {-1, 1}, {}, {0.3}, Inf, Integral::Value,
     3.9536709032664271},
    {"ReciprocalAcrossZero", L"1/x", {-1, 1}, {}, {0}, Inf, Integral::Diverges, 0},
    {"TangentAtItsPole", L"tan(x)", {0, 3}, {0}, {PI / 2}, Inf, Integral::Diverges, 1.570796},
    {"InverseSquare", L"1/x^2", {0, 1}, {}, {}, Inf, Integral::Diverges, 0},
    // Defined and bounded, but ever faster: the quadrature runs out of evaluations.
    {"FasterAndFaster", L"cos(exp(x))", {0, 16, -2, 2}, {}, {}, 1, Integral::OutOfBudget, 0},
};
// clang-format on

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AnalysisOfExpressions : public TruthFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(AnalysisOfExpressions, MatchTheTruth) {
    const Case& c = GetParam();
    const Analyzed a = Analyze(c.text, c.view);
    const AnalysisResultRec& r = a.r;
    if (c.name != std::string("FasterAndFaster")) {
        ASSERT_EQ(r.rootCount, static_cast<int>(c.roots.size()));
        for (size_t k = 0; k < c.roots.size(); ++k)
            EXPECT_NEAR(r.roots[k], c.roots[k], 1e-12) << "root " << k;
    }
    ASSERT_EQ(r.poles.size(), c.poles.size());
    for (size_t k = 0; k < c.poles.size(); ++k) EXPECT_NEAR(r.poles[k], c.poles[k], 1e-12);
    if (std::isinf(c.greatest)) {
        EXPECT_TRUE(r.maxUnbounded);
        EXPECT_EQ(r.maximumCount, 0);
    } else {
        EXPECT_NEAR(r.maxValue, c.greatest, 1e-12);
    }
    switch (c.integral) {
        case Integral::Value: {
            ASSERT_FALSE(r.integralUndefined);
            EXPECT_NEAR(r.integral, c.value, 1e-7 * (1 + std::fabs(c.value)));
            // The estimate bounds the error and is no loose guess.
            EXPECT_LE(std::fabs(r.integral - c.value), r.integralError);
            EXPECT_LT(r.integralError, 1e-7);
            EXPECT_TRUE(Has(a.general, L"The estimated error of the integral is"));
            EXPECT_TRUE(Has(a.general, L"The integral is improper at x="));
            EXPECT_FALSE(Has(a.general, L"nan"));
            break;
        }
        case Integral::Diverges: {
            EXPECT_TRUE(r.integralUndefined);
            const std::wstring why = L"The integral diverges: " + std::wstring(c.text) +
                                     L" is not integrable near x=" +
                                     std::to_wstring(c.value).substr(0, 8) + L".";
            EXPECT_TRUE(Has(a.general, why)) << "no reason: " << why.size();
            EXPECT_FALSE(Has(a.general, L"could not be computed"));
            break;
        }
        case Integral::OutOfBudget:
            EXPECT_TRUE(r.integralUndefined);
            EXPECT_TRUE(Has(a.general, L"The integral could not be computed within the"));
            EXPECT_FALSE(Has(a.general, L"diverges"));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AnalysisOfExpressions, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "  x=C±U  y=..." or "  x=C  y=..." of an extremum line: C and U (0 when sure).
struct Shown {
    double x, within;
};

std::vector<Shown> ExtremumPositions(const std::wstring& page) {
    std::vector<Shown> out;
    const std::wregex line(L"  x=(-?[0-9.]+)(\u00B1([0-9.]+))?  y=");
    for (auto it = std::wsregex_iterator(page.begin(), page.end(), line);
         it != std::wsregex_iterator(); ++it) {
        const std::wsmatch& m = *it;
        out.push_back({std::stod(m[1].str()), m[3].matched ? std::stod(m[3].str()) : 0});
    }
    return out;
}

// (x-0.3)^6+1 is 1 to the last bit on 0.3 +- 0.0022 (truth.py): the minimum's x is
// shown with the digits that flat allows and the true 0.3 within what it shows.
TEST_F(TruthFixture, FlatMinimumShowsOnlyItsSureDigits) {
    for (int width : {240, 300, 480}) {
        const Analyzed a = Analyze(L"(x-0.3)^6+1", {0, 1, 0, 3, width, 320});
        ASSERT_EQ(a.r.minimumCount, 1) << width;
        const std::vector<Shown> shown = ExtremumPositions(a.minima);
        ASSERT_EQ(shown.size(), 1u) << width;
        EXPECT_GE(shown[0].within, 0.0021923086881042441) << width;
        EXPECT_LE(shown[0].within, 0.01) << width;
        EXPECT_LE(std::fabs(shown[0].x - 0.3), shown[0].within) << width;
        EXPECT_NEAR(a.r.minima[0].y, 1, 1e-15);
    }
    // A sharp extremum keeps every digit: sin on the Trig view.
    const Analyzed s = Analyze(L"sin(x)", {-9.4245, 9.4245, -1.5, 1.5});
    for (const Shown& p : ExtremumPositions(s.maxima)) EXPECT_EQ(p.within, 0);
    EXPECT_TRUE(Has(s.maxima, L"  x=1.570796  y=1.000000\r\n"));
}

// x sin(1/x): roots 1/(k pi) without end towards 0. They are reported as an
// accumulation there, the listed roots are true ones, the extrema lie on the curve
// (so |y| <= |x|), and nothing is a tangent root.
TEST_F(TruthFixture, AccumulatingRootsAreNoCount) {
    for (int width : {240, 480}) {
        const Analyzed a = Analyze(L"x*sin(1/x)", {-0.2, 0.3, -0.3, 0.3, width, 600});
        const AnalysisResultRec& r = a.r;
        EXPECT_TRUE(Has(a.general, L"Roots accumulate near x=0.000")) << width;
        EXPECT_TRUE(Has(a.roots, L"Roots accumulate near x=0.000")) << width;
        EXPECT_TRUE(r.tangentRoots.empty()) << width;
        EXPECT_FALSE(Has(a.roots, L"tangent root")) << width;
        for (double x : r.roots) {
            const double k = std::round(1 / (PI * x));
            EXPECT_NEAR(x, 1 / (k * PI), 1e-12) << width << " root " << x;
        }
        // Only the roots the samples resolve: none closer than 0.02 to the pile.
        for (double x : r.roots) EXPECT_GT(std::fabs(x), 0.02) << width;
        for (const auto* list : {&r.maxima, &r.minima})
            for (const CurveSample& e : *list) {
                EXPECT_LE(std::fabs(e.y), std::fabs(e.x)) << width << " at " << e.x;
                EXPECT_EQ(e.y, a.At(e.x)) << width << " at " << e.x;
            }
        EXPECT_NEAR(r.minValue, -0.2172336282, 1e-9);  // at 0.2225, far from the pile
    }
}

// The same pile-up where the function has no amplitude to lose, at an end of the
// interval, and off 0; far oscillation that finer sampling resolves is none.
TEST_F(TruthFixture, AccumulationsAndFastOscillations) {
    struct Pile {
        const wchar_t* text;
        View view;
        double at;  // nan: none
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    const Pile piles[] = {
        {L"sin(1/x)", {-1, 1, -2, 2}, 0},          {L"sin(1/x)", {0, 1, -2, 2}, 0},
        {L"sin(1/(x-0.37))", {0, 1, -2, 2}, 0.37}, {L"sin(50*x)", {-10, 10, -2, 2}, none},
        {L"cos(exp(x))", {0, 16, -2, 2}, none},
    };
    for (const Pile& p : piles) {
        const Analyzed a = Analyze(p.text, p.view);
        const std::vector<Shown> near = [&] {
            std::vector<Shown> out;
            const std::wregex pile(L"Roots accumulate near x=(-?[0-9.]+)±([0-9.]+)");
            std::wsmatch m;
            if (std::regex_search(a.general, m, pile))
                out.push_back({std::stod(m[1].str()), std::stod(m[2].str())});
            return out;
        }();
        if (std::isnan(p.at)) {
            EXPECT_TRUE(near.empty()) << p.view.Xmin;
            continue;
        }
        ASSERT_EQ(near.size(), 1u) << p.view.Xmin << " " << p.at;
        EXPECT_LE(std::fabs(near[0].x - p.at), near[0].within) << p.at;
        EXPECT_LE(near[0].within, 1e-3) << p.at;
    }
}

// No value anywhere: one sentence, no "y=nan" and no mean of nan.
TEST_F(TruthFixture, NoValueAnywhereIsSaidSo) {
    const Analyzed a = Analyze(L"sqrt(0-1-x^2)", {-1, 1});
    EXPECT_EQ(a.general,
              L"On the interval (-1.000000,1.000000)\r\nsqrt(0-1-x^2) has no value at any point: "
              L"it has no roots, maximums, minimums, greatest or least value, mean value or "
              L"integral there.");
    EXPECT_FALSE(Has(a.general, L"nan"));
    EXPECT_TRUE(Has(a.roots, L"not found"));
}

}  // namespace
