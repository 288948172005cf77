// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/implicit_zero.h"

#include <algorithm>
#include <cmath>

#include "expr/eval.h"

namespace {

// Halvings of a sign change; 2^-16 of half a pixel.
constexpr int kHalvings = 16;
// |G| this many times the larger end: a pole, not a zero.
constexpr double kGrowth = 100;
// A zero's ends shrink below this part of where they started.
constexpr double kShrink = 0.5;
// Newton steps of the search inside a pixel, and how small |G| must get there
// against the pixel's own values.
constexpr int kNewtonSteps = 40;
constexpr double kZeroTolerance = 1e-9;

double G(const CompiledExpr* tree, double x, double y) { return EvaluateXY(x, y, tree).value; }

bool Negative(double g) { return g < 0; }

}  // namespace

bool SignChangeIsZero(const CompiledExpr* tree, double x0, double y0, double g0, double x1,
                      double y1, double g1) {
    if (!ScanValueDefined(g0) || !ScanValueDefined(g1)) return false;  // a domain's edge
    if (g0 == 0 || g1 == 0) return true;
    const double start = std::max(std::fabs(g0), std::fabs(g1));
    for (int k = 0; k < kHalvings; ++k) {
        const double xm = 0.5 * (x0 + x1), ym = 0.5 * (y0 + y1);
        const double gm = G(tree, xm, ym);
        if (!ScanValueDefined(gm) || std::fabs(gm) > kGrowth * start) return false;
        if (gm == 0) return true;
        if (Negative(gm) == Negative(g0)) {
            x0 = xm, y0 = ym, g0 = gm;
        } else {
            x1 = xm, y1 = ym, g1 = gm;
        }
        // Both ends have shrunk: a zero. A pole's ends only grow, a jump's stay.
        if (std::max(std::fabs(g0), std::fabs(g1)) <= kShrink * start) return true;
    }
    return false;
}

bool PixelHoldsZero(const CompiledExpr* tree, double x, double y, double hx, double hy,
                    const PixelValues& v) {
    const double scale =
        std::max({std::fabs(v.left), std::fabs(v.right), std::fabs(v.top), std::fabs(v.bottom)});
    double px = x, py = y;
    // Differences are taken over a small part of the distance still to go, so
    // that kinks such as those of abs() do not stall the search.
    double reach = std::max(hx, hy);
    for (int k = 0; k < kNewtonSteps; ++k) {
        const double g = G(tree, px, py);
        if (!ScanValueDefined(g)) return false;
        if (std::fabs(g) <= kZeroTolerance * scale) return true;
        const double ex = std::clamp(1e-3 * reach, 1e-12 * hx, 0.1 * hx);
        const double ey = std::clamp(1e-3 * reach, 1e-12 * hy, 0.1 * hy);
        const double gx = (G(tree, px + ex, py) - G(tree, px - ex, py)) / (2 * ex);
        const double gy = (G(tree, px, py + ey) - G(tree, px, py - ey)) / (2 * ey);
        const double norm = gx * gx + gy * gy;
        if (!std::isfinite(norm) || norm == 0) return false;  // a flat minimum above 0
        const double sx = g * gx / norm, sy = g * gy / norm;
        px -= sx;
        py -= sy;
        reach = std::hypot(sx, sy);
        if (std::fabs(px - x) > hx || std::fabs(py - y) > hy) return false;  // another pixel's
    }
    return false;
}
