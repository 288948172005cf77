// SPDX-License-Identifier: GPL-3.0-or-later
// View window: conversions, zoom, presets, Auto and the Box and centre choices.
#include "graph/viewport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "expr/eval.h"
#include "graph/view_state.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {
// Exercises the view window's arithmetic and the pointer-driven choices of a box or a zoom centre,
// without drawing. The fixture keeps the bounds in this document and the mode, pointer and samples
// in a view state made from it, and starts from -10 to 10 on a 240 by 268 client. Functions change
// the bounds directly and report repaint, title, bar or error in a ViewAction, which the tests
// check. A choice runs from a Begin call through stylus or key events back to Normal mode.
AppStateRec doc;  // the document the code under test reads and writes
}  // namespace

namespace {

const std::wstring kSamePoints = L"You choose points with same X of Y!";
const std::wstring kTooBig = L"Certain automatically coordinates are too big!";
const std::wstring kNoBounds =
    L"We can not determine the boundaries automatically. Just enter a border by hand in the "
    L"window 'Window View'";

// Moves the bounds alone. Scales, origin and steps stay as the last UpdateViewScale left them, so
// a test that reads those calls it afterwards.
void SetBounds(double xmin, double xmax, double ymin, double ymax) {
    ViewWindow& v = doc.ViewWindow;
    v.Xmin = xmin;
    v.Xmax = xmax;
    v.Ymin = ymin;
    v.Ymax = ymax;
}

class ViewTest : public ::testing::Test {
protected:
    GraphViewState g = ViewOf(doc);  // the graph window's values the view reads and writes
    void SetUp() override {
        doc.ViewWindow = ViewWindow{};
        // The zoom tests reckon with these factors: 2 halves a range on the way in and doubles it
        // on the way out.
        doc.ViewWindow.Xfactor = doc.ViewWindow.Yfactor = 2;
        SetBounds(-10, 10, -10, 10);
        UpdateViewScale(g, 240, 268);
        g.mode = Normal;
        g.firstCornerSet = false;
        g.zoomOut = false;
        g.pointer = PointerRec{};
        for (FunctionSlot& s : doc.Slots) s.selected = 0;
        g.ClearSamples();
    }
    // Fills slot i with W samples of f over the view, as a Cartesian plot would.
    void Sample(int i, const std::function<double(double)>& f) {
        doc.Slots[i].selected = 1;
        RowSamples& row = g.rows[i];
        const ViewWindow& v = doc.ViewWindow;
        // Divided by 239 and not by 240, so the last sample lies exactly at Xmax. ScreenToWorld
        // differs: there it is column 240 that maps to Xmax.
        const double dx = (v.Xmax - v.Xmin) / (g.clientWidth - 1);
        row.samples.assign(g.clientWidth, CurveSample{});
        for (int k = 0; k < g.clientWidth; ++k) {
            row.samples[k].x = v.Xmin + k * dx;
            row.samples[k].y = f(row.samples[k].x);
        }
        row.count = g.clientWidth;
    }
    const ViewWindow& View() { return doc.ViewWindow; }
};

void ExpectBounds(const ViewWindow& v, double xmin, double xmax, double ymin, double ymax) {
    EXPECT_NEAR(v.Xmin, xmin, 1e-12);
    EXPECT_NEAR(v.Xmax, xmax, 1e-12);
    EXPECT_NEAR(v.Ymin, ymin, 1e-12);
    EXPECT_NEAR(v.Ymax, ymax, 1e-12);
}

void ExpectError(const ViewAction& a, const std::wstring& text) {
    // The error is the number of a text resource. With 0, meaning no error, the helper stops here
    // and looks up no text, but the calling test goes on.
    ASSERT_NE(a.error, 0);
    EXPECT_EQ(LoadStr(a.error), text);
}

TEST_F(ViewTest, StandardOn240x268) {
    const ViewWindow& v = View();
    // 240 pixels over 20 units give 12, and 268 over 20 give 13.4; zero lies in the middle, at
    // (120, 134).
    EXPECT_DOUBLE_EQ(v.ScaleX, 12);
    EXPECT_DOUBLE_EQ(v.ScaleY, 13.4);
    EXPECT_DOUBLE_EQ(v.OriginX, 120);
    EXPECT_DOUBLE_EQ(v.OriginY, 134);
    EXPECT_DOUBLE_EQ(v.StepX, 2);
    EXPECT_DOUBLE_EQ(v.StepY, 2);
    EXPECT_EQ(g.clientWidth, 240);
    EXPECT_EQ(g.clientHeight, 268);
    EXPECT_TRUE(ViewDrawable(v));
}

TEST_F(ViewTest, ConversionsTruncateTowardsZeroAndMapColumnWToXmax) {
    struct Case {
        double x, y;
        int col, row;
    } cases[] = {
        {0, 0, 120, 134},
        {-0.05, 0.05, 119, 133},  // 119.4 and 133.33
        {-10.04, 10.04, 0, 0},    // -0.48 truncates to 0, not -1
        {-10.1, -10.1, -1, 269},
    };
    for (const Case& c : cases) {
        const plat::Point p = WorldToScreen(doc.ViewWindow, c.x, c.y);
        EXPECT_EQ(p.x, c.col) << c.x;
        EXPECT_EQ(p.y, c.row) << c.y;
    }
    // Column 240 and row 268 are one past the last pixel, because the range spans the full client
    // size. Rows count downwards, so row 268 is Ymin.
    EXPECT_DOUBLE_EQ(ScreenToWorld(g, 240, 268).x, 10);
    EXPECT_DOUBLE_EQ(ScreenToWorld(g, 240, 268).y, -10);
    EXPECT_DOUBLE_EQ(ScreenToWorld(g, 0, 0).x, -10);
    EXPECT_DOUBLE_EQ(ScreenToWorld(g, 120, 134).y, 0);
}

TEST_F(ViewTest, PixelConversionsSaturate) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // In C++ converting a double outside the range of int is undefined, hence the fixed results:
    // NaN gives 0, anything too large the nearest limit. A huge y ends at INT_MIN, since rows run
    // against y.
    EXPECT_EQ(SaturateToInt(nan), 0);
    EXPECT_EQ(SaturateToInt(1e300), INT_MAX);
    EXPECT_EQ(SaturateToInt(-inf), INT_MIN);
    EXPECT_EQ(SaturateToInt(-2.9), -2);
    EXPECT_EQ(WorldToScreen(doc.ViewWindow, 0, 1e300).y, INT_MIN);
    EXPECT_EQ(WorldToScreen(doc.ViewWindow, inf, 0).x, INT_MAX);
}

