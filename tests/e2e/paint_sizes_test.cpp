// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window's picture on the smallest clients and on views that cannot be
// drawn: nothing divides by zero, the picture has the client's size, and a view
// without scale samples nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/controllers.h"
#include "app/graph_window.h"
#include "app/screens.h"
#include "expr/compiler.h"
#include "graph/viewport.h"
#include "platform/surface.h"
#include "state/app_state.h"

namespace {

// Draws five rows of four kinds on tiny clients and on ranges that give no usable scale. For each
// case the test fills the document, sets the ranges, derives the scale from them and draws with
// DrawScene, then reads the picture from BackBuffer and the sample counts from Graph().
// ReleaseDrawData has to come after those reads and after ShowCachedPicture, since it drops both.
struct PaintCase {
    const char* name;
    int w, h;
    double xmin, xmax, ymin, ymax;
    bool drawable;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in PaintCase's namespace; a
// failure then shows the name instead of raw bytes.
void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.name; }

// The span decides: 5 to 5 gives 0, 5 to 1 gives -4, and 1e308 - (-1e308) overflows to infinity,
// so none of these can be drawn; 1e-300 is tiny but still positive and finite.
const PaintCase kCases[] = {
    {"one_pixel", 1, 1, -10, 10, -10, 10, true},
    {"one_column", 1, 300, -10, 10, -10, 10, true},
    {"one_row", 300, 1, -10, 10, -10, 10, true},
    {"empty_x_range", 100, 100, 5, 5, -1, 1, false},
    {"reversed_ranges", 100, 100, 5, 1, 1, -1, false},
    {"infinite_span", 100, 100, -1e308, 1e308, -1e308, 1e308, false},
    {"tiny_ranges_one_pixel", 1, 1, 0, 1e-300, 0, 1e-300, true},
};

void SetUpSlots() {
    Doc().showGrid = Doc().showAxes = Doc().showCoordinates = Doc().showNames = true;
    Doc().textSize = 12;
    Doc().lineWidth = 2;
    Doc().polarTurns = 1;
    Doc().parameterMax = 6.283185;
    const wchar_t* texts[] = {L"sin(x)", L"1/x", L"x^2+y^2-4", L"x", L"sin(x);cos(x)"};
    const int types[] = {Cartesian, Cartesian, Implicit, Polar, Parametric};
    for (int i = 0; i < 5; ++i) {
        FunctionSlot& s = Doc().Slots[i];
        s.text = texts[i];
        s.type = types[i];
        s.selected = 1;
        s.color = static_cast<uint32_t>(i + 1);
        // The parametric row, i == 4, keeps both halves in text, while each half is compiled on
        // its own, into tree and tree2.
        s.expr = i == 4 ? L"sin(x)" : texts[i];
        s.tree = CompileExpression(s.expr);
        if (i == 4) s.tree2 = CompileExpression(s.expr2 = L"cos(x)");
    }
}

class PaintSizes : public testing::TestWithParam<PaintCase> {};

TEST_P(PaintSizes, PictureHasTheClientSizeAndSamplesOnlyDrawableViews) {
    const PaintCase& c = GetParam();
    SetUpSlots();
    ViewWindow& v = Doc().ViewWindow;
    v.Xmin = c.xmin, v.Xmax = c.xmax, v.Ymin = c.ymin, v.Ymax = c.ymax;
    UpdateViewScale(Graph(), c.w, c.h);
    EXPECT_EQ(ViewDrawable(v), c.drawable);
    plat::Surface screen = plat::CreateSurface(c.w, c.h);
    DrawScene(nullptr, screen);
    ASSERT_NE(BackBuffer, nullptr);
    EXPECT_EQ(plat::SurfaceWidth(BackBuffer), c.w);
    EXPECT_EQ(plat::SurfaceHeight(BackBuffer), c.h);
    // Row 0 is Cartesian and takes one sample per pixel column: 300 for one_row, 1 for one_column.
    EXPECT_EQ(Graph().rows[0].count, c.drawable ? c.w : 0);
    if (!c.drawable)
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Graph().rows[i].count, 0) << i;
    ShowCachedPicture(screen);
    plat::DestroySurface(screen);
    ReleaseDrawData();
    EXPECT_EQ(BackBuffer, nullptr);
    // Leaving the graph window lets go of the picture's samples with it.
    for (int i = 0; i < SLOT_COUNT; ++i) {
        EXPECT_EQ(Graph().rows[i].count, 0) << i;
        EXPECT_TRUE(Graph().rows[i].samples.empty()) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(GraphWindow, PaintSizes, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PaintCase>& info) {
                             // GoogleTest wants unique names of letters, digits and underscores
                             // here, so a new case must keep to that.
                             return std::string(info.param.name);
                         });

}  // namespace
