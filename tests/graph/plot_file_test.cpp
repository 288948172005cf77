// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing of File functions on a real picture: markers, samples, the pointer.
#include <gtest/gtest.h>

#include <vector>

#include "approx/curve.h"
#include "expr/eval.h"
#include "graph/plot_row.h"
#include "graph/view_state.h"
#include "graph/viewport.h"
#include "platform/surface.h"
#include "state/app_state.h"

namespace {
// Draws one File function into a 100 x 50 picture and checks the stored samples, the markers and
// the pointer. The fixture fills slot 0 of the shared document and a view of its own, 0 to 4 by 0
// to 10. DrawFileFunction leaves its samples in g.rows[0], the markers' pixels in the slot's
// points and the trace position in g.pointer. With 25 and 5 pixels a unit, (1, 1) lands on pixel
// (25, 45).
AppStateRec doc;  // the document the code under test reads and writes
}  // namespace

namespace {

constexpr int W = 100, H = 50;

class FileCurve : public testing::Test {
protected:
    GraphViewState g = ViewOf(doc);
    void SetUp() override {
        doc.lineWidth = 1;
        g.clientWidth = W;
        g.clientHeight = H;
        g.keepTrace = false;
        view_.Xmin = 0;
        view_.Xmax = 4;
        view_.Ymin = 0;
        view_.Ymax = 10;
        ComputeViewScale(view_, W, H);
        FunctionSlot& s = doc.Slots[0];
        // The document outlives each test, so the slot starts again from its defaults.
        s = FunctionSlot();
        s.type = File;
        s.selected = 1;
        s.color = 1;
        s.approx = SplineLinear;
        s.points.resize(3);
        const double xy[3][2] = {{0, 0}, {1, 1}, {2, 4}};
        for (int k = 0; k < 3; ++k) {
            s.points[k].x = xy[k][0];
            s.points[k].y = xy[k][1];
        }
        // Held apart from the size of points, so both have to change together.
        s.pointCount = 3;
        surface_ = plat::CreateSurface(W, H);
    }
    void TearDown() override {
        plat::DestroySurface(surface_);
        doc.Slots[0] = FunctionSlot();
    }
    bool ColouredNear(int x, int y, int radius) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (plat::GetPixel(surface_, x + dx, y + dy) == kSlotColors[0]) return true;
        return false;
    }
    ViewWindow view_;
    plat::Surface surface_ = nullptr;
};

}  // namespace

TEST_F(FileCurve, SamplesLikeACartesianCurve) {
    DrawFileFunction(g, view_, 0, surface_);
    const FunctionSlot& s = doc.Slots[0];
    const RowSamples& row = g.rows[0];
    ASSERT_EQ(row.count, W);
    ASSERT_EQ(row.samples.size(), size_t(W));
    const double step = 4.0 / (W - 1);
    for (int i = 0; i < W; ++i) {
        const CurveSample& c = row.samples[i];
        // The comparison is exact, so the expected x has to come out to the last bit as the plot's
        // own, here i times 4 / 99.
        EXPECT_EQ(c.x, 0 + i * step) << i;  // the abscissa the method was evaluated at
        EXPECT_EQ(c.error, 0);
        const plat::Point p = WorldToScreen(view_, c.x, c.y);
        EXPECT_EQ(c.screenX, p.x) << i;
        EXPECT_EQ(c.screenY, p.y) << i;
    }
    // From (1, 1) to (2, 4) the slope is 3, so at x = 4 the line reaches 4 + 3 * 2 = 10.
    EXPECT_NEAR(row.samples[W - 1].y, 10.0, 1e-12);  // the last segment continued
    // Markers: pixel fields of the points, outlined in the curve's colour.
    EXPECT_EQ(s.points[1].screenX, 25);
    EXPECT_EQ(s.points[1].screenY, 45);
    EXPECT_TRUE(ColouredNear(25, 45, 3));
    // Column 70 is well right of the last marker at column 50, so only the curve can have coloured
    // this pixel.
    EXPECT_TRUE(ColouredNear(row.samples[70].screenX, row.samples[70].screenY, 0));
    EXPECT_EQ(g.pointer.index, W / 2);
    EXPECT_EQ(g.pointer.screenX, row.samples[W / 2].screenX);
    EXPECT_EQ(g.pointer.screenY, row.samples[W / 2].screenY);
}

TEST_F(FileCurve, DataTheMethodCannotUseLeavesOnlyMarkers) {
    FunctionSlot& s = doc.Slots[0];
    // This method takes only an odd number of points, so a fourth one makes it fail at every
    // sample.
    s.approx = SplineQuadratic;
    s.points.resize(4);
    s.points[3].x = 3;
    s.points[3].y = 9;
    s.pointCount = 4;
    testing::internal::CaptureStdout();
    DrawFileFunction(g, view_, 0, surface_);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nSPLINE_QUADRATIC_VAL - Fatal error!\n  NDATA must be odd.\n");
    ASSERT_EQ(g.rows[0].count, W);
    for (const CurveSample& c : g.rows[0].samples) {
        EXPECT_EQ(c.y, ERROR_VALUE);
        EXPECT_EQ(c.screenX, 0);
        EXPECT_EQ(c.screenY, 0);
    }
    EXPECT_TRUE(ColouredNear(75, 5, 3));    // the marker of (3, 9)
    EXPECT_FALSE(ColouredNear(90, 25, 5));  // no curve between the markers
}

TEST_F(FileCurve, KeepTraceKeepsThePointer) {
    g.keepTrace = true;
    // Values that a reset would replace with index 50 and that sample's column.
    g.pointer.index = 7;
    g.pointer.screenX = 3;
    DrawFileFunction(g, view_, 0, surface_);
    EXPECT_EQ(g.pointer.index, 7);
    EXPECT_EQ(g.pointer.screenX, 3);
    g.keepTrace = false;
}