TEST_F(ViewTest, EmptyOrReversedRangeIsNotDrawable) {
    struct Case {
        const char* name;
        double xmin, xmax, ymin, ymax;
    } cases[] = {
        {"empty y", -10, 10, 5.5, 5.5},
        {"reversed x", 10, -10, -10, 10},
        {"infinite", -std::numeric_limits<double>::infinity(), 10, -10, 10},
        {"subnormal span", 0, 1e-320, -10, 10},
    };
    for (const Case& c : cases) {
        SetBounds(c.xmin, c.xmax, c.ymin, c.ymax);
        UpdateViewScale(g, 240, 268);
        EXPECT_FALSE(ViewDrawable(View())) << c.name;
        EXPECT_TRUE(std::isfinite(View().OriginX) && std::isfinite(View().OriginY)) << c.name;
        // Panning an undrawable view divides by nothing.
        PanByDrag(doc.ViewWindow, 10, 10, 20, 20);
        // The infinite case is let through, as its span cannot become finite by panning.
        EXPECT_TRUE(std::isfinite(View().Xmax - View().Xmin) || std::isinf(c.xmin)) << c.name;
    }
    UpdateViewScale(g, 0, 0);  // a collapsed client
    // The width is raised to 1, so converting a pixel still has a divisor other than zero.
    EXPECT_EQ(g.clientWidth, 1);
    EXPECT_TRUE(std::isfinite(ScreenToWorld(g, 5, 5).x));
}

