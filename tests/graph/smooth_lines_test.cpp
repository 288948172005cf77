// SPDX-License-Identifier: GPL-3.0-or-later
// Smooth curves and grid lines one device pixel wide are written straight into the
// picture: against the same picture drawn through the painter (the reference: the
// surface given an open painter, which every drawing then goes through) no channel
// may differ by more than 8 levels, nor on average by more than half a level, at
// one device pixel a client pixel and at two, with pens 1 and 2 pixels wide. One
// picture of the direct method is kept: KALVORA_UPDATE_GOLDEN=1 writes it again.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "graph/plot.h"
#include "graph/sampling.h"
#include "picture_compare.h"
#include "platform/qt/surface_rec.h"

namespace {

struct LineCase {
    const char* name;
    const wchar_t* curve;  // y = f(x) over -10 .. 10; null: grid lines and ticks alone
    int lineWidth;
    double ratio;  // device pixels a client pixel
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

const LineCase kLineCases[] = {
    {"sin", L"sin(x)*3", 1, 1},
    {"sin_wide", L"sin(x)*3", 2, 1},
    {"sin_ratio_2", L"sin(x)*3", 1, 2},
    {"sin_wide_ratio_2", L"sin(x)*3", 2, 2},
    // Steep enough to leave the picture and come back, clipped at both edges.
    {"steep", L"x^3/2-x", 1, 1},
    {"steep_wide_ratio_2", L"x^3/2-x", 2, 2},
    {"poles", L"tg(x)", 1, 1},
    {"near_horizontal", L"x/37+0.3", 1, 1},
    {"near_horizontal_wide", L"x/37+0.3", 2, 1},
    {"near_horizontal_ratio_2", L"x/37+0.3", 1, 2},
    {"grid", nullptr, 1, 1},
    {"grid_ratio_2", nullptr, 1, 2},
};

constexpr int kW = 320, kH = 240;

class SmoothLines : public DrawTest {
protected:
    plat::Surface reference = nullptr;

    void TearDown() override {
        plat::DestroySurface(reference);
        DrawTest::TearDown();
    }
    // A smooth white picture at `ratio` device pixels a client pixel.
    static void MakeSmooth(plat::Surface s, double ratio) {
        plat::SetSmooth(s, true);
        QImage& img = s->own;
        img = QImage(static_cast<int>(std::ceil(kW * ratio)),
                     static_cast<int>(std::ceil(kH * ratio)), QImage::Format_RGB32);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::white);
    }
    // Grid lines, axes and ticks as the smooth decorations draw them, and lines
    // astride the edges and far off.
    static void Lines(plat::Surface s) {
        plat::Pen dash = plat::CreatePen(plat::PenStyle::Dash, 1, plat::Rgb(200, 200, 200));
        plat::Pen old = plat::SelectPen(s, dash);
        for (int c = 0; c <= kW; c += 37) plat::MoveTo(s, c, 0), plat::LineTo(s, c, kH);
        for (int r = 3; r <= kH; r += 29) plat::MoveTo(s, 0, r), plat::LineTo(s, kW, r);
        plat::MoveTo(s, -50, -20), plat::LineTo(s, kW + 40, kH + 7);  // a dashed diagonal
        plat::SelectPen(s, plat::StockBlackPen());
        plat::MoveTo(s, kW / 2, 0), plat::LineTo(s, kW / 2, kH);
        plat::MoveTo(s, 0, kH / 2), plat::LineTo(s, kW, kH / 2);
        for (int c = 5; c < kW; c += 16)
            plat::MoveTo(s, c, kH / 2 - 3), plat::LineTo(s, c, kH / 2 + 3);
        const plat::Point zigzag[] = {{-30, 200}, {10, 10},   {11, 230},  {60, 231},       {59, 40},
                                      {200, 41},  {400, -90}, {300, 100}, {-100000, 90000}};
        plat::Polyline(s, zigzag, 9);
        const plat::Point closed[] = {{100, 100}, {140, 110}, {120, 160}, {100, 100}};
        plat::Polyline(s, closed, 4);
        plat::SelectPen(s, old);
        plat::DeletePen(dash);
    }
    // Draws the case on the picture and, through an open painter, on `reference`.
    void Draw(const LineCase& c) {
        Resize(kW, kH, -10, 10, -10 * kH / kW, 10.0 * kH / kW);
        doc.lineWidth = static_cast<uint32_t>(c.lineWidth);
        reference = plat::CreateSurface(kW, kH);
        MakeSmooth(picture, c.ratio);
        MakeSmooth(reference, c.ratio);
        reference->painter = new QPainter(&reference->own);
        const auto draw = [&](plat::Surface s) {
            if (!c.curve) return Lines(s);
            const FunctionSlot& row = SetSlot(0, Cartesian, c.curve);
            const CurveSamples curve = SampleCartesian(row.tree, doc.ViewWindow, g.ClientSize());
            ASSERT_GT(curve.samples.size(), 100u);
            DrawCurve(s, curve, row, doc.lineWidth, g.ClientSize());
        };
        draw(picture);
        draw(reference);
        reference->painter->end();
        delete reference->painter;
        reference->painter = nullptr;
    }
};

class SmoothLineCases : public SmoothLines, public testing::WithParamInterface<LineCase> {};

TEST_P(SmoothLineCases, WithinEightLevelsAndHalfALevelOnAverageOfThePainter) {
    Draw(GetParam());
    const Difference d = Compare(picture->own, reference->own);
    EXPECT_GT(d.drawn, 300);
    EXPECT_LE(d.most, 8);
    EXPECT_LE(d.mean, 0.5);
    EXPECT_LE(d.meanDrawn, 1.0);
    RecordProperty("most", d.most);
    RecordProperty("mean", std::to_string(d.mean));
    RecordProperty("mean_drawn", std::to_string(d.meanDrawn));
}

INSTANTIATE_TEST_SUITE_P(Pictures, SmoothLineCases, testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The kept picture of the direct method: grid lines, axes and a curve over them.
TEST_F(SmoothLines, GoldenPictureOfTheDirectLines) {
    Draw(kLineCases[10]);
    const FunctionSlot& row = SetSlot(0, Cartesian, L"sin(x)*3");
    DrawCurve(picture, SampleCartesian(row.tree, doc.ViewWindow, g.ClientSize()), row, 1,
              g.ClientSize());
    const QImage& drawn = picture->own;
    ExpectGoldenPixels(drawn, "smooth_lines.png");
}

}  // namespace
