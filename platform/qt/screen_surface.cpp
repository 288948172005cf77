// A window's screen surface: the buffer its paint shows.
#include "platform/qt/window_rec.h"

namespace plat {

// Gives a window a surface record over its screen image and keeps that image at the widget's size,
// carrying over the pixels that still fit. The record points at the window's image member, so a
// surface handed out earlier shows the new image after a resize.
Surface WindowSurface(Window w) {
    if (!w) return nullptr;
    if (!w->surface) {
        w->surface = new SurfaceRec;
        w->surface->window = w;
        w->surface->image = &w->screen;
    }
    if (w->widget && w->screen.size() != w->widget->size()) {
        QImage grown(w->widget->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        grown.fill(Qt::white);
        if (!w->screen.isNull()) {
            for (int y = 0; y < std::min(grown.height(), w->screen.height()); ++y)
                std::copy_n(reinterpret_cast<const QRgb*>(w->screen.constScanLine(y)),
                            std::min(grown.width(), w->screen.width()),
                            reinterpret_cast<QRgb*>(grown.scanLine(y)));
        }
        w->screen = grown;
    }
    return w->surface;
}

void FlushWindowSurface(WindowRec* w) {
    // Inside a paint the request is dropped, since Qt does not allow repaint() to recurse.
    if (w->inPaint || !w->widget) return;
    w->widget->repaint();
}

}  // namespace plat