TEST_F(ViewTest, ZoomAboutAPoint) {
    struct Case {
        bool out;
        double xmin, xmax, ymin, ymax;
    } cases[] = {
        {false, -4, 6, -4, 6},
        {true, -19, 21, -19, 21},
    };
    for (const Case& c : cases) {
        SetBounds(-10, 10, -10, 10);
        // Zooming in by 2 leaves 10 of the 20 units, 1 - 5 to 1 + 5; zooming out gives 40, 1 - 20
        // to 1 + 20.
        ZoomAtCentre(doc.ViewWindow, 1, 1, c.out);
        ExpectBounds(View(), c.xmin, c.xmax, c.ymin, c.ymax);
    }
}

TEST_F(ViewTest, ZoomWithAZeroFactorKeepsTheRange) {
    // A factor of zero or below cannot scale a range, so it counts as no zoom, inwards as well as
    // outwards.
    doc.ViewWindow.Xfactor = 0;
    doc.ViewWindow.Yfactor = -1;
    ZoomAtCentre(doc.ViewWindow, 1, 1, false);
    ExpectBounds(View(), -10, 10, -10, 10);
    ZoomAtCentre(doc.ViewWindow, 1, 1, true);
    ExpectBounds(View(), -10, 10, -10, 10);
}

// The wheel and the pinch: the world point under the pixel stays under it.
TEST_F(ViewTest, ZoomAboutAPixelKeepsItsPoint) {
    // Each notch applies the factor once, and three divide the range by 8: 20 / 8 = 2.5. Pixel
    // (60, 67) is the point (-5, 5), a quarter of the way across. One notch in leaves 10 units,
    // and the point keeps its quarter if Xmin is -5 - 2.5 = -7.5.
    struct Case {
        int column, row, notches;
        double xmin, xmax, ymin, ymax;
    } cases[] = {
        {60, 67, 1, -7.5, 2.5, -2.5, 7.5},  // in by 2 about (-5, 5)
        {60, 67, -1, -15, 25, -25, 15},     // out by 2
        {120, 134, 3, -1.25, 1.25, -1.25, 1.25},
        {0, 268, 1, -10, 0, -10, 0},  // a corner stays a corner
        {200, 10, 0, -10, 10, -10, 10},
    };
    for (const Case& c : cases) {
        SetBounds(-10, 10, -10, 10);
        const WorldPoint before = ScreenToWorld(g, c.column, c.row);
        ZoomByNotches(g, c.column, c.row, c.notches);
        ExpectBounds(View(), c.xmin, c.xmax, c.ymin, c.ymax);
        const WorldPoint after = ScreenToWorld(g, c.column, c.row);
        EXPECT_NEAR(after.x, before.x, 1e-12) << c.column << "," << c.row;
        EXPECT_NEAR(after.y, before.y, 1e-12) << c.column << "," << c.row;
    }
    // A pinch scales both axes alike; a scale that is no scale changes nothing.
    SetBounds(-10, 10, -10, 10);
    ZoomAboutPixel(g, 120, 134, 4, 4);
    ExpectBounds(View(), -2.5, 2.5, -2.5, 2.5);
    for (double k : {0.0, -2.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        ZoomAboutPixel(g, 120, 134, k, k);
        ExpectBounds(View(), -2.5, 2.5, -2.5, 2.5);
    }
    // The axes are scaled independently: the zero factor leaves x alone while y is still halved.
    doc.ViewWindow.Xfactor = 0;
    ZoomByNotches(g, 120, 134, 1);
    ExpectBounds(View(), -2.5, 2.5, -1.25, 1.25);
}

TEST_F(ViewTest, PresetsAndPre) {
    doc.ViewWindow.Xfactor = 3;
    SetBounds(-1, 1, -2, 2);
    g.mode = Trace;
    ViewAction a = QuickPreset(g, PresetTrig);
    EXPECT_TRUE(a.repaint);
    EXPECT_EQ(g.mode, Normal);
    ExpectBounds(View(), -9.4245, 9.4245, -1.5, 1.5);
    EXPECT_DOUBLE_EQ(View().Xfactor, 3);
    RestorePreviousView(g);
    ExpectBounds(View(), -1, 1, -2, 2);
    // A second restore gives the same bounds, so restoring does not swap the current view with the
    // saved one.
    RestorePreviousView(g);
    ExpectBounds(View(), -1, 1, -2, 2);

    // The rows follow the numeric order of the preset constants, so a preset inserted among them
    // needs its row at the same place.
    const double table[PresetCount][4] = {
        {-6.5, 6.5, -3.3, 3.3}, {-9.4245, 9.4245, -1.5, 1.5}, {-0.5, 5.5, -3.75, 2.75},
        {-2.2, 2.2, -0.5, 4.0}, {-6.5, 6.5, -0.5, 8.0},       {-6.5, 6.5, -8.0, 0.5},
        {-10, 10, -10, 10},
    };
    for (int p = 0; p < PresetCount; ++p) {
        ApplyPreset(doc.ViewWindow, p);
        ExpectBounds(View(), table[p][0], table[p][1], table[p][2], table[p][3]);
    }
}

TEST_F(ViewTest, PreRestoresOnlyTheFourBounds) {
    SavePreviousView(g);
    // Planted in the saved copy only. If the restore copied the whole structure, the factor would
    // come back as 7 and not stay 2.
    g.previousView.Xfactor = 7;
    g.previousView.OriginX = 55;
    ApplyPreset(doc.ViewWindow, PresetInit);
    RestorePreviousView(g);
    ExpectBounds(View(), -10, 10, -10, 10);
    EXPECT_DOUBLE_EQ(View().Xfactor, 2);
}

TEST_F(ViewTest, Panning) {
    // A key moves the window by 2 units, equal to the view's step, and the range keeps its width.
    struct Case {
        PanDirection d;
        double xmin, xmax, ymin, ymax;
    } cases[] = {
        {PanDirection::Left, -12, 8, -10, 10},
        {PanDirection::Right, -8, 12, -10, 10},
        {PanDirection::Up, -10, 10, -8, 12},
        {PanDirection::Down, -10, 10, -12, 8},
    };
    for (const Case& c : cases) {
        SetBounds(-10, 10, -10, 10);
        PanByKey(doc.ViewWindow, c.d);
        ExpectBounds(View(), c.xmin, c.xmax, c.ymin, c.ymax);
    }
    // Dragging 12 pixels right and 134 down moves the picture with the stylus.
    SetBounds(-10, 10, -10, 10);
    // 12 pixels at 12 a unit are one unit, and 134 at 13.4 are ten. The picture follows the
    // stylus, so the x bounds fall by 1 and the y bounds rise by 10.
    PanByDrag(doc.ViewWindow, 100, 100, 112, 234);
    ExpectBounds(View(), -11, 9, 0, 20);
}

TEST_F(ViewTest, AutoFitsTheSampledValues) {
    Sample(0, [](double x) { return x * x; });
    ViewAction a = AutoZoom(g);
    EXPECT_EQ(a.error, 0);
    EXPECT_TRUE(a.repaint);
    // The minimum is searched for because an even number of samples misses x = 0: the nearest lie
    // at about 0.042 on either side. The lower bound is then 1.1 times a small positive value and
    // not zero.
    double lo = 1e30;
    for (const CurveSample& s : g.rows[0].samples) lo = std::min(lo, s.y);
    EXPECT_DOUBLE_EQ(View().Ymin, 1.1 * lo);
    EXPECT_NEAR(View().Ymax, 110, 1e-12);
    EXPECT_DOUBLE_EQ(View().Xmin, -10);

    // All positive with a zero minimum: Ymin is a tenth of the maximum below zero.
    Sample(0, [](double x) { return x < 0 ? 0.0 : x; });
    AutoZoom(g);
    EXPECT_NEAR(View().Ymin, -1, 1e-12);
    EXPECT_NEAR(View().Ymax, 11, 1e-12);
}

TEST_F(ViewTest, AutoRefusals) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double xmin, xmax;
        std::function<double(double)> f;
        const std::wstring* text;
    } cases[] = {
        {"x^2 over 12", -12, 12, [](double x) { return x * x; }, &kTooBig},
        {"below -131", -10, 10, [](double x) { return -x * x * 2; }, &kTooBig},
        {"minus infinity", -10, 10, [](double) { return -INFINITY; }, &kTooBig},
        {"undefined", -10, 10, [](double) { return ERROR_VALUE; }, &kNoBounds},
        {"not a number", -10, 10, [nan](double) { return nan; }, &kNoBounds},
    };
    for (const Case& c : cases) {
        SetBounds(c.xmin, c.xmax, -3, 3);
        UpdateViewScale(g, 240, 268);
        // A mode other than Normal, so that the refusal can be seen to end it.
        g.mode = Box;
        // Sampled after the bounds and the client size are set, since both decide where the
        // samples lie. A refusal must leave these bounds untouched.
        Sample(0, c.f);
        ViewAction a = AutoZoom(g);
        ExpectError(a, *c.text);
        EXPECT_EQ(g.mode, Normal) << c.name;
        ExpectBounds(View(), c.xmin, c.xmax, -3, 3);
    }
    // Nothing selected at all.
    doc.Slots[0].selected = 0;
    ExpectError(AutoZoom(g), kNoBounds);
}

