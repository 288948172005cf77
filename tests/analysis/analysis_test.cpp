// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

#include "samples.h"

namespace {

// Checks the curve analysis against functions whose roots, extrema, poles and integrals are known
// beforehand. Analyze samples a function over a view and hands the analysis both the samples and
// the function itself, so that results can be sharper than the sample spacing. A table of cases
// feeds one parameterised test that compares the result field by field. The single tests after it
// cover what the table has no column for, such as stretches of zeros, empty input and failed
// integration, and the last two compare one curve with others.
constexpr double PI = std::numbers::pi;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double U = 1e30;  // no value

using Fn = std::function<double(double)>;

// Wraps a function of one number into the form the analysis calls, which fills ys[0] to ys[n-1]
// from xs. The function is captured by value, so the result may outlive the temporary it was made
// from.
CurveValues ValuesOf(const Fn& f) {
    return [f](const double* xs, int n, double* ys) {
        for (int k = 0; k < n; ++k) ys[k] = f(xs[k]);
    };
}

// Samples and values come from the same function, so the two cannot disagree, and the analysed
// range is the view's x range.
AnalysisResultRec Analyze(const Fn& f, const PlotView& v) {
    const auto s = PlotSamples(f, v);
    AnalysisResultRec r;
    AnalyzeFunction(s.data(), static_cast<int>(s.size()), v.Xmin, v.Xmax, ValuesOf(f), r);
    return r;
}

struct Extremum {
    double x, y;
};

// Truth known exactly: std::nullopt for an integral that is not defined; an
// infinite greatest or least value for an unbounded function.
struct Case {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    Fn f;
    PlotView view;
    // In ascending order, since the test compares by index. Tangent roots are listed here as well.
    std::vector<double> roots;
    // The roots where the curve touches zero without changing sign, like x*x at 0.
    std::vector<double> tangent;
    // Turning points only. An end of the view is not listed even when the curve is highest there.
    std::vector<Extremum> maxima;
    std::vector<Extremum> minima;
    // Taken over the whole view with its ends: x*x on -10..10 has the greatest value 100, yet no
    // maximum.
    double greatest, least;
    // From the antiderivative where there is one: x*x on -10..10 gives 2 * 1000 / 3, about 666.67.
    std::optional<double> integral;
    // A pole does not rule out an integral: log|x| has one at 0 and still integrates to a finite
    // value. Where the logarithm's domain merely ends at 0, no pole is expected.
    std::vector<double> poles;
};

double Sq(double x) { return x * x; }

// clang-format off
const Case kCases[] = {
    {"ParabolaOnSymmetricView", [](double x) { return x * x; }, {-10, 10, -10, 10},
     {0}, {0}, {}, {{0, 0}}, 100, 0, 2000.0 / 3, {}},
    {"CosineOnSymmetricView", [](double x) { return std::cos(x); }, {-10, 10, -2, 2},
     {-2.5 * PI, -1.5 * PI, -0.5 * PI, 0.5 * PI, 1.5 * PI, 2.5 * PI}, {},
     {{-2 * PI, 1}, {0, 1}, {2 * PI, 1}}, {{-3 * PI, -1}, {-PI, -1}, {PI, -1}, {3 * PI, -1}},
     1, -1, 2 * std::sin(10.0), {}},
    {"LorentzianPeak", [](double x) { return 1 / (1 + x * x); }, {-10, 10, -1, 1},
     {}, {}, {{0, 1}}, {}, 1, 1.0 / 101, 2 * std::atan(10.0), {}},
    {"AbsoluteValueKink", [](double x) { return std::fabs(x); }, {-10, 10, -10, 10},
     {0}, {0}, {}, {{0, 0}}, 10, 0, 100, {}},
    {"ShiftedDoubleRoot", [](double x) { return Sq(x - 1); }, {-10, 10, -10, 10},
     {1}, {1}, {}, {{1, 0}}, 121, 0, (std::pow(9, 3) + std::pow(11, 3)) / 3, {}},
    {"SineSquaredTangentRoots", [](double x) { return Sq(std::sin(x)); }, {-6.5, 6.5, -2, 2},
     {-2 * PI, -PI, 0, PI, 2 * PI}, {-2 * PI, -PI, 0, PI, 2 * PI},
     {{-1.5 * PI, 1}, {-0.5 * PI, 1}, {0.5 * PI, 1}, {1.5 * PI, 1}},
     {{-2 * PI, 0}, {-PI, 0}, {0, 0}, {PI, 0}, {2 * PI, 0}}, 1, 0, 6.5 - std::sin(13.0) / 2, {}},
    {"TwoRootsInsideOneSampleStep", [](double x) { return x * x - 0.0001; }, {-10, 10, -10, 10},
     {-0.01, 0.01}, {}, {}, {{0, -0.0001}}, 100 - 0.0001, -0.0001, 2000.0 / 3 - 0.002, {}},
    {"SquareRootTwo", [](double x) { return x * x - 2; }, {-10, 10, -10, 10},
     {-std::sqrt(2.0), std::sqrt(2.0)}, {}, {}, {{0, -2}}, 98, -2, 2000.0 / 3 - 40, {}},
    {"ReciprocalPoleMissed", [](double x) { return 1 / x; }, {-10, 10, -10, 10},
     {}, {}, {}, {}, Inf, -Inf, std::nullopt, {0}},
    {"ReciprocalPoleSampled", [](double x) { return x == 0 ? U : 1 / x; },
     {-120, 120, -1, 1, 241}, {}, {}, {}, {}, Inf, -Inf, std::nullopt, {0}},
    {"ReciprocalPoleOffCentre", [](double x) { return 1 / x; }, {-1, 2, -10, 10},
     {}, {}, {}, {}, Inf, -Inf, std::nullopt, {0}},
    {"EvenPoleMissed", [](double x) { return 1 / (x * x); }, {-10, 10, -10, 10},
     {}, {}, {}, {}, Inf, 0.01, std::nullopt, {0}},
    {"PoleNextToRootPosition", [](double x) { return 0.01 / (x - 0.3); }, {-10, 10, -10, 10},
     {}, {}, {}, {}, Inf, -Inf, std::nullopt, {0.3}},
    {"TangentPolesAreNoRoots", [](double x) { return std::tan(x); }, {-5, 5, -1000, 1000},
     {-PI, 0, PI}, {}, {}, {}, Inf, -Inf, std::nullopt,
     {-1.5 * PI, -0.5 * PI, 0.5 * PI, 1.5 * PI}},
    {"TangentDivergentIntegral", [](double x) { return std::tan(x); }, {0, 3, -10, 10},
     {0}, {}, {}, {}, Inf, -Inf, std::nullopt, {0.5 * PI}},
    {"LogarithmDomainEdge", [](double x) { return x > 0 ? std::log(x) : U; }, {-5, 5, -5, 5},
     {1}, {}, {}, {}, std::log(5.0), -Inf, std::nullopt, {}},
    {"SquareRootEdgeIsARoot", [](double x) { return x >= 0 ? std::sqrt(x) : U; }, {-5, 5, -5, 5},
     {0}, {}, {}, {}, std::sqrt(5.0), 0, std::nullopt, {}},
    {"UnderflowIsNoRoot", [](double x) { return std::exp(-1000 * Sq(x - 0.31)); },
     {-10, 10, -2, 2}, {}, {}, {{0.31, 1}}, {}, 1, 0, std::sqrt(PI / 1000), {}},
    {"ConstantThree", [](double) { return 3.0; }, {-10, 10, -10, 10},
     {}, {}, {}, {}, 3, 3, 60, {}},
    {"SineFromZero", [](double x) { return std::sin(x); }, {0, 10, -2, 2},
     {0, PI, 2 * PI, 3 * PI}, {}, {{0.5 * PI, 1}, {2.5 * PI, 1}}, {{1.5 * PI, -1}},
     1, -1, 1 - std::cos(10.0), {}},
    {"LogSingularityIsAPole", [](double x) { return x != 0 ? std::log(std::fabs(x)) : U; },
     {-10, 10, -10, 10}, {-1, 1}, {}, {}, {}, std::log(10.0), -Inf, 20 * std::log(10.0) - 20, {0}},
    // The figures of the two rows below come from mpmath (truth.py).
    {"GammaBetweenItsPoles", [](double x) { return std::tgamma(x); }, {-5, 5, -10, 10},
     {}, {},
     {{-4.6532377617431424, -0.052779639587319401}, {-2.6107208684441447, -0.88813635840124192},
      {-0.50408300826445541, -3.5446436111550051}},
     {{-3.6352933664369011, 0.24512753983436625}, {-1.5734984731623905, 2.3024072583396801},
      {1.4616321449683623, 0.8856031944108887}},
     Inf, -Inf, std::nullopt, {-4, -3, -2, -1, 0}},
    {"BesselJ0", [](double x) { return std::cyl_bessel_j(0.0, x); }, {0, 20, -1, 1},
     {2.4048255576957728, 5.5200781102863106, 8.6537279129110122, 11.791534439014282,
      14.930917708487786, 18.071063967910923}, {},
     {{7.0155866698156188, 0.30011575252613256}, {13.323691936314223, 0.21835940724787296},
      {19.615858510468242, 0.18006337534431555}},
     {{3.8317059702075123, -0.40275939570255297}, {10.173468135062722, -0.2497048770578432},
      {16.470630050877633, -0.19646537146865718}},
     1, -0.40275939570255297, 1.0583788214211278, {}},
};
// clang-format on

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AnalysisTruth : public ::testing::TestWithParam<Case> {};

TEST_P(AnalysisTruth, MatchesTheTruth) {
    const Case& c = GetParam();
    const AnalysisResultRec r = Analyze(c.f, c.view);
    // Counts are asserted, not just expected, because the loops after them index both lists and a
    // short result would be read past its end.
    ASSERT_EQ(r.rootCount, static_cast<int>(c.roots.size()));
    for (size_t k = 0; k < c.roots.size(); ++k) {
        // Tangent roots come from a minimum of |f|: as sharp as its flat bottom allows.
        const bool tangent = !c.tangent.empty();
        // The tolerance for simple roots grows with their size: near 18.07 it is about 1.9e-12.
        // One tangent root in a case loosens the check for all of its roots.
        EXPECT_NEAR(r.roots[k], c.roots[k], tangent ? 1e-9 : 1e-13 * (1 + std::fabs(c.roots[k])))
            << "root " << k;
    }
    ASSERT_EQ(r.tangentRoots.size(), c.tangent.size());
    for (size_t k = 0; k < c.tangent.size(); ++k)
        EXPECT_NEAR(r.tangentRoots[k], c.tangent[k], 1e-9) << "tangent " << k;
    ASSERT_EQ(r.maximumCount, static_cast<int>(c.maxima.size()));
    for (size_t k = 0; k < c.maxima.size(); ++k) {
        // The place is held to 1e-9 but the height to 1e-13, because a smooth curve is flat at its
        // extremum: for x*x, an x off by 1e-9 changes y by only 1e-18.
        EXPECT_NEAR(r.maxima[k].x, c.maxima[k].x, 1e-9) << "maximum " << k;
        EXPECT_NEAR(r.maxima[k].y, c.maxima[k].y, 1e-13) << "maximum " << k;
    }
    ASSERT_EQ(r.minimumCount, static_cast<int>(c.minima.size()));
    for (size_t k = 0; k < c.minima.size(); ++k) {
        EXPECT_NEAR(r.minima[k].x, c.minima[k].x, 1e-9) << "minimum " << k;
        EXPECT_NEAR(r.minima[k].y, c.minima[k].y, 1e-13) << "minimum " << k;
    }
    // Infinities are compared with EXPECT_EQ, as the difference of two equal infinities is NaN and
    // would fail a tolerance check.
    if (std::isinf(c.greatest)) {
        EXPECT_TRUE(r.maxUnbounded);
        EXPECT_EQ(r.maxValue, Inf);
    } else {
        EXPECT_FALSE(r.maxUnbounded);
        // Relative for large values and absolute near zero: 1.01e-10 for a greatest value of 100,
        // 1e-12 for 0.
        EXPECT_NEAR(r.maxValue, c.greatest, 1e-12 * (1 + std::fabs(c.greatest)));
    }
    if (std::isinf(c.least)) {
        EXPECT_TRUE(r.minUnbounded);
        EXPECT_EQ(r.minValue, -Inf);
    } else {
        EXPECT_FALSE(r.minUnbounded);
        EXPECT_NEAR(r.minValue, c.least, 1e-12 * (1 + std::fabs(c.least)));
    }
    ASSERT_EQ(r.poles.size(), c.poles.size());
    for (size_t k = 0; k < c.poles.size(); ++k)
        EXPECT_NEAR(r.poles[k], c.poles[k], 1e-12) << "pole " << k;
    const double length = c.view.Xmax - c.view.Xmin;
    if (c.integral) {
        // The checks below mean nothing without a defined integral, so the test stops here.
        ASSERT_FALSE(r.integralUndefined);
        const double tol = 1e-11 * (1 + std::fabs(*c.integral));
        EXPECT_NEAR(r.integral, *c.integral, tol);
        // The reported error must be honest: the true error may not exceed a hundred times the
        // estimate. The added 1e-15 lets an exact result with an estimate of zero pass.
        EXPECT_LT(std::fabs(r.integral - *c.integral), 100 * r.integralError + 1e-15);
        // Keeps the estimate from passing the check above merely by being huge.
        EXPECT_LE(r.integralError, tol);
        EXPECT_FALSE(r.meanUndefined);
        // The mean is the integral over the length, so its tolerance shrinks by the same factor.
        EXPECT_NEAR(r.mean, *c.integral / length, tol / length);
    } else {
        EXPECT_TRUE(r.integralUndefined);
        EXPECT_TRUE(r.meanUndefined);
        // NaN is unequal to itself, so it needs isnan instead of a comparison.
        EXPECT_TRUE(std::isnan(r.mean));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AnalysisTruth, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The table has this function too, but allows its mean an error of 3.05e-11 (1e-11 * 61 / 20).
// Here 60 / 20 has to come out as 3 to within a few units in the last place.
TEST(AnalysisEdges, ConstantMeanIsTheConstant) {
    const AnalysisResultRec r = Analyze([](double) { return 3.0; }, {-10, 10, -10, 10});
    EXPECT_DOUBLE_EQ(r.mean, 3);
}

// A stretch of zeros is reported as one run from end to end, and none of its points counts as a
// root or an extremum.
TEST(AnalysisEdges, ZeroFunctionIsZeroOnTheWholeInterval) {
    const AnalysisResultRec r = Analyze([](double) { return 0.0; }, {-10, 10, -10, 10});
    EXPECT_EQ(r.rootCount, 0);
    ASSERT_EQ(r.zeroRuns.size(), 1u);
    EXPECT_EQ(r.zeroRuns[0].first, -10);
    EXPECT_NEAR(r.zeroRuns[0].second, 10, 1e-12);
    EXPECT_EQ(r.minimumCount + r.maximumCount, 0);
    EXPECT_EQ(r.integral, 0);
}

// |x| - x is -2x left of 0 and exactly 0 from there on: 6 at -3, 0 at 3. The run has to begin at
// the edge itself, not at the nearest sample, and that edge is not a root as well.
TEST(AnalysisEdges, HalfZeroFunctionIsZeroFromItsEdge) {
    const AnalysisResultRec r =
        Analyze([](double x) { return std::fabs(x) - x; }, {-10, 10, -10, 10});
    ASSERT_EQ(r.zeroRuns.size(), 1u);
    // So tight that even a start of 1e-17 would fail.
    EXPECT_NEAR(r.zeroRuns[0].first, 0, 1e-300);
    EXPECT_FALSE(std::signbit(r.zeroRuns[0].first));  // shown as 0.000000, not -0.000000
    EXPECT_EQ(r.rootCount, 0);
}

TEST(AnalysisEdges, WholeViewUndefined) {
    const AnalysisResultRec r = Analyze([](double) { return U; }, {-10, 10, -10, 10});
    EXPECT_TRUE(r.noValue);
    // With no value at all, the extremes are NaN rather than a number or an infinity that could be
    // taken for a result.
    EXPECT_TRUE(std::isnan(r.maxValue));
    EXPECT_TRUE(std::isnan(r.minValue));
    EXPECT_TRUE(r.integralUndefined);
    EXPECT_TRUE(r.meanUndefined);
    EXPECT_EQ(r.rootCount + r.minimumCount + r.maximumCount, 0);
}

TEST(AnalysisEdges, OnlyTheLastSampleUndefined) {
    const PlotView v{0, 3, -10, 10, 4};
    const AnalysisResultRec r = Analyze([](double x) { return x < 2.5 ? x + 1 : U; }, v);
    EXPECT_TRUE(r.integralUndefined);
    EXPECT_TRUE(r.someUndefined);
    // The function has no value at 2.5 itself; 3.5 is what x + 1 approaches from the left.
    EXPECT_NEAR(r.maxValue, 3.5, 1e-12);  // the value at the domain's edge
}

TEST(AnalysisEdges, NoisyTangentRootIsListedOnce) {
    // (x-1)^4 expanded is rounding noise on a band some 1e-4 wide around 1: one
    // tangent root in its middle, and the minimum there, not a cluster of crossings.
    const AnalysisResultRec r =
        Analyze([](double x) { return (((x - 4) * x + 6) * x - 4) * x + 1; }, {-10, 10, -10, 10});
    ASSERT_EQ(r.rootCount, 1);
    EXPECT_NEAR(r.roots[0], 1, 1e-5);
    ASSERT_EQ(r.tangentRoots.size(), 1u);
    ASSERT_EQ(r.minimumCount, 1);
    // Compared exactly: the root and the minimum have to be the very same point.
    EXPECT_EQ(r.minima[0].x, r.roots[0]);
}

TEST(AnalysisEdges, QuadratureOutOfRangeIsNoUndefinedPoint) {
    // Defined everywhere, but the sums of the quadrature overflow.
    const AnalysisResultRec r = Analyze([](double x) { return x; }, {-1e300, 1e300, -1, 1});
    EXPECT_TRUE(r.integralUndefined);
    // Tells a failed calculation from a function with undefined points, which someUndefined
    // reports. A height of 1e300 times a width of 2e300 is far beyond the largest double, about
    // 1.8e308.
    EXPECT_TRUE(r.integralFailed);
    EXPECT_FALSE(r.someUndefined);
    EXPECT_EQ(r.rootCount, 1);
}

TEST(AnalysisEdges, NoSamples) {
    AnalysisResultRec r;
    // Leftovers of an earlier analysis, which the call has to clear even though it gets no
    // samples.
    r.roots = {1, 2};
    r.rootCount = 2;
    AnalyzeFunction(nullptr, 0, -1, 1, ValuesOf([](double) { return 0.0; }), r);
    EXPECT_EQ(r.rootCount, 0);
    EXPECT_TRUE(r.roots.empty());
    EXPECT_TRUE(r.integralUndefined);
    // The range is still filled in when there is nothing to analyse.
    EXPECT_EQ(r.low, -1);
}

TEST(AnalysisEdges, NanAndInfinityGiveNoGarbage) {
    const AnalysisResultRec r =
        Analyze([](double x) { return x < 0 ? NaN : (x < 1 ? Inf : 2.0); }, {-3, 3, -10, 10, 40});
    EXPECT_TRUE(r.integralUndefined);
    EXPECT_EQ(r.rootCount, 0);
    // Only x from 1 upwards gives a finite value, so the least value must be 2, untouched by the
    // NaN and infinite parts.
    EXPECT_EQ(r.minValue, 2);
}

// A change of sign alone does not make a root: the curve never comes near zero here, and it stays
// bounded, so the jump is no pole either.
TEST(AnalysisEdges, JumpAcrossZeroIsNeitherRootNorPole) {
    const AnalysisResultRec r =
        Analyze([](double x) { return x < 0.123 ? -1.0 : 1.0; }, {-10, 10, -10, 10});
    EXPECT_EQ(r.rootCount, 0);
    EXPECT_TRUE(r.poles.empty());
    ASSERT_FALSE(r.integralUndefined);
    // The part left of the jump gives -10.123 and the part right of it 9.877, together -0.246.
    // This comes out only if the jump is located closely.
    EXPECT_NEAR(r.integral, -2 * 0.123, 1e-9);
}

TEST(AnalysisEdges, FarRootsKeepEveryDigit) {
    // Roots near 1000 printed with six decimals need 13 significant digits.
    const AnalysisResultRec r = Analyze([](double x) { return std::sin(x); }, {1000, 1010, -2, 2});
    // The multiples 319, 320 and 321 of pi, about 1002.16, 1005.31 and 1008.45.
    ASSERT_EQ(r.rootCount, 3);
    EXPECT_NEAR(r.roots[0], 319 * PI, 1e-11);
    // The turning points at 318.5, 319.5 and 320.5 times pi; the next one, at about 1010.02, is
    // just outside the view.
    ASSERT_EQ(r.maximumCount + r.minimumCount, 3);
}

// The part of an intersection that is compared with the truth; the y values are checked on their
// own.
struct Crossing {
    double x;
    int slot;
};

// x^2 on -5..5 against: x (crossing at 0 and 1), 2x-1 (tangent at 1), 1/x (at 1,
// its pole at 0 is none), x*x (the same curve), x^2+1 (never).
TEST(AnalysisIntersections, RootsOfTheDifference) {
    const PlotView v{-5, 5, -10, 10};
    const Fn f = [](double x) { return x * x; };
    const auto s = PlotSamples(f, v);
    // Slot 3 is left out, so a result that gave the position in this list instead of the slot
    // number would be noticed.
    const std::vector<OtherCurve> others = {
        {1, ValuesOf([](double x) { return x; })},
        {2, ValuesOf([](double x) { return 2 * x - 1; })},
        {4, ValuesOf([](double x) { return 1 / x; })},
        {5, ValuesOf([](double x) { return x * x; })},
        {6, ValuesOf([](double x) { return x * x + 1; })},
    };
    AnalysisResultRec r;
    AnalyzeIntersections(s.data(), static_cast<int>(s.size()), ValuesOf(f), others, r);
    // Sorted by slot, then by x, like the results below. For slot 4, x*x = 1/x means x*x*x = 1, so
    // x = 1 is the only crossing.
    const std::vector<Crossing> truth = {{0, 1}, {1, 1}, {1, 2}, {1, 4}};
    ASSERT_EQ(r.intersectionCount, static_cast<int>(truth.size()));
    std::vector<Crossing> got;
    for (const IntersectionRec& p : r.intersections) got.push_back({p.x, p.slot});
    // Three of the crossings share x = 1, so the slot has to come first to give a definite order;
    // the test does not depend on the order of the analysis.
    std::sort(got.begin(), got.end(), [](const Crossing& a, const Crossing& b) {
        return a.slot < b.slot || (a.slot == b.slot && a.x < b.x);
    });
    for (size_t k = 0; k < truth.size(); ++k) {
        EXPECT_EQ(got[k].slot, truth[k].slot) << k;
        // Slot 2 only touches the curve. The difference is (x - 1) squared, which at 1e-9 from the
        // root is 1e-18, below the rounding of values near 1, so the root cannot be held to 1e-13.
        EXPECT_NEAR(got[k].x, truth[k].x, truth[k].slot == 2 ? 1e-9 : 1e-13) << k;
    }
    // Each point must lie on the analysed curve.
    for (const IntersectionRec& p : r.intersections) EXPECT_NEAR(p.y, p.x * p.x, 1e-12);
    // The identical curve gives one coincidence over the whole view and no intersections.
    ASSERT_EQ(r.coincidences.size(), 1u);
    EXPECT_EQ(r.coincidences[0].slot, 5);
    EXPECT_EQ(r.coincidences[0].from, -5);
    EXPECT_NEAR(r.coincidences[0].to, 5, 1e-12);
    // Counts all the curves compared, also the one that never meets and the one that coincides.
    EXPECT_EQ(r.otherCurveCount, 5);
}

// |x| and x agree from 0 on and differ by -2x before it, which is 6 at -3. The point where they
// join belongs to the coincidence and must not be listed as an intersection too.
TEST(AnalysisIntersections, PartialCoincidence) {
    const PlotView v{-5, 5, -10, 10};
    const Fn f = [](double x) { return std::fabs(x); };
    const auto s = PlotSamples(f, v);
    AnalysisResultRec r;
    AnalyzeIntersections(s.data(), static_cast<int>(s.size()), ValuesOf(f),
                         {{0, ValuesOf([](double x) { return x; })}}, r);
    EXPECT_EQ(r.intersectionCount, 0);
    ASSERT_EQ(r.coincidences.size(), 1u);
    EXPECT_NEAR(r.coincidences[0].from, 0, 1e-300);
    EXPECT_NEAR(r.coincidences[0].to, 5, 1e-12);
}

}  // namespace
