// SPDX-License-Identifier: GPL-3.0-or-later
// Smooth lines one device pixel wide written straight into a picture's pixels,
// pixel for pixel as the painter's own thin-pen stroker draws them, without a
// painter set up for every line. Internal to the surfaces (surface.cpp).
#pragma once
#include <QImage>
#include <QPointF>

namespace plat {

struct ThinPen {
    QRgb color;
    bool dashed;  // 6 pixels on, 4 off, from the first point
    bool caps;    // half a pixel more at both ends of an open line
};

// Strokes the polyline through `count` points (device pixels, pixel centres at
// .5) on an RGB32 picture with nothing clipped.
void StrokeThinPolyline(QImage& image, const QPointF* points, int count, const ThinPen& pen);

}  // namespace plat