TEST_F(ViewTest, AutoOnAConstantCentresIt) {
    // A flat curve has no height to fit, so a tenth of its size is added on each side: 5 gives 4.5
    // to 5.5. Zero has no size and gets one unit each way. Without this the range would be empty
    // and the view undrawable.
    struct Case {
        double value, ymin, ymax;
    } cases[] = {{5, 4.5, 5.5}, {0, -1, 1}, {-2, -2.2, -1.8}};
    for (const Case& c : cases) {
        Sample(0, [&](double) { return c.value; });
        EXPECT_EQ(AutoZoom(g).error, 0);
        EXPECT_DOUBLE_EQ(View().Ymin, c.ymin) << c.value;
        EXPECT_DOUBLE_EQ(View().Ymax, c.ymax) << c.value;
        UpdateViewScale(g, 240, 268);
        EXPECT_TRUE(ViewDrawable(View()));
    }
}

TEST_F(ViewTest, AutoCombinesCurvesAndSkipsUndefinedOnes) {
    Sample(1, [](double) { return ERROR_VALUE; });
    Sample(3, [](double x) { return x; });
    Sample(5, [](double x) { return x < 0 ? ERROR_VALUE : 2 * x; });
    g.rows[5].samples[0].y = ERROR_VALUE;
    EXPECT_EQ(AutoZoom(g).error, 0);
    // Slot 3 supplies the minimum of -10 and slot 5 the maximum of 20, each widened by the factor
    // 1.1. The undefined values would otherwise spoil both limits.
    EXPECT_NEAR(View().Ymin, -11, 1e-12);
    EXPECT_NEAR(View().Ymax, 22, 1e-12);
}

