// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis of the slot that trace mode points at.
#include "app/traced.h"

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "app/controllers.h"
#include "app/screens.h"
#include "expr/compiler.h"
#include "samples.h"
#include "state/app_state.h"

namespace {

TEST(AnalysisTraced, ReadsTheTracedSlot) {
    FunctionSlot& slot = Doc().Slots[4];
    RowSamples& row = Graph().rows[4];
    row.samples = RawSamples({-1, 0, 1}, {1, -1, 1});
    row.count = 3;
    Graph().traceSlot = 4;
    Graph().clientHeight = 268;
    Doc().ViewWindow.Xmin = -1;
    Doc().ViewWindow.Xmax = 1;
    const std::optional<AnalysisResultRec> first = AnalyzeTracedFunction();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rootCount, 2);
    EXPECT_EQ(first->minimumCount, 1);
    EXPECT_EQ(first->low, -1);

    row.count = 50;  // more than stored: only the stored ones count
    std::optional<AnalysisResultRec> again = AnalyzeTracedFunction();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rootCount, 2);

    // Each result is its caller's: a later analysis leaves an earlier one as it was.
    row.samples = RawSamples({-1, 0, 1}, {1, 1, 1});
    again = AnalyzeTracedFunction();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rootCount, 0);
    EXPECT_EQ(first->rootCount, 2);
    EXPECT_EQ(first->roots.size(), 2u);
    EXPECT_EQ(first->minimumCount, 1);

    Graph().traceSlot = 9;
    EXPECT_FALSE(AnalyzeTracedFunction());
    Graph().traceSlot = 0;
    slot = FunctionSlot{};
}

// A File row: a linear spline through (0,-1), (1,1), (2,0.5), extrapolated by its
// end pieces: y = 2x - 1 up to 1, then y = 1.5 - 0.5x.
TEST(AnalysisTraced, FileFunctionOnItsApproximatedCurve) {
    FunctionSlot& slot = Doc().Slots[3];
    slot = FunctionSlot{};
    slot.type = File;
    slot.approx = SplineLinear;
    slot.selected = 1;
    slot.points.resize(3);
    const double px[] = {0, 1, 2}, py[] = {-1, 1, 0.5};
    for (int k = 0; k < 3; ++k) {
        slot.points[k].x = px[k];
        slot.points[k].y = py[k];
    }
    slot.pointCount = 3;
    const PlotView v{-1, 4, -5, 5};
    RowSamples& row = Graph().rows[3];
    row.samples = PlotSamples([](double x) { return x < 1 ? 2 * x - 1 : 1.5 - 0.5 * x; }, v);
    row.count = static_cast<int>(row.samples.size());
    Graph().traceSlot = 3;
    Doc().ViewWindow.Xmin = v.Xmin;
    Doc().ViewWindow.Xmax = v.Xmax;
    const std::optional<AnalysisResultRec> result = AnalyzeTracedFunction();
    ASSERT_TRUE(result);
    const AnalysisResultRec& r = *result;
    ASSERT_EQ(r.rootCount, 2);
    EXPECT_NEAR(r.roots[0], 0.5, 1e-15);
    EXPECT_NEAR(r.roots[1], 3, 1e-14);
    ASSERT_EQ(r.maximumCount, 1);
    EXPECT_NEAR(r.maxima[0].x, 1, 1e-7);
    EXPECT_NEAR(r.maxima[0].y, 1, 1e-7);
    ASSERT_FALSE(r.integralUndefined);
    EXPECT_NEAR(r.integral, -1.25, 1e-12);
    EXPECT_NEAR(r.mean, -0.25, 1e-12);
    Graph().traceSlot = 0;
    slot = FunctionSlot{};
}

// Traced x^2 against the drawn row x: they meet at 0 and 1; the row's number and
// the curves come from the slots, their values from the compiled expressions.
TEST(AnalysisTraced, IntersectionsWithTheOtherDrawnRows) {
    const PlotView v{-5, 5, -10, 10};
    const wchar_t* texts[] = {L"x^2", L"x", L"x^2+1"};
    for (int k = 0; k < 3; ++k) {
        FunctionSlot& s = Doc().Slots[k];
        s = FunctionSlot{};
        s.type = Cartesian;
        s.text = texts[k];
        s.selected = k != 2 ? 1 : 0;  // the third row is not drawn
        s.tree = CompileExpression(texts[k]);
        RowSamples& row = Graph().rows[k];
        row.samples = PlotSamples([k](double x) { return k == 1 ? x : x * x + (k == 2); }, v);
        row.count = static_cast<int>(row.samples.size());
    }
    Graph().traceSlot = 0;
    Doc().ViewWindow.Xmin = v.Xmin;
    Doc().ViewWindow.Xmax = v.Xmax;
    const std::optional<AnalysisResultRec> result = AnalyzeTracedFunction();
    ASSERT_TRUE(result);
    const AnalysisResultRec& r = *result;
    EXPECT_EQ(r.otherCurveCount, 1);
    ASSERT_EQ(r.intersectionCount, 2);
    EXPECT_NEAR(r.intersections[0].x, 0, 1e-300);
    EXPECT_NEAR(r.intersections[1].x, 1, 1e-15);
    EXPECT_NEAR(r.intersections[1].y, 1, 1e-15);
    EXPECT_EQ(r.intersections[1].slot, 1);
    for (int k = 0; k < 3; ++k) {
        ReleaseExpression(Doc().Slots[k].tree);
        Doc().Slots[k] = FunctionSlot{};
    }
}

}  // namespace
