// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's graph: the composition the handheld graph window draws
// (graph/scene.h), at the widget's device pixel ratio; the wheel zooms about the
// pointer and a drag pans.
#pragma once
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QRubberBand>
#include <QWidget>
#include <functional>

#include "control/graph_controller.h"

namespace desktop {

class GraphWidget : public QWidget {
public:
    GraphWidget(control::GraphController& graph, QWidget* parent = nullptr);

    // Composes the picture anew for the widget's size and shows it.
    void Redraw();
    // The picture shown, in device pixels.
    const QImage& Picture() const { return picture_; }
    // Told the world point under the pointer as it moves.
    std::function<void(double x, double y)> onPointer;
    // Told after the wheel or a drag changed the view.
    std::function<void()> onViewChanged;
    // Told after a Control-drag zoomed to its box (a step of its own).
    std::function<void()> onBoxZoomed;
    // Asked for the context menu at a point of the widget.
    std::function<void(QPoint at)> onContextMenu;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void TellPointer(QPoint at);

    control::GraphController& graph_;
    QImage picture_;
    QPoint dragFrom_;
    bool dragging_ = false;
    QRubberBand* box_ = nullptr;  // shown while a Control-drag draws a zoom box
    QElapsedTimer lastWheel_;
};

}  // namespace desktop
