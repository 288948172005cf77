#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "samples.h"
#include "state/app_state.h"
#include "state/graph_view.h"

namespace {

constexpr double PI = std::numbers::pi;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

AnalysisResultRec Analyze(const std::vector<CurveSample>& s, int H, double Xmin, double Xmax) {
    AnalysisResultRec r;
    AnalyzeSamples(s.data(), static_cast<int>(s.size()), H, Xmin, Xmax, r);
    return r;
}

AnalysisResultRec AnalyzeRaw(const std::vector<double>& xs, const std::vector<double>& ys) {
    return Analyze(RawSamples(xs, ys), 268, xs.front(), xs.back());
}

// Each true root lies within one sampling step right of a reported root.
void ExpectRootsNear(const AnalysisResultRec& r, const std::vector<double>& truth, double dx) {
    ASSERT_EQ(r.rootCount, static_cast<int>(truth.size()));
    ASSERT_EQ(r.roots.size(), truth.size());
    for (size_t k = 0; k < truth.size(); ++k) {
        EXPECT_LE(r.roots[k], truth[k]) << k;
        EXPECT_GT(r.roots[k] + dx, truth[k]) << k;
    }
}

TEST(AnalysisCurve, SineOnTrigView) {
    const PlotView v{-6.5, 6.5, -4, 4};
    const auto s = PlotSamples([](double x) { return std::sin(x); }, v);
    const AnalysisResultRec r = Analyze(s, v.H, v.Xmin, v.Xmax);
    const double dx = 13.0 / 239;
    ExpectRootsNear(r, {-2 * PI, -PI, 0, PI, 2 * PI}, dx);
    ASSERT_EQ(r.maximumCount, 2);
    ASSERT_EQ(r.minimumCount, 2);
    EXPECT_NEAR(r.maxima[0].x, -1.5 * PI, dx);
    EXPECT_NEAR(r.maxima[1].x, 0.5 * PI, dx);
    EXPECT_NEAR(r.minima[0].x, -0.5 * PI, dx);
    EXPECT_NEAR(r.minima[1].x, 1.5 * PI, dx);
    EXPECT_EQ(r.maxima[0].y, r.maxValue);
    EXPECT_NEAR(r.maxValue, 1, 1e-3);
    EXPECT_NEAR(r.minValue, -1, 1e-3);
    EXPECT_NEAR(r.mean, 0, 1e-9);
    EXPECT_FALSE(r.integralUndefined);
    EXPECT_NEAR(r.integral, 0, 1e-9);
    EXPECT_EQ(r.low, -6.5);
    EXPECT_EQ(r.high, 6.5);
}

TEST(AnalysisCurve, TangentPoleIsNoRoot) {
    const PlotView v{-3, 3, -10, 10};
    const auto s = PlotSamples([](double x) { return std::tan(x); }, v);
    const AnalysisResultRec r = Analyze(s, v.H, v.Xmin, v.Xmax);
    ExpectRootsNear(r, {0}, 6.0 / 239);
    EXPECT_EQ(r.maximumCount, 0);
    EXPECT_EQ(r.minimumCount, 0);
}

TEST(AnalysisCurve, ParabolaVertexBetweenSamples) {
    const std::vector<double> xs{-3, -2, -1, 0, 1, 2, 3};
    std::vector<double> ys;
    for (double x : xs) ys.push_back((x - 0.2) * (x - 0.2));
    const AnalysisResultRec r = AnalyzeRaw(xs, ys);
    EXPECT_EQ(r.rootCount, 0);
    ASSERT_EQ(r.minimumCount, 1);
    EXPECT_EQ(r.minima[0].x, 0);
    EXPECT_EQ(r.minima[0].y, ys[3]);
    EXPECT_EQ(r.minValue, ys[3]);
    EXPECT_EQ(r.maximumCount, 0);
}

TEST(AnalysisCurve, ParabolaVertexHalfwayHasNoMinimum) {
    const std::vector<double> xs{-2.5, -1.5, -0.5, 0.5, 1.5, 2.5};
    std::vector<double> ys;
    for (double x : xs) ys.push_back(x * x);
    const AnalysisResultRec r = AnalyzeRaw(xs, ys);
    EXPECT_EQ(r.rootCount, 0);
    EXPECT_EQ(r.minimumCount, 0);
    EXPECT_EQ(r.minValue, 0.25);
}

TEST(AnalysisCurve, Constant) {
    const std::vector<double> xs{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const AnalysisResultRec r = AnalyzeRaw(xs, std::vector<double>(10, 2.5));
    EXPECT_EQ(r.rootCount, 0);
    EXPECT_EQ(r.minimumCount, 0);
    EXPECT_EQ(r.maximumCount, 0);
    EXPECT_EQ(r.maxValue, 2.5);
    EXPECT_EQ(r.minValue, 2.5);
    EXPECT_DOUBLE_EQ(r.mean, 2.5 * 9 / 10);  // the divisor is 2n
    EXPECT_FALSE(r.integralUndefined);
    EXPECT_DOUBLE_EQ(r.integral, 2.5 * (r.high - r.low));
}

TEST(AnalysisCurve, ExactZerosAreListedOnceAtTheirSample) {
    // y = x through a sample at 0; a zero first sample; the zero constant.
    const AnalysisResultRec through =
        AnalyzeRaw({-3, -2, -1, 0, 1, 2, 3}, {-3, -2, -1, 0, 1, 2, 3});
    ASSERT_EQ(through.rootCount, 1);
    EXPECT_EQ(through.roots[0], 0);

    const AnalysisResultRec first = AnalyzeRaw({5, 6, 7}, {0, 1, 2});
    ASSERT_EQ(first.rootCount, 1);
    EXPECT_EQ(first.roots[0], 5);

    const AnalysisResultRec zero = AnalyzeRaw({5, 6, 7, 8}, {0, 0, 0, 0});
    EXPECT_EQ(zero.roots, (std::vector<double>{6, 7, 8}));
    EXPECT_EQ(zero.rootCount, 3);
}

TEST(AnalysisUndefined, WholeViewUndefined) {
    const PlotView v{-10, 10, -10, 10};
    const auto s = PlotSamples([](double) { return 1e30; }, v);
    const AnalysisResultRec r = Analyze(s, v.H, v.Xmin, v.Xmax);
    EXPECT_EQ(r.maxValue, -1e100);
    EXPECT_EQ(r.minValue, 1e30);
    EXPECT_EQ(r.mean, 0);
    EXPECT_TRUE(r.integralUndefined);
    EXPECT_EQ(r.rootCount, 0);
    EXPECT_EQ(r.minimumCount + r.maximumCount, 0);
}

TEST(AnalysisUndefined, OnlyTheLastSampleUndefined) {
    const AnalysisResultRec r = AnalyzeRaw({0, 1, 2, 3}, {1, 2, 3, 1e30});
    EXPECT_TRUE(r.integralUndefined);
    EXPECT_EQ(r.integral, 0);
    EXPECT_DOUBLE_EQ(r.mean, (3.0 + 5.0) / 8);  // the undefined pair is skipped, 2n stays
    EXPECT_EQ(r.maxValue, 3);
}

TEST(AnalysisUndefined, SingleSample) {
    const AnalysisResultRec r = AnalyzeRaw({1}, {4});
    EXPECT_EQ(r.rootCount + r.minimumCount + r.maximumCount, 0);
    EXPECT_EQ(r.mean, 0);
    EXPECT_EQ(r.integral, 0);
    EXPECT_FALSE(r.integralUndefined);
    EXPECT_EQ(r.maxValue, 4);
    EXPECT_EQ(r.minValue, 4);
}

TEST(AnalysisUndefined, NoSamples) {
    AnalysisResultRec r;
    r.roots = {1, 2};
    r.rootCount = 2;
    AnalyzeSamples(nullptr, 0, 268, -1, 1, r);
    EXPECT_EQ(r.rootCount, 0);
    EXPECT_TRUE(r.roots.empty());
    EXPECT_TRUE(r.integralUndefined);
    EXPECT_EQ(r.low, -1);
}

TEST(AnalysisUndefined, NanAndInfinityGiveNoGarbage) {
    const AnalysisResultRec r = AnalyzeRaw({0, 1, 2, 3, 4, 5}, {NaN, -1, NaN, 3, Inf, 2});
    EXPECT_EQ(r.maxValue, Inf);
    EXPECT_EQ(r.minValue, -1);  // a NaN first sample starts nothing
    EXPECT_TRUE(r.integralUndefined);
    EXPECT_EQ(r.integral, 0);
    EXPECT_TRUE(std::isfinite(r.mean));
    EXPECT_EQ(r.mean, 0);  // no pair of two finite values
    EXPECT_EQ(r.rootCount, 0);

    const AnalysisResultRec inf = AnalyzeRaw({0, 1, 2}, {-Inf, Inf, -Inf});
    EXPECT_EQ(inf.maxValue, Inf);
    EXPECT_EQ(inf.minValue, -Inf);
    EXPECT_EQ(inf.mean, 0);
}

TEST(AnalysisUndefined, TinyValuesOfOneSignAreNoRoot) {
    // Their product underflows to 0, which is no sign change.
    const AnalysisResultRec r = AnalyzeRaw({0, 1, 2}, {1e-200, 2e-200, 3e-200});
    EXPECT_EQ(r.rootCount, 0);
}

TEST(AnalysisUndefined, HugeValuesDoNotOverflow) {
    const AnalysisResultRec r = AnalyzeRaw({0, 0.5, 1}, {1.5e308, 1.7e308, 1.6e308});
    EXPECT_TRUE(std::isfinite(r.mean));
    EXPECT_GT(r.mean, 1e308);
    EXPECT_FALSE(r.integralUndefined);
    EXPECT_GT(r.integral, 1e308);
}

TEST(AnalysisUndefined, SaturatedPixelRowsAreAJump) {
    auto s = RawSamples({0, 1, 2}, {-1e20, 1e20, -1e20});
    s[0].screenY = s[2].screenY = 2147483647;
    s[1].screenY = -2147483647 - 1;
    const AnalysisResultRec r = Analyze(s, 268, 0, 2);
    EXPECT_EQ(r.rootCount, 0);
    EXPECT_EQ(r.maximumCount, 0);
}

}  // namespace
