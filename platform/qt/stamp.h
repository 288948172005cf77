// SPDX-License-Identifier: GPL-3.0-or-later
// Smooth dots and small shapes written straight into a picture's pixels: the
// antialiased coverage of one dot or shape is worked out once and stamped at every
// place, instead of every one going through the path rasteriser. Internal to the
// surfaces (surface.cpp).
#pragma once
#include <QImage>
#include <QPainter>
#include <QRect>
#include <functional>

namespace plat {

// Fills round dots of `radius` client pixels centred on the `count` points (client
// x, y pairs in xy) in `color` on an RGB32 picture at its device pixel ratio, as the
// rasteriser fills them as one shape a few thousand at a time: where dots of one
// group overlap, their edges gain coverage, never a second coat. `changed` is set
// to the client pixels that changed. False, and nothing drawn, for dots too large
// to keep the stamps of; the caller then fills them itself.
bool StampDots(QImage& image, const double* xy, int count, double radius, QRgb color,
               QRect& changed);

// Draws a small shape (what `paint` draws into a box of `width` x `height` client
// pixels at (0, 0), reaching at most `reach` client pixels beyond it) at the top
// left corner of each box (client x, y pairs in at, `count` of them) in turn, as
// `paint` would draw each on the picture. False, and nothing drawn, when the shape
// is too large to stamp; the caller then draws it itself.
bool StampShapes(QImage& image, const int* at, int count, int width, int height, int reach,
                 quint64 key, const std::function<void(QPainter&)>& paint, QRect& changed);

}  // namespace plat
