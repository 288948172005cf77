// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "graph/plot_file.h"
#include "graph/viewport.h"

namespace {

using plat::Point;

// Pixels beyond the picture that a clipped line may still reach (covers wide pens).
constexpr double kClipMargin = 64;

// Liang-Barsky clip of one segment to the box; false when nothing is left.
bool ClipSegment(double box[4], double& x0, double& y0, double& x1, double& y1) {
    // The segment is the point (x0 + t * dx, y0 + t * dy) for t from 0 to 1. Each edge of `box`
    // (left, right, top, bottom) narrows [t0, t1]: a negative p enters at that edge and raises t0,
    // a positive one leaves there and lowers t1. On a picture 100 wide the right edge is 164, so a
    // level line from x = 0 to 328 gets t1 = 164 / 328 = 0.5.
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - box[0], box[1] - x0, y0 - box[2], box[3] - y0};
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: nothing to divide by, the segment is wholly inside or outside of
        // it.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    // The new start waits in ax, ay because the new end is still computed from the old x0, y0.
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

// A single point makes no line and is dropped; the run is emptied either way, so the caller can
// start the next one.
void FlushRun(plat::Surface s, std::vector<Point>& run) {
    if (run.size() >= 2) plat::Polyline(s, run.data(), static_cast<int>(run.size()));
    run.clear();
}

// Takes over the pen: the destructor puts the old one back first, so the pen is no longer selected
// when it is deleted.
struct PenScope {
    plat::Surface surface;
    plat::Pen pen;
    plat::Pen old;
    PenScope(plat::Surface s, plat::Pen p) : surface(s), pen(p), old(plat::SelectPen(s, p)) {}
    ~PenScope() {
        plat::SelectPen(surface, old);
        plat::DeletePen(pen);
    }
};

// Draws the segments i -> i+1 marked in `drawn` as joined polylines.
void DrawSegments(plat::Surface s, PictureSize size, const std::vector<Point>& pts,
                  const std::vector<char>& drawn) {
    std::vector<Point> run;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // An undrawn segment ends the run. With 5 points and marks 1, 1, 0, 1 the polylines are
        // 0-1-2 and 3-4.
        if (!drawn[i]) {
            DrawClippedPolyline(s, size, run.data(), static_cast<int>(run.size()));
            run.clear();
            continue;
        }
        if (run.empty()) run.push_back(pts[i]);
        run.push_back(pts[i + 1]);
    }
    DrawClippedPolyline(s, size, run.data(), static_cast<int>(run.size()));
}

// Smooth pictures draw an implicit curve as round dots as wide as the pen at its
// zeros (world x, y pairs), filled as one shape so that they read as one line.
void DrawZeroSpots(plat::Surface s, const ViewWindow& v, std::vector<double>& xy, plat::Color color,
                   uint32_t lineWidth) {
    // Overwrites the world pairs with pixel positions and keeps their fractions; y is turned over
    // because rows grow downwards.
    for (size_t k = 0; k + 1 < xy.size(); k += 2) {
        xy[k] = v.ScaleX * xy[k] + v.OriginX;
        xy[k + 1] = v.OriginY - v.ScaleY * xy[k + 1];
    }
    const double width = std::clamp<uint32_t>(lineWidth, 1, 16);
    plat::FillDots(s, xy.data(), static_cast<int>(xy.size() / 2), width + 0.15, color);
}

}  // namespace

// The caller owns the pen. A width of 0 becomes 1 and one of 40 becomes 16.
plat::Pen CreateCurvePen(const FunctionSlot& slot, uint32_t lineWidth) {
    const int width = static_cast<int>(std::clamp<uint32_t>(lineWidth, 1, 16));
    return plat::CreatePen(plat::PenStyle::Solid, width, SlotColor(slot));
}

