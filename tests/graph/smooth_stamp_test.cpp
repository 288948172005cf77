// SPDX-License-Identifier: GPL-3.0-or-later
// Smooth implicit curves and File markers are stamped from dots worked out once:
// against the same picture filled through the path rasteriser (the reference
// below) no channel may differ by more than 8 levels, nor on average by more than
// half a level, at one device pixel a client pixel and at two. One picture of the
// stamped method is kept: KALVORA_UPDATE_GOLDEN=1 writes it again.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "graph/plot.h"
#include "graph/plot_file.h"
#include "graph/sampling.h"
#include "picture_compare.h"
#include "platform/qt/surface_rec.h"

namespace {

// Smooth pictures before the stamps: the dots as one path a few thousand at a time,
// laid over the picture through a clear layer.
void ReferenceDots(QImage& img, const std::vector<double>& xy, double diameter, QRgb color) {
    constexpr int kShapeDots = 2048;
    const int count = static_cast<int>(xy.size() / 2);
    const double r = diameter / 2;
    QImage layer(img.size(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(img.devicePixelRatio());
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(color));
        for (int k = 0; k < count; k += kShapeDots) {
            QPainterPath dots;
            dots.setFillRule(Qt::WindingFill);
            for (int d = k; d < std::min(count, k + kShapeDots); ++d)
                dots.addEllipse(QPointF(xy[2 * d], xy[2 * d + 1]), r, r);
            p.drawPath(dots);
        }
    }
    QPainter p(&img);
    p.drawImage(QPointF(0, 0), layer);
}

// File markers before the stamps: one antialiased ellipse after another.
void ReferenceMarkers(QImage& img, const std::vector<plat::Point>& markers, QRgb color) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen{QColor::fromRgb(color)};
    pen.setWidth(1);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::white);
    for (const plat::Point& m : markers) p.drawEllipse(QRect(m.x - 3, m.y - 3, 5, 5));
}

struct StampCase {
    const char* name;
    const wchar_t* equation;  // implicit; null: File markers
    double half;              // the view: -half .. half across
    int lineWidth;
    double ratio;    // device pixels a client pixel
    size_t minDots;  // the waves have more than one shape's worth (2048)
};

void PrintTo(const StampCase& c, std::ostream* os) { *os << c.name; }

const StampCase kStampCases[] = {
    {"waves", L"sin(x^2+y^2)-cos(x*y)", 5, 1, 1, 4096},
    {"waves_wide", L"sin(x^2+y^2)-cos(x*y)", 5, 2, 1, 4096},
    {"waves_ratio_2", L"sin(x^2+y^2)-cos(x*y)", 5, 1, 2, 4096},
    {"heart", L"(x^2+y^2-1)^3-x^2*y^3", 1.6, 1, 1, 400},
    {"heart_wide_ratio_2", L"(x^2+y^2-1)^3-x^2*y^3", 1.6, 2, 2, 400},
    {"heart_wide", L"(x^2+y^2-1)^3-x^2*y^3", 1.6, 2, 1, 400},
    {"markers", nullptr, 10, 1, 1, 0},
    {"markers_ratio_2", nullptr, 10, 1, 2, 0},
    {"markers_ratio_1_5", nullptr, 10, 1, 1.5, 0},
};

constexpr int kW = 320, kH = 240;

class SmoothStamp : public DrawTest {
protected:
    // The picture at `ratio` device pixels a client pixel, smooth, white; View
    // gives it the case's view.
    void Picture(double ratio) {
        Resize(kW, kH, -1, 1, -1, 1);
        plat::SetSmooth(picture, true);
        QImage& img = picture->own;
        img = QImage(static_cast<int>(std::ceil(kW * ratio)),
                     static_cast<int>(std::ceil(kH * ratio)), QImage::Format_RGB32);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::white);
    }
    void View(double half) {
        ViewWindow& v = doc.ViewWindow;
        v.Xmin = -half, v.Xmax = half;
        v.Ymin = -half * kH / kW, v.Ymax = half * kH / kW;
        UpdateViewScale(g, kW, kH);
    }
    // Draws the case stamped on the picture and through the rasteriser on `reference`.
    void Draw(const StampCase& c, QImage& reference) {
        doc.lineWidth = static_cast<uint32_t>(c.lineWidth);
        Picture(c.ratio);
        View(c.half);
        reference = picture->own.copy();
        const QRgb red = qRgb(255, 0, 0);
        if (c.equation) {
            FunctionSlot& row = SetSlot(0, Implicit, c.equation);
            const ViewWindow& v = doc.ViewWindow;
            const ImplicitSamples curve =
                SampleImplicit(row.tree, v, {kW, kH}, {true, true}, kNoProgress);
            ASSERT_GT(curve.spots.size() / 2, c.minDots);
            DrawImplicit(picture, curve, row, doc.lineWidth, v);
            std::vector<double> xy = curve.spots;
            for (size_t k = 0; k + 1 < xy.size(); k += 2) {
                xy[k] = v.ScaleX * xy[k] + v.OriginX;
                xy[k + 1] = v.OriginY - v.ScaleY * xy[k + 1];
            }
            ReferenceDots(reference, xy, c.lineWidth + 0.15, red);
            return;
        }
        // Markers apart, overlapping, repeated, astride the edges and far off.
        std::vector<plat::Point> markers;
        for (int k = 0; k < 300; ++k) markers.push_back({(k * 37) % 330 - 5, (k * 53) % 250 - 5});
        for (int k = 0; k < 40; ++k) markers.push_back({100 + k, 120 + (k % 3)});
        markers.push_back({100, 120});
        markers.push_back({-1 << 20, 1 << 20});
        DrawFileMarkers(picture, markers, kRed);
        ReferenceMarkers(reference, markers, red);
    }
};

class SmoothStampCases : public SmoothStamp, public testing::WithParamInterface<StampCase> {};

TEST_P(SmoothStampCases, WithinEightLevelsAndHalfALevelOnAverageOfThePathRasteriser) {
    const StampCase& c = GetParam();
    QImage reference;
    Draw(c, reference);
    const QImage& stamped = picture->own;
    ASSERT_EQ(stamped.size(), reference.size());
    const Difference d = Compare(stamped, reference);
    EXPECT_GT(d.drawn, 1000);
    EXPECT_LE(d.most, 8);
    EXPECT_LE(d.mean, 0.5);
    // Where the curve is, too, the two agree to about a level.
    EXPECT_LE(d.meanDrawn, 1.0);
    RecordProperty("most", d.most);
    RecordProperty("mean", std::to_string(d.mean));
    RecordProperty("mean_drawn", std::to_string(d.meanDrawn));
}

INSTANTIATE_TEST_SUITE_P(Pictures, SmoothStampCases, testing::ValuesIn(kStampCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The kept picture of the stamped method: the waves and, over them, markers.
TEST_F(SmoothStamp, GoldenPictureOfTheStampedCurveAndMarkers) {
    QImage unused;
    Draw(kStampCases[1], unused);
    DrawFileMarkers(picture, {{40, 40}, {43, 41}, {160, 120}, {318, 238}}, plat::Rgb(0, 0, 255));
    const QImage& stamped = picture->own;
    ExpectGoldenPixels(stamped, "smooth_stamped.png");
}

}  // namespace
