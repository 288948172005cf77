// SPDX-License-Identifier: GPL-3.0-or-later
#include "samples.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds curve samples from a function or from given values, mapping each defined value to a pixel
// row so that analysis code can be tested without drawing.
constexpr double UNDEFINED = 1e30;

// Ymax lands on row 0 and Ymin on row H - 1. For a view of -10 to 10 and H = 268, y = 0 gives
// 133.5, cut to 133.
int Row(double y, double Ymin, double Ymax, int H) {
    const double scale = (H - 1) / (Ymax - Ymin);
    const double row = Ymax * scale - scale * y;
    // Clamping would let a NaN through, and converting it to int is undefined.
    if (std::isnan(row)) return 0;
    return static_cast<int>(std::clamp(row, -2147483647.0, 2147483647.0));
}

}  // namespace

std::vector<CurveSample> PlotSamples(const std::function<double(double)>& f, const PlotView& v) {
    const int n = v.W;
    // Needs a width of at least 2, or the step divides by zero.
    const double dx = (v.Xmax - v.Xmin) / (n - 1);
    std::vector<double> ys(n);
    for (int i = 0; i < n; ++i) ys[i] = f(v.Xmin + i * dx);
    std::vector<CurveSample> out(n);
    double x = v.Xmin;
    for (int i = 0; i < n; ++i) {
        if (i > 0) x += dx;
        // The last sample has no successor and stands in for it.
        const double next = i + 1 < n ? ys[i + 1] : ys[i];
        CurveSample& s = out[i];
        s.x = x;
        s.y = ys[i];
        s.error = ys[i] == UNDEFINED ? 1 : 0;
        if (ys[i] != UNDEFINED && next != UNDEFINED) {
            s.screenX = static_cast<int>((x - v.Xmin) * (v.W - 1) / (v.Xmax - v.Xmin));
            s.screenY = Row(ys[i], v.Ymin, v.Ymax, v.H);
        }
    }
    return out;
}

std::vector<CurveSample> RawSamples(const std::vector<double>& xs, const std::vector<double>& ys,
                                    double Ymin, double Ymax, int H) {
    std::vector<CurveSample> out(xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        out[i].screenX = static_cast<int>(i);
        out[i].x = xs[i];
        out[i].y = ys[i];
        out[i].error = ys[i] == UNDEFINED ? 1 : 0;
        out[i].screenY = ys[i] == UNDEFINED ? 0 : Row(ys[i], Ymin, Ymax, H);
    }
    return out;
}