TEST_F(ViewTest, BoxDraggedWithTheStylus) {
    ViewAction a = BeginBoxZoom(g);
    EXPECT_EQ(g.mode, Box);
    EXPECT_EQ(a.title, L"Choose First point");
    EXPECT_EQ(a.showBar, BarTrace);
    a = ChoiceStylusDown(g, 60, 67);
    EXPECT_TRUE(g.firstCornerSet);
    EXPECT_EQ(a.title, L"Choose Second point");
    EXPECT_DOUBLE_EQ(g.firstCorner.x, -5);
    EXPECT_DOUBLE_EQ(g.firstCorner.y, 5);
    // A passing position only; the corner that counts is the last one, at (180, 201), which is the
    // point (5, -5).
    ChoiceStylusMove(g, 200, 10);
    a = ChoiceStylusMove(g, 180, 201);
    EXPECT_TRUE(a.repaint);
    a = ChoiceStylusUp(g, 180, 201);
    EXPECT_EQ(a.error, 0);
    EXPECT_EQ(a.title, L"Kalvora");
    EXPECT_EQ(a.showBar, BarMain);
    EXPECT_EQ(g.mode, Normal);
    EXPECT_FALSE(g.firstCornerSet);
    ExpectBounds(View(), -5, 5, -5, 5);
    RestorePreviousView(g);
    ExpectBounds(View(), -10, 10, -10, 10);
}

