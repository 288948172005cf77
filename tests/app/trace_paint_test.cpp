// SPDX-License-Identifier: GPL-3.0-or-later
// The paint of trace mode and of the Box choice on a 240 x 280 picture: strips
// ANDed onto the picture, the grey box background, the pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "app/controllers.h"
#include "app/graph_window.h"
#include "app/screens.h"
#include "app/trace.h"
#include "platform/surface.h"
#include "resources/ids.h"
#include "state/app_state.h"

namespace {

constexpr int W = 240, H = 280;
constexpr plat::Color kWhite = plat::Rgb(255, 255, 255);
constexpr plat::Color kBlack = plat::Rgb(0, 0, 0);

class TracePaint : public ::testing::Test {
protected:
    plat::Surface screen = nullptr;

    void SetUp() override {
        for (FunctionSlot& s : Doc().Slots) s = FunctionSlot{};
        Graph().clientWidth = W, Graph().clientHeight = H;
        StripSize = 24, StripMarginRight = 9, StripMarginBottom = 9;
        Doc().textSize = 12;
        Doc().traceDerivative = false;
        Doc().ViewWindow.Xmin = -10, Doc().ViewWindow.Xmax = 10;
        Doc().ViewWindow.Ymin = -10, Doc().ViewWindow.Ymax = 10;
        Graph().keepTrace = false, Graph().firstCornerSet = false;
        Graph().traceSlot = 0;
        Graph().pointer = PointerRec{};
        Graph().pointer.index = 120;
        // The picture: white with a black column at x = 50 and a black row at y = 3.
        BackBuffer = plat::CreateSurface(W, H);
        plat::FillRectColor(BackBuffer, plat::Rect{50, 0, 51, H}, kBlack);
        plat::FillRectColor(BackBuffer, plat::Rect{0, 3, W, 4}, kBlack);
        IDB_CURSOR = plat::LoadBitmapSurface(kBmpCursor);
        screen = plat::CreateSurface(W, H);
    }
    void TearDown() override {
        plat::DestroySurface(screen);
        plat::DestroySurface(BackBuffer);
        plat::DestroySurface(IDB_CURSOR);
        BackBuffer = IDB_CURSOR = nullptr;
        for (FunctionSlot& s : Doc().Slots) s = FunctionSlot{};
        Graph().mode = Normal;
    }
    // A selected curve whose every sample sits at row 200 with value y.
    void Curve(int slot, double y) {
        FunctionSlot& s = Doc().Slots[slot];
        s.type = Cartesian;
        s.selected = 1;
        RowSamples& row = Graph().rows[slot];
        row.samples.resize(W);
        for (int i = 0; i < W; ++i) {
            row.samples[i].x = i;
            row.samples[i].y = y;
            row.samples[i].screenX = y == 1e30 ? 0 : i;
            row.samples[i].screenY = y == 1e30 ? 0 : 200;
            row.samples[i].error = y == 1e30 ? 2 : 0;
        }
        row.count = W;
    }
    plat::Color At(int x, int y) const { return plat::GetPixel(screen, x, y); }
    bool AnyBlackAround(int x, int y, int r) const {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (At(x + dx, y + dy) != kWhite) return true;
        return false;
    }
};

// The contrast of white text on `c` (relative luminances, sRGB).
double ContrastWithWhite(plat::Color c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double l = 0.2126 * channel(plat::RedOf(c)) + 0.7152 * channel(plat::GreenOf(c)) +
                     0.0722 * channel(plat::BlueOf(c));
    return 1.05 / (l + 0.05);
}

TEST_F(TracePaint, StripsAreAndedOntoThePicture) {
    Curve(0, 1);
    Curve(1, 2);
    Graph().mode = Trace;
    Graph().pointer.screenX = 120, Graph().pointer.screenY = 200;
    DrawTraceScene(screen, nullptr);
    // The read-out font sets the bottom margin; the strip sits just above it.
    ASSERT_GT(StripMarginBottom, 0);
    const int stripTop = H - StripMarginBottom - StripSize + 1;
    // Their white text reads against them: at least 4.5:1.
    EXPECT_EQ(At(100, stripTop), plat::Rgb(0, 128, 0));
    EXPECT_GE(ContrastWithWhite(At(100, stripTop)), 4.5);
    EXPECT_EQ(At(50, stripTop), kBlack);
    const int rightColumn = W - StripMarginRight - 2;
    EXPECT_EQ(At(rightColumn, 1), plat::Rgb(0, 0, 255));
    EXPECT_GE(ContrastWithWhite(At(rightColumn, 1)), 4.5);
    EXPECT_EQ(At(rightColumn, 3), kBlack);
    EXPECT_EQ(At(100, 100), kWhite);
    EXPECT_TRUE(AnyBlackAround(120, 200, 3));  // the pointer
}

TEST_F(TracePaint, OneCurveHasNoRightStripAndNoPointerWhereUndefined) {
    Curve(0, 1e30);
    Graph().mode = Trace;
    DrawTraceScene(screen, nullptr);
    EXPECT_EQ(At(W - StripMarginRight - 2, 1), kWhite);
    EXPECT_EQ(At(100, H - StripMarginBottom - StripSize + 1), plat::Rgb(0, 128, 0));
    // An undefined sample has no pixel: no pointer in the corner it would get.
    for (int y : {0, 1, 2, 4, 5, 6, 7, 8})
        for (int x = 0; x < 10; ++x) EXPECT_EQ(At(x, y), kWhite) << x << "," << y;
}

TEST_F(TracePaint, BoxGreysAllButTheChosenBox) {
    Curve(0, 1);
    Graph().mode = Box;
    Graph().firstCornerSet = true;
    Graph().firstCorner.screenX = 100, Graph().firstCorner.screenY = 100;
    Graph().pointer.screenX = 150, Graph().pointer.screenY = 160;
    DrawTraceScene(screen, nullptr);
    EXPECT_EQ(At(20, 20), plat::Rgb(220, 220, 220));
    EXPECT_EQ(At(125, 130), kWhite);
    EXPECT_EQ(At(50, 20), kBlack);
    EXPECT_EQ(At(100, 130), kBlack);  // the rubber box
    EXPECT_EQ(At(125, 100), kBlack);
    // No strips while choosing.
    EXPECT_EQ(At(20, H - StripMarginBottom - StripSize + 1), plat::Rgb(220, 220, 220));
    // The chosen corner's world position is stored for the zoom.
    EXPECT_DOUBLE_EQ(Graph().pointer.x, 2.5);
    EXPECT_DOUBLE_EQ(Graph().pointer.y, 10 - 20.0 * 160 / 280);
}

}  // namespace
