// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/surface_image.h"

#include "platform/qt/surface_rec.h"

namespace plat {

Surface CreateSurfaceAtRatio(int width, int height, double ratio) {
    // A surface of that ratio to take it from: what a window's screen gives.
    SurfaceRec like;
    like.own = QImage(1, 1, QImage::Format_RGB32);
    like.own.setDevicePixelRatio(ratio > 0 ? ratio : 1.0);
    return CreateCompatibleSurface(&like, width, height);
}

QImage SurfaceImage(Surface s) {
    if (!s || s->vector) return QImage();
    return *s->image;
}

}  // namespace plat
