// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's graph: the composition the handheld graph window draws
// (graph/scene.h), at the widget's device pixel ratio; the wheel zooms about the
// pointer and a drag pans; a click on a curve traces it (a crosshair on the
// traced point, the arrow keys step along it or change curve, Escape leaves).
#pragma once
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QRubberBand>
#include <QWidget>
#include <functional>

#include "control/graph_controller.h"
#include "control/trace_controller.h"

namespace desktop {

class GraphWidget : public QWidget {
public:
    GraphWidget(control::GraphController& graph, control::TraceController& trace,
                QWidget* parent = nullptr);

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
    // Told when trace began, moved, changed curve or ended, and after each new picture.
    std::function<void()> onTraceChanged;

    // Trace the curve nearest to `at` (a click's reach); false when none is near.
    bool TraceAt(QPoint at);
    // Trace the first traceable curve, the pointer where the picture put it.
    bool BeginTrace();
    void EndTrace();
    // The arrow keys of trace: Left, Right, Up, Down.
    void TraceKey(int key);
    // Where the crosshair stands; false when it has nothing to stand on.
    bool TracePixel(QPoint& at) const;
    // A click within this many pixels of a curve traces it.
    static constexpr int kClickReach = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void TellPointer(QPoint at);

    void TellTrace();

    control::GraphController& graph_;
    control::TraceController& trace_;
    bool moved_ = false;  // the press became a drag: no click
    QImage picture_;
    QPoint dragFrom_;
    bool dragging_ = false;
    QRubberBand* box_ = nullptr;  // shown while a Control-drag draws a zoom box
    QElapsedTimer lastWheel_;
};

}  // namespace desktop
