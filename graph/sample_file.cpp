// SPDX-License-Identifier: GPL-3.0-or-later
// A File row's samples: the pixels of its data points, then the method's curve
// sampled once per pixel column like a Cartesian function.
#include <vector>

#include "approx/curve.h"
#include "expr/eval.h"
#include "graph/sampling.h"
#include "graph/viewport.h"
#include "state/app_state.h"

CurveSamples SampleFile(const FunctionSlot& row, const ViewWindow& view, PictureSize size,
                        const Progress& progress) {
    CurveSamples out;
    const int W = size.width, H = size.height;
    if (!ViewDrawable(view) || W <= 0 || H <= 0) return out;
    // 1. The markers' pixels.
    out.markers.resize(row.pointCount);
    for (int k = 0; k < row.pointCount; ++k) {
        const DataPoint& p = row.points[k];
        out.markers[k] = {SaturateToInt((p.x - view.Xmin) * W / (view.Xmax - view.Xmin)),
                          SaturateToInt((view.Ymax - p.y) * H / (view.Ymax - view.Ymin))};
    }
    // 2. One sample per pixel column, each abscissa by one multiplication.
    const double s = (view.Xmax - view.Xmin) / (W > 1 ? W - 1 : 1);
    std::vector<double> grid(W);
    for (int i = 0; i < W; ++i) grid[i] = view.Xmin + i * s;
    // 3. The data, the method's setup and its values.
    std::vector<double> t(row.pointCount), y(row.pointCount), values;
    for (int k = 0; k < row.pointCount; ++k) {
        t[k] = row.points[k].x;
        y[k] = row.points[k].y;
    }
    // On failure every value is undefined.
    ApproximateValues(row, t, y, grid, values, progress, &out.failure);
    ApplyDataGaps(row.gaps, grid, values);  // where the file's samples were undefined
    // 4. Samples as in a Cartesian curve, each at its grid abscissa.
    out.samples.resize(W);
    for (int i = 0; i < W; ++i) {
        const double x = grid[i];
        CurveSample& c = out.samples[i];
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
    }
    // 5. Drawn as polylines, broken at undefined points and at jumps.
    out.join = CurveJoin::Broken;
    return out;
}
