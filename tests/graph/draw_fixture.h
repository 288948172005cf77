// SPDX-License-Identifier: GPL-3.0-or-later
// A 240 x 268 picture over the Standart view with compiled slots, shared by the
// plotting and decoration tests.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "expr/checker.h"
#include "expr/compiler.h"
#include "graph/view_state.h"
#include "graph/viewport.h"
#include "model/parse.h"
#include "platform/surface.h"
#include "state/app_state.h"

// Sets up a graph document, its view and an off-screen picture for tests that draw and then read
// pixels back. A test fills slots with SetSlot, draws into the picture and asks At, Near or Count
// for the result. A call to Resize belongs before the drawing, because it replaces the picture
// along with the view's scale.
constexpr plat::Color kWhite = plat::Rgb(255, 255, 255);
constexpr plat::Color kRed = plat::Rgb(255, 0, 0);

class DrawTest : public ::testing::Test {
protected:
    plat::Surface picture = nullptr;
    AppStateRec doc;
    // Built from doc, so doc has to be declared before it.
    GraphViewState g = ViewOf(doc);  // the graph window's values the plots read and write

    void SetUp() override {
        doc.lineWidth = 1;
        doc.polarTurns = 1;
        doc.parameterMin = 0;
        doc.parameterMax = 6.283185307179586;
        doc.textSize = 12;
        g.keepTrace = false;
        // Tests with several cases call SetUp again for each, so the slots may still hold the
        // trees of the case before.
        for (FunctionSlot& s : doc.Slots) ReleaseSlotData(s), s.selected = 0;
        Resize(240, 268, -10, 10, -10, 10);
    }
    void TearDown() override {
        plat::DestroySurface(picture);
        for (FunctionSlot& s : doc.Slots) ReleaseSlotData(s), s.selected = 0;
    }
    void Resize(int w, int h, double xmin, double xmax, double ymin, double ymax) {
        ViewWindow& v = doc.ViewWindow;
        v.Xmin = xmin, v.Xmax = xmax, v.Ymin = ymin, v.Ymax = ymax;
        // The bounds must be set first, as the scale is computed from them: 20 units over 240 x
        // 268 pixels give 12 and 13.4 pixels a unit.
        UpdateViewScale(g, w, h);
        if (picture) plat::DestroySurface(picture);
        picture = plat::CreateSurface(w, h);
    }
    static CompiledExpr* Compile(const std::wstring& text, CheckMode mode) {
        ParsedText parsed =
            Parse(text, mode == CheckMode::Implicit ? RowKind::Implicit : RowKind::Cartesian);
        EXPECT_TRUE(parsed.accepted());
        // The raw pointer leaves its owner here; SetSlot keeps it in the slot until
        // ReleaseSlotData.
        return parsed.compiled.release();
    }
    // A selected slot of the given kind, compiled as "Draw" does; colour 1 is red.
    FunctionSlot& SetSlot(int i, int type, const std::wstring& text,
                          const std::wstring& text2 = L"", uint32_t color = 1) {
        FunctionSlot& s = doc.Slots[i];
        ReleaseSlotData(s);  // a test may set one slot again
        s.type = type;
        s.color = color;
        s.selected = 1;
        s.text = text2.empty() ? text : text + L";" + text2;
        const CheckMode mode = type == Implicit ? CheckMode::Implicit : CheckMode::Explicit;
        s.tree = Compile(text, mode);
        if (!text2.empty()) s.tree2 = Compile(text2, mode);
        return s;
    }
    plat::Color At(int x, int y) const { return plat::GetPixel(picture, x, y); }
    bool Near(int x, int y, int r, plat::Color c) const {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (At(x + dx, y + dy) == c) return true;
        return false;
    }
    // The rectangle excludes x1 and y1; a negative one stands for the picture's full width or
    // height.
    int Count(plat::Color c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const {
        if (x1 < 0) x1 = g.clientWidth;
        if (y1 < 0) y1 = g.clientHeight;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += At(x, y) == c;
        return n;
    }
};
