// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the drawing surfaces as Qt images, for a shell on Qt Widgets
// that shows them itself (the desktop's graph widget).
#pragma once
#include <QImage>

#include "platform/surface.h"

namespace plat {

// A new off-screen surface of width x height client pixels with `ratio` device
// pixels to a client pixel (a HiDPI screen's), filled with white.
Surface CreateSurfaceAtRatio(int width, int height, double ratio);
// A copy of the surface's pixels with their device pixel ratio; null for none.
QImage SurfaceImage(Surface s);

}  // namespace plat
