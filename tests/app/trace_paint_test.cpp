// SPDX-License-Identifier: GPL-3.0-or-later
// The paint of trace mode and of the Box choice on a 240 x 280 picture: strips
// ANDed onto the picture, the grey box background, the pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "app/controllers.h"
#include "app/graph_window.h"
#include "app/screens.h"
#include "app/trace.h"
#include "graph/trace_logic.h"
#include "graph/viewport.h"
#include "model/parse.h"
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

// Trace with "Tangent" and "Normal" on: the lines through the traced point of x^2 at
// x = 1, y = 2x - 1 and y = 1.5 - x/2, across the picture in the row's colour, and
// their equations after the read-out's other lines.
class TouchLinePaint : public TracePaint {
protected:
    void SetUp() override {
        TracePaint::SetUp();
        ParsedText parsed = Parse(L"x^2", RowKind::Cartesian);
        ASSERT_TRUE(parsed.accepted());
        FunctionSlot& s = Doc().Slots[0];
        s.type = Cartesian, s.selected = 1, s.color = 1;
        s.tree = parsed.compiled.release();
        UpdateViewScale(Graph(), W, H);  // 12 pixels a unit across, 14 up
        RowSamples& row = Graph().rows[0];
        row.samples.resize(W);
        for (int i = 0; i < W; ++i) {
            CurveSample& c = row.samples[i];
            c.x = -10 + i / 12.0;  // x = 1 at column 132
            c.y = c.x * c.x;
            const plat::Point p = WorldToScreen(Doc().ViewWindow, c.x, c.y);
            c.screenX = p.x, c.screenY = p.y;
        }
        row.count = W;
        Graph().pointer.index = 132;
        Graph().mode = Trace;
        Tracer().exactPointer = false;
        colour = SlotColor(s);
    }
    void TearDown() override {
        ReleaseSlotData(Doc().Slots[0]);
        Graph().showTangent = Graph().showNormal = false;
        TracePaint::TearDown();
    }
    // The row's colour at the line's pixel for world x, or one pixel off it.
    bool LineAt(double x, double y) const {
        const plat::Point p = WorldToScreen(Doc().ViewWindow, x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(p.x + dx, p.y + dy) == colour) return true;
        return false;
    }
    plat::Color colour = 0;
};

TEST_F(TouchLinePaint, TheLinesCrossThePictureInTheRowsColour) {
    // Across the picture, off the pointer, clear of the read-out and the strips.
    const double xs[] = {-2.5, -1, 0.3, 3.2, 4.5};
    const auto tangent = [](double x) { return 2 * x - 1; };
    const auto normal = [](double x) { return 1.5 - x / 2; };
    DrawTraceScene(screen, nullptr);
    for (double x : xs) EXPECT_FALSE(LineAt(x, tangent(x))) << x;  // off: no line
    EXPECT_EQ(TraceReadoutShown().find(L"tangent"), std::wstring::npos);

    Graph().showTangent = true;
    DrawTraceScene(screen, nullptr);
    for (double x : xs) EXPECT_TRUE(LineAt(x, tangent(x))) << x;
    for (double x : {-9.0, 8.0}) EXPECT_FALSE(LineAt(x, normal(x))) << x;
    EXPECT_NE(TraceReadoutShown().find(L" | tangent: y = 2.000000*x - 1.000000"),
              std::wstring::npos)
        << TraceReadoutShown();

    Graph().showNormal = true;
    DrawTraceScene(screen, nullptr);
    for (double x : {-9.0, -6.0, 6.0, 9.0}) EXPECT_TRUE(LineAt(x, normal(x))) << x;
    const std::wstring& shown = TraceReadoutShown();
    EXPECT_TRUE(shown.ends_with(
        L"| tangent: y = 2.000000*x - 1.000000 | normal: y = -0.500000*x + 1.500000"))
        << shown;

    // The pointer moves: the line follows it, here to x = 0, y = 0.
    Graph().showNormal = false;
    Graph().pointer.index = 120;
    DrawTraceScene(screen, nullptr);
    for (double x : {-8.0, 8.0}) EXPECT_TRUE(LineAt(x, 0)) << x;
    EXPECT_FALSE(LineAt(3.2, tangent(3.2)));
    EXPECT_NE(TraceReadoutShown().find(L"tangent: y = 0.000000*x + 0.000000"), std::wstring::npos)
        << TraceReadoutShown();
}

TEST_F(TouchLinePaint, GoToXDrawsAtTheExactPointAndDataRowsDrawNone) {
    Graph().showTangent = true;
    Tracer().exactPointer = true;
    ASSERT_TRUE(ExactSample(Doc().Slots[0], 2, Tracer().exactPoint));  // y = 4x - 4
    DrawTraceScene(screen, nullptr);
    for (double x : {-0.5, 0.5, 3.0}) EXPECT_TRUE(LineAt(x, 4 * x - 4)) << x;
    EXPECT_NE(TraceReadoutShown().find(L"tangent: y = 4.000000*x - 4.000000"), std::wstring::npos);

    Tracer().exactPointer = false;
    Doc().Slots[0].type = File;  // the same samples as measured data
    DrawTraceScene(screen, nullptr);
    for (double x : {-2.5, -1.0, 3.2, 4.5}) EXPECT_FALSE(LineAt(x, 2 * x - 1)) << x;
    EXPECT_EQ(TraceReadoutShown().find(L"tangent"), std::wstring::npos);
}

}  // namespace
