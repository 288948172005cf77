// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a pixel of an implicit curve holds a zero of G(x, y). The scan sees
// G at four points around each pixel centre; a sign change between two of them
// is a zero only when |G| shrinks as the step between them is halved (a pole or
// the edge of G's domain changes sign too, but grows or has no value). Where G
// touches 0 without changing sign ((x^2+y^2-4)^2), or its zero set is smaller
// than the pixel, the four values are small against their differences: a
// Newton search inside the pixel then looks for the zero itself.
#pragma once
#include <algorithm>
#include <cmath>

#include "expr/eval.h"

struct CompiledExpr;

// A value of the scan: failed evaluations are ERROR_VALUE. Inline, with the
// candidate test below: the scan asks both at every pixel.
inline bool ScanValueDefined(double g) { return std::isfinite(g) && g != ERROR_VALUE; }

// G changes sign between (x0, y0) with value g0 and (x1, y1) with value g1:
// true when a zero lies between them, false when G only jumps there.
bool SignChangeIsZero(const CompiledExpr* tree, double x0, double y0, double g0, double x1,
                      double y1, double g1);

// The four scan values of the pixel centred at (x, y), hx and hy half its size:
// left and right at (x -+ hx, y), top and bottom at (x, y +- hy).
struct PixelValues {
    double left, right, top, bottom;
};

// True when the four values make a zero inside the pixel likely although none
// of them differs in sign from another: a plane through them would reach 0
// within about a pixel.
inline bool TouchingCandidate(const PixelValues& v) {
    const double l = v.left, r = v.right, t = v.top, b = v.bottom;
    if (!(l * r > 0 && t * b > 0 && l * t > 0)) return false;  // a sign change, 0 or NaN
    const double smallest =
        std::min(std::min(std::fabs(l), std::fabs(r)), std::min(std::fabs(t), std::fabs(b)));
    if (smallest > std::max(std::fabs(r - l), std::fabs(t - b))) return false;
    return ScanValueDefined(l) && ScanValueDefined(r) && ScanValueDefined(t) && ScanValueDefined(b);
}

// Searches the pixel for a point where G vanishes; true when one is found.
bool PixelHoldsZero(const CompiledExpr* tree, double x, double y, double hx, double hy,
                    const PixelValues& v);