void DrawClippedPolyline(plat::Surface s, PictureSize size, const Point* points, int count) {
    double box[4] = {-kClipMargin, size.width + kClipMargin, -kClipMargin,
                     size.height + kClipMargin};
    std::vector<Point> run;
    for (int i = 0; i + 1 < count; ++i) {
        // As doubles, so that differences of saturated coordinates do not overflow an int.
        double x0 = points[i].x, y0 = points[i].y, x1 = points[i + 1].x, y1 = points[i + 1].y;
        if (!ClipSegment(box, x0, y0, x1, y1)) {
            FlushRun(s, run);
            continue;
        }
        const Point a{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0))};
        const Point b{static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1))};
        // An unclipped end comes back exactly, so a changed pixel means that clipping moved it and
        // the run cannot go on from there.
        const bool startClipped = a.x != points[i].x || a.y != points[i].y;
        if (run.empty() || startClipped) {
            FlushRun(s, run);
            run.push_back(a);
        }
        run.push_back(b);
        // The curve left the box here. The next segment starts a new run, otherwise the two border
        // points would be joined by a false line.
        if (b.x != points[i + 1].x || b.y != points[i + 1].y) FlushRun(s, run);
    }
    FlushRun(s, run);
}

bool CurveBreaks(const Point& a, const Point& b, int H) {
    // Widened before subtracting, since saturated rows can lie further apart than an int holds.
    // With H = 400 a jump of 2000 rows is still joined, one of 2001 breaks.
    const long long rows = std::llabs(static_cast<long long>(a.y) - b.y);
    return rows > kCurveBreakHeights * H || (a.x == 0 && a.y == 0);
}

void DrawBrokenPolyline(plat::Surface s, const Point* points, int n, PictureSize size,
                        const char* breaks) {
    const int H = size.height;
    int start = 0;
    for (int k = 1; k < n; ++k) {
        if (CurveBreaks(points[k - 1], points[k], H) || (breaks && breaks[k - 1])) {
            // Sample k - 1 is left out because it may be the undefined (0, 0). With 6 samples of
            // which number 3 is undefined, the break comes at k = 4: samples 0 to 2 are drawn,
            // then 4 and 5.
            DrawClippedPolyline(s, size, points + start, k - 1 - start);
            start = k;
        }
    }
    DrawClippedPolyline(s, size, points + start, n - start);
}

void DrawImplicitProgress(plat::Surface screen, PictureSize size, int from, int to) {
    if (to <= from) return;
    const double perRow = static_cast<double>(size.width) / size.height;
    const int end = SaturateToInt((to - 1) * perRow);
    // Starts one column after the end of the previous call's bar. At 800 x 400, rows 1 to 4 give
    // columns 1 to 8 and the next call from row 5 begins at 9.
    for (int c = SaturateToInt((from - 1) * perRow + 1); c <= end; ++c) {
        plat::MoveTo(screen, c, 0);
        plat::LineTo(screen, c, 4);
    }
}

void DrawCurve(plat::Surface s, const CurveSamples& curve, const FunctionSlot& row,
               uint32_t lineWidth, PictureSize size) {
    if (curve.samples.empty() && curve.markers.empty()) return;
    if (!curve.markers.empty()) DrawFileMarkers(s, curve.markers, SlotColor(row));
    PenScope pen(s, CreateCurvePen(row, lineWidth));
    // `breaks` has opposite meanings: here a set entry marks a segment to draw, for the broken
    // polyline below it marks one to leave out.
    if (curve.join == CurveJoin::Segments) return DrawSegments(s, size, curve.points, curve.breaks);
    const int n = static_cast<int>(curve.samples.size());
    std::vector<Point> pts(n);
    for (int i = 0; i < n; ++i) pts[i] = {curve.samples[i].screenX, curve.samples[i].screenY};
    DrawBrokenPolyline(s, pts.data(), n, size,
                       curve.breaks.empty() ? nullptr : curve.breaks.data());
}

void DrawImplicit(plat::Surface s, const ImplicitSamples& curve, const FunctionSlot& row,
                  uint32_t lineWidth, const ViewWindow& view) {
    if (curve.stopped) return;
    const plat::Color color = SlotColor(row);
    // SampleImplicit fills either the pixels or the spots, so only one of the two steps draws.
    for (const Point& p : curve.pixels) plat::SetPixel(s, p.x, p.y, color);
    if (curve.smooth) {
        // A copy, because DrawZeroSpots overwrites the pairs and the samples must stay in world
        // coordinates.
        std::vector<double> xy = curve.spots;
        DrawZeroSpots(s, view, xy, color, lineWidth);
    }
}