TEST_F(ViewTest, BoxWithoutHeightOrWidthIsRefused) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
    } cases[] = {{"horizontal line", 30, 100, 200, 100},
                 {"vertical line", 30, 20, 30, 200},
                 {"tap", 50, 50, 50, 50}};
    for (const Case& c : cases) {
        SetBounds(-10, 10, -10, 10);
        BeginBoxZoom(g);
        ChoiceStylusDown(g, c.x0, c.y0);
        ChoiceStylusMove(g, c.x1, c.y1);
        ViewAction a = ChoiceStylusUp(g, c.x1, c.y1);
        // Corners sharing a column or a row would make an empty range. The choice still ends, and
        // the user has to begin again.
        ExpectError(a, kSamePoints);
        EXPECT_EQ(g.mode, Normal) << c.name;
        EXPECT_EQ(a.title, L"Kalvora");
        ExpectBounds(View(), -10, 10, -10, 10);
    }
}

TEST_F(ViewTest, BoxWithTheKeys) {
    BeginBoxZoom(g);
    // The pointer is placed by hand, so the expected columns do not depend on where the choice
    // starts it.
    g.pointer.screenX = 120;
    g.pointer.screenY = 134;
    // Each press moves the pointer by 5 pixels: 12 presses go from 120 to 60, the 24 to the right
    // reach 180, and the 4 upwards go from row 134 to 114.
    for (int i = 0; i < 12; ++i) ChoiceKeyDown(g, ChoiceKey::Left);  // column 60
    ViewAction a = ChoiceKeyDown(g, ChoiceKey::Enter);
    EXPECT_TRUE(g.firstCornerSet);
    EXPECT_FALSE(a.repaint);
    EXPECT_EQ(a.title, L"Choose Second point");
    for (int i = 0; i < 24; ++i) ChoiceKeyDown(g, ChoiceKey::Right);  // column 180
    for (int i = 0; i < 4; ++i) ChoiceKeyDown(g, ChoiceKey::Up);      // row 114
    a = ChoiceKeyDown(g, ChoiceKey::Enter);
    EXPECT_EQ(a.error, 0);
    EXPECT_EQ(g.mode, Normal);
    EXPECT_DOUBLE_EQ(View().Xmin, -5);
    EXPECT_DOUBLE_EQ(View().Xmax, 5);
    EXPECT_DOUBLE_EQ(View().Ymin, 0);
    EXPECT_NEAR(View().Ymax, 10 - 20.0 * 114 / 268, 1e-12);
}

TEST_F(ViewTest, KeysKeepThePointerOnThePicture) {
    BeginZoomCentre(g, false);
    // A hundred presses would move 500 pixels, more than either side. The pointer stops at the
    // first row and at the last real column, 239 and not 240.
    for (int i = 0; i < 100; ++i) ChoiceKeyDown(g, ChoiceKey::Up);
    EXPECT_EQ(g.pointer.screenY, 0);
    for (int i = 0; i < 100; ++i) ChoiceKeyDown(g, ChoiceKey::Right);
    EXPECT_EQ(g.pointer.screenX, 239);
}

