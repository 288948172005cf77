// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's graph: the composition the handheld graph window draws
// (graph/scene.h), at the widget's device pixel ratio; the wheel zooms about the
// pointer and a drag pans.
#pragma once
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void TellPointer(QPoint at);

    control::GraphController& graph_;
    QImage picture_;
    QPoint dragFrom_;
    bool dragging_ = false;
    QElapsedTimer lastWheel_;
};

}  // namespace desktop
