// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/graph_widget.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "graph/scene.h"
#include "graph/viewport.h"
#include "platform/qt/surface_image.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace desktop {
namespace {

// Wheel notches closer together than this are one zoom: "Previous View" undoes it whole.
constexpr int kWheelGestureMs = 400;

}  // namespace

GraphWidget::GraphWidget(control::GraphController& graph, QWidget* parent)
    : QWidget(parent), graph_(graph) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QString::fromStdWString(LoadStr(kStrGraphName)));
    setProperty("kalvoraCapture", true);
}

void GraphWidget::Redraw() {
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    UpdateViewScale(graph_, w, h);
    // The new picture replaces the shown one only once it is whole.
    plat::Surface surface = plat::CreateSurfaceAtRatio(w, h, devicePixelRatioF());
    plat::SetSmooth(surface, graph_.doc().smooth);
    ComposePicture(graph_, surface);
    picture_ = plat::SurfaceImage(surface);
    plat::DestroySurface(surface);
    update();
}

void GraphWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!picture_.isNull()) p.drawImage(QPoint(0, 0), picture_);
}

void GraphWidget::resizeEvent(QResizeEvent*) { Redraw(); }

void GraphWidget::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) return;
    const QPoint at = event->position().toPoint();
    UpdateViewScale(graph_, width(), height());
    if (!lastWheel_.isValid() || lastWheel_.elapsed() > kWheelGestureMs) SavePreviousView(graph_);
    lastWheel_.start();
    ZoomByNotches(graph_, at.x(), at.y(), notches);
    Redraw();
    TellPointer(at);
    if (onViewChanged) onViewChanged();
}

void GraphWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragFrom_ = event->position().toPoint();
    UpdateViewScale(graph_, width(), height());
    if (event->modifiers() & Qt::ControlModifier) {
        // The handheld's Box, its corners at the press and the release.
        BeginBoxZoom(graph_);
        ChoiceStylusDown(graph_, dragFrom_.x(), dragFrom_.y());
        if (box_ == nullptr) box_ = new QRubberBand(QRubberBand::Rectangle, this);
        box_->setGeometry(QRect(dragFrom_, QSize()));
        box_->show();
        return;
    }
    dragging_ = true;
}

void GraphWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (graph_.mode == Box && box_ != nullptr && box_->isVisible()) {
        ChoiceStylusMove(graph_, at.x(), at.y());
        box_->setGeometry(QRect(dragFrom_, at).normalized());
    } else if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        UpdateViewScale(graph_, width(), height());
        PanByDrag(graph_.view(), dragFrom_.x(), dragFrom_.y(), at.x(), at.y());
        dragFrom_ = at;
        Redraw();
        if (onViewChanged) onViewChanged();
    }
    TellPointer(at);
}

void GraphWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = false;
    if (graph_.mode != Box) return;
    const QPoint at = event->position().toPoint();
    if (box_ != nullptr) box_->hide();
    ChoiceStylusMove(graph_, at.x(), at.y());
    // A click without a box leaves the view as it was.
    if (ChoiceStylusUp(graph_, at.x(), at.y()).error != 0) return;
    Redraw();
    if (onBoxZoomed) onBoxZoomed();
}

void GraphWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (onContextMenu) onContextMenu(event->pos());
}

void GraphWidget::TellPointer(QPoint at) {
    if (!onPointer || !ViewDrawable(graph_.view())) return;
    const WorldPoint p = ScreenToWorld(graph_, at.x(), at.y());
    onPointer(p.x, p.y);
}

}  // namespace desktop