TEST_F(ViewTest, StylusUpWithoutFirstCornerDoesNothing) {
    BeginBoxZoom(g);
    // Lifting without a first corner neither completes nor cancels the choice; it goes on waiting.
    ViewAction a = ChoiceStylusUp(g, 10, 10);
    EXPECT_EQ(a.error, 0);
    EXPECT_EQ(g.mode, Box);
}

TEST_F(ViewTest, ZoomCentreChoice) {
    struct Case {
        bool out;
        ChoiceKey finish;
        double xmin, xmax;
    } cases[] = {{false, ChoiceKey::Enter, -5, 5}, {true, ChoiceKey::Enter, -20, 20}};
    for (const Case& c : cases) {
        SetBounds(-10, 10, -10, 10);
        ViewAction a = BeginZoomCentre(g, c.out);
        EXPECT_EQ(g.mode, ZoomCentre);
        EXPECT_EQ(g.zoomOut, c.out);
        EXPECT_EQ(a.title, L"Choose middle point");
        EXPECT_EQ(a.showBar, BarTrace);
        // The pointer starts in the middle of the client, so pressing Enter at once zooms about
        // the view's own centre, here (0, 0).
        EXPECT_EQ(g.pointer.screenX, 120);
        EXPECT_EQ(g.pointer.screenY, 134);
        a = ChoiceKeyDown(g, c.finish);
        EXPECT_EQ(g.mode, Normal);
        EXPECT_EQ(a.title, L"Kalvora");
        EXPECT_EQ(a.showBar, BarMain);
        ExpectBounds(View(), c.xmin, c.xmax, c.xmin, c.xmax);
    }
    // With the stylus: the centre is where it is lifted.
    SetBounds(-10, 10, -10, 10);
    BeginZoomCentre(g, false);
    // Where the stylus goes down does not matter here. Lifting it at (132, 120) sets the centre:
    // 132 / 12 - 10 = 1 for x.
    ChoiceStylusDown(g, 10, 10);
    ChoiceStylusMove(g, 132, 120);
    ChoiceStylusUp(g, 132, 120);
    EXPECT_DOUBLE_EQ((View().Xmin + View().Xmax) / 2, 1);
    EXPECT_NEAR((View().Ymin + View().Ymax) / 2, 10 - 20.0 * 120 / 268, 1e-12);
}

TEST_F(ViewTest, ContextMenuZoomsAtOnce) {
    g.mode = Normal;
    // No choice is begun: the pixel, which is the point (1, 0), serves as the centre at once. The
    // view is saved first, so it can be restored below.
    ViewAction a = ZoomAtPoint(g, 132, 134, false);
    EXPECT_EQ(a.title, L"Kalvora");
    EXPECT_TRUE(a.repaint);
    EXPECT_EQ(g.mode, Normal);
    ExpectBounds(View(), -4, 6, -5, 5);
    RestorePreviousView(g);
    ExpectBounds(View(), -10, 10, -10, 10);
}

TEST_F(ViewTest, EventsOutsideAChoiceAreIgnored) {
    // The choice functions look at the mode first. In Trace mode the same stylus and key events
    // leave the bounds alone and ask for no repaint.
    g.mode = Trace;
    EXPECT_FALSE(ChoiceStylusDown(g, 10, 10).repaint);
    EXPECT_FALSE(ChoiceKeyDown(g, ChoiceKey::Enter).repaint);
    ExpectBounds(View(), -10, 10, -10, 10);
    BeginBoxZoom(g);
    ViewAction a = EscapeChoice(g);
    EXPECT_EQ(g.mode, Normal);
    EXPECT_EQ(a.showBar, BarMain);
    EXPECT_EQ(a.title, L"Kalvora");
}

}  // namespace
