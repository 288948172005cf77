// SPDX-License-Identifier: GPL-3.0-or-later
// The markers of a File row at its data points (its curve is sampled in
// sample_file.cpp).
#include "graph/plot_file.h"

#include <vector>

#include "graph/plot.h"
#include "platform/surface.h"

namespace {

// Markers further off the picture are not drawn (their box would overflow).
constexpr int kMarkerLimit = 1 << 24;
constexpr int kMarkerRadius = 3;

// Saturated positions reach INT_MIN, whose absolute value is no int.
bool FarOff(int v) { return v < -kMarkerLimit || v > kMarkerLimit; }

}  // namespace

void DrawFileMarkers(plat::Surface surface, const std::vector<plat::Point>& markers,
                     plat::Color color) {
    plat::Pen pen = plat::CreatePen(plat::PenStyle::Solid, 1, color);
    plat::Pen oldPen = plat::SelectPen(surface, pen);
    plat::Brush oldBrush = plat::SelectBrush(surface, plat::StockWhiteBrush());
    std::vector<plat::Rect> boxes;
    boxes.reserve(markers.size());
    for (const plat::Point& p : markers) {
        if (FarOff(p.x) || FarOff(p.y)) continue;
        boxes.push_back(
            {p.x - kMarkerRadius, p.y - kMarkerRadius, p.x + kMarkerRadius, p.y + kMarkerRadius});
    }
    plat::Ellipses(surface, boxes.data(), static_cast<int>(boxes.size()));
    plat::SelectBrush(surface, oldBrush);
    plat::SelectPen(surface, oldPen);
    plat::DeletePen(pen);
}
