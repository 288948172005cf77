// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing of a File function: markers at the data points, then the method's
// curve sampled once per pixel column like a Cartesian function.
#include "graph/plot_file.h"

#include <vector>

#include "approx/curve.h"
#include "expr/eval.h"
#include "graph/plot.h"
#include "graph/viewport.h"
#include "platform/surface.h"
#include "state/app_state.h"
#include "state/graph_view.h"

namespace {

// Markers further off the picture are not drawn (their box would overflow).
constexpr int kMarkerLimit = 1 << 24;
constexpr int kMarkerRadius = 3;

// Saturated positions reach INT_MIN, whose absolute value is no int.
bool FarOff(int v) { return v < -kMarkerLimit || v > kMarkerLimit; }

void DrawMarkers(const ViewWindow& view, FunctionSlot& slot, plat::Surface surface) {
    const int W = ClientWidth, H = ClientHeight;
    plat::Pen pen = plat::CreatePen(plat::PenStyle::Solid, 1, SlotColor(slot));
    plat::Pen oldPen = plat::SelectPen(surface, pen);
    plat::Brush oldBrush = plat::SelectBrush(surface, plat::StockWhiteBrush());
    std::vector<plat::Rect> boxes;
    boxes.reserve(slot.pointCount);
    for (int k = 0; k < slot.pointCount; ++k) {
        DataPoint& p = slot.points[k];
        p.screenX = SaturateToInt((p.x - view.Xmin) * W / (view.Xmax - view.Xmin));
        p.screenY = SaturateToInt((view.Ymax - p.y) * H / (view.Ymax - view.Ymin));
        if (FarOff(p.screenX) || FarOff(p.screenY)) continue;
        boxes.push_back({p.screenX - kMarkerRadius, p.screenY - kMarkerRadius,
                         p.screenX + kMarkerRadius, p.screenY + kMarkerRadius});
    }
    plat::Ellipses(surface, boxes.data(), static_cast<int>(boxes.size()));
    plat::SelectBrush(surface, oldBrush);
    plat::SelectPen(surface, oldPen);
    plat::DeletePen(pen);
}

}  // namespace

ApproxFailure DrawFileFunction(ViewWindow view, int slotIndex, plat::Surface surface,
                               const Progress& progress) {
    FunctionSlot& slot = AppState.Slots[slotIndex];
    slot.samples.clear();
    slot.sampleCount = 0;
    const int W = ClientWidth, H = ClientHeight;
    if (!ViewDrawable(view) || W <= 0 || H <= 0) {
        ResetPointerToCurve(slot);
        return ApproxFailure::None;
    }
    // 1. Markers at the data points.
    DrawMarkers(view, slot, surface);
    // 2. The curve's pen.
    plat::Pen pen = CreateCurvePen(slot);
    plat::Pen oldPen = plat::SelectPen(surface, pen);
    // 3. One sample per pixel column.
    slot.samples.resize(W);
    slot.sampleCount = W;
    // 4. The grid, each abscissa by one multiplication.
    const double s = (view.Xmax - view.Xmin) / (W > 1 ? W - 1 : 1);
    std::vector<double> grid(W);
    for (int i = 0; i < W; ++i) grid[i] = view.Xmin + i * s;
    // 5. and 6. The data, the method's setup and its values.
    std::vector<double> t(slot.pointCount), y(slot.pointCount), values;
    for (int k = 0; k < slot.pointCount; ++k) {
        t[k] = slot.points[k].x;
        y[k] = slot.points[k].y;
    }
    ApproxFailure failure = ApproxFailure::None;  // on failure every value is undefined
    ApproximateValues(slot, t, y, grid, values, progress, &failure);
    ApplyDataGaps(slot.gaps, grid, values);  // where the file's samples were undefined
    // 7. Samples as in a Cartesian plot, each at its grid abscissa.
    std::vector<plat::Point> pts(W);
    for (int i = 0; i < W; ++i) {
        const double x = grid[i];
        CurveSample& c = slot.samples[i];
        c.x = x;
        c.y = values[i];
        c.error = 0;
        const int next = i + 1 < W ? i + 1 : i;
        if (values[i] == ERROR_VALUE || values[next] == ERROR_VALUE) {
            c.screenX = c.screenY = 0;
        } else {
            const plat::Point p = WorldToScreen(view, x, values[i]);
            c.screenX = p.x;
            c.screenY = p.y;
        }
        pts[i] = {c.screenX, c.screenY};
    }
    // 8. Polylines, broken at undefined points and at jumps.
    DrawBrokenPolyline(surface, pts.data(), W, H);
    // 9. The pointer follows the last curve drawn.
    ResetPointerToCurve(slot);
    // 10. The previous pen comes back.
    plat::SelectPen(surface, oldPen);
    plat::DeletePen(pen);
    return failure;
}
