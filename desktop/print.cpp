// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/print.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "graph/decorations.h"
#include "graph/scene.h"
#include "graph/viewport.h"
#include "platform/qt/surface_image.h"

namespace desktop {
namespace {

// A picture of more device pixels than this is drawn coarser: a page at the
// printer's full resolution can take more memory than a picture may.
constexpr double kMostPicturePixels = 16e6;  // about 580 dots an inch across A4

QColor ColourOf(const FunctionSlot& slot) {
    const uint32_t c = SlotColor(slot);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The legend's lines on top of the page; returns the height they take.
int DrawLegend(QPainter& p, const AppStateRec& doc, const QRect& page) {
    QFont font = p.font();
    font.setPixelSize(std::max(page.height() / 60, 8));
    p.setFont(font);
    const QFontMetrics metrics(font);
    int y = page.top();
    for (const FunctionSlot& slot : doc.Slots) {
        if (!slot.selected || !RowDrawable(slot)) continue;
        p.setPen(ColourOf(slot));
        p.drawText(QRect(page.left(), y, page.width(), metrics.height()), Qt::AlignLeft,
                   QString::fromStdWString(CurveName(slot)));
        y += metrics.height();
    }
    return y - page.top() + (y > page.top() ? metrics.height() / 2 : 0);
}

}  // namespace

QRect FitToArea(const QRect& area, QSize view) {
    if (area.isEmpty() || view.isEmpty()) return QRect(area.topLeft(), QSize(0, 0));
    const double scale = std::min(static_cast<double>(area.width()) / view.width(),
                                  static_cast<double>(area.height()) / view.height());
    const QSize size(static_cast<int>(view.width() * scale),
                     static_cast<int>(view.height() * scale));
    return QRect(QPoint(area.left() + (area.width() - size.width()) / 2, area.top()), size);
}

void PrintGraph(AppStateRec& doc, QSize viewSize, QPrinter& printer) {
    QPainter painter(&printer);
    if (!painter.isActive()) return;
    PaintPage(
        painter,
        QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size()), doc,
        viewSize);
}

void PaintPage(QPainter& painter, const QRect& page, AppStateRec& doc, QSize viewSize) {
    if (viewSize.isEmpty()) return;
    const int legend = DrawLegend(painter, doc, page);
    const QRect target = FitToArea(page.adjusted(0, legend, 0, 0), viewSize);
    if (target.isEmpty()) return;
    double ratio = static_cast<double>(target.width()) / viewSize.width();
    ratio = std::min(ratio, std::sqrt(kMostPicturePixels / (viewSize.width() * viewSize.height())));
    // A view state of its own: the screen's samples and pointer stay as they are.
    GraphViewState g = ViewOf(doc);
    const ViewWindow shown = doc.ViewWindow;
    UpdateViewScale(g, viewSize.width(), viewSize.height());
    plat::Surface surface = plat::CreateSurfaceAtRatio(viewSize.width(), viewSize.height(), ratio);
    plat::SetSmooth(surface, true);  // paper has no pixels to be exact to
    ComposePicture(g, surface);
    // A preview shows the page smaller than its pixels: lines must not break up.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, plat::SurfaceImage(surface));
    plat::DestroySurface(surface);
    doc.ViewWindow = shown;
}

}  // namespace desktop
