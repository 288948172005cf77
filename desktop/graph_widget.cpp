// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/graph_widget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "graph/scene.h"
#include "graph/trace_logic.h"
#include "graph/viewport.h"
#include "platform/qt/surface_image.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace desktop {
namespace {

// Wheel notches closer together than this are one zoom: "Previous View" undoes it whole.
constexpr int kWheelGestureMs = 400;

}  // namespace

GraphWidget::GraphWidget(control::GraphController& graph, control::TraceController& trace,
                         QWidget* parent)
    : QWidget(parent), graph_(graph), trace_(trace) {
    // Move events then come with no button held, which keeps the pointer readout going.
    setMouseTracking(true);
    // Focus by click or Tab, without which the arrow keys of trace would not arrive here.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget; its white
    // fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QString::fromStdWString(LoadStr(kStrGraphName)));
    setProperty("kalvoraCapture", true);
}

// Composes into a surface of its own, swaps the result into picture_, then brings trace into line
// with the new samples. Painting only shows picture_, so a change to the document or the view
// needs a call here to be seen.
void GraphWidget::Redraw() {
    // A widget squeezed to nothing still gets a surface of one pixel.
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    UpdateViewScale(graph_, w, h);
    // The new picture replaces the shown one only once it is whole.
    const double ratio = devicePixelRatioF();
    // Smooth curves on a HiDPI screen are sampled per device pixel; the client-size
    // composition still gives trace its samples.
    const bool device = graph_.doc().smooth && ratio != 1.0;
    // With smooth curves on a scaled screen this first surface serves only for the samples in
    // widget pixels and is replaced below; otherwise it is the picture itself.
    plat::Surface surface =
        device ? plat::CreateSurface(w, h) : plat::CreateSurfaceAtRatio(w, h, ratio);
    plat::SetSmooth(surface, graph_.doc().smooth);
    // In trace the picture keeps the traced row and finds the traced x again.
    const bool tracing = graph_.mode == Trace;
    if (tracing) graph_.keepTrace = true;
    ComposePicture(graph_, surface);
    if (device) {
        plat::DestroySurface(surface);
        // At ratio 1.5 a widget of 800 x 600 gets 1200 x 900 pixels; rounding settles odd
        // products, such as 333 at 1.25, which gives 416.
        surface = plat::CreateSurface(static_cast<int>(std::lround(w * ratio)),
                                      static_cast<int>(std::lround(h * ratio)));
        plat::SetSmooth(surface, true);
        ComposeDevicePicture(graph_, ratio, surface);
    }
    picture_ = plat::SurfaceImage(surface);
    // Marks the larger image with its ratio, so that 1200 x 900 pixels are drawn over 800 x 600 of
    // the widget and not beyond its edge.
    if (device) picture_.setDevicePixelRatio(ratio);
    plat::DestroySurface(surface);
    if (tracing) {
        const FunctionSlot* slot = graph_.TracedSlot();
        // Asked only after composing, because the samples tested are those of the new picture.
        if (slot == nullptr || !TraceCandidate(*slot) || graph_.TracedSamples().Used() == 0) {
            graph_.mode = Normal;  // the traced row is gone
            trace_.exactPointer = false;
        } else if (trace_.exactPointer) {
            trace_.PlaceExactPointer();
        } else {
            trace_.RefindPointer(w);
        }
        // Holds for this one composition.
        graph_.keepTrace = false;
    }
    // What can be traced may have changed with the picture.
    TellTrace();
    update();
}

bool GraphWidget::TraceAt(QPoint at) {
    // The click and its reach are in widget pixels, so the view's scale must fit the present size
    // before they are compared with curves.
    UpdateViewScale(graph_, std::max(width(), 1), std::max(height(), 1));
    if (!trace_.TraceNearest(at.x(), at.y(), kClickReach)) return false;
    update();
    TellTrace();
    return true;
}

bool GraphWidget::BeginTrace() {
    // Asked first because the search below has no answer for finding no row.
    if (!graph_.AnyTraceable()) return false;
    // The row traced last, while it can still be; else the first that can.
    const FunctionSlot* kept = graph_.TracedSlot();
    if (kept == nullptr || !TraceCandidate(*kept))
        for (int i = 0; i < SLOT_COUNT; ++i)
            if (TraceCandidate(graph_.doc().Slots[i])) {
                graph_.traceSlot = i;
                break;
            }
    graph_.mode = Trace;
    // Trace begun from the menu or by key stands on a sample, not at an exact x.
    trace_.exactPointer = false;
    trace_.CopyTracedSample();
    // Kept in step with the pointer, as TraceKey does after a move that did not pan.
    graph_.tracedX = graph_.pointer.x;
    update();
    TellTrace();
    return true;
}

void GraphWidget::EndTrace() {
    // Ending twice does not tell the owner twice.
    if (graph_.mode != Trace) return;
    graph_.mode = Normal;
    trace_.exactPointer = false;
    update();
    TellTrace();
}

// Left and Right step along the curve, Up and Down change curve. A move within the view only
// repaints the crosshair; one that pans needs a whole new picture.
void GraphWidget::TraceKey(int key) {
    if (graph_.mode != Trace) return;
    UpdateViewScale(graph_, std::max(width(), 1), std::max(height(), 1));
    trace_.exactPointer = false;
    bool panned = false;
    if (key == Qt::Key_Left) panned = trace_.StepLeft();
    if (key == Qt::Key_Right) panned = trace_.StepRight();
    // Another curve: the pointer takes its sample at the same index.
    if (key == Qt::Key_Up) trace_.SelectAbove();
    if (key == Qt::Key_Down) trace_.SelectBelow();
    if (key == Qt::Key_Up || key == Qt::Key_Down) trace_.CopyTracedSample();
    if (panned) {
        // Near an end the view pans and the pointer keeps its x.
        Redraw();
        if (onViewChanged) onViewChanged();
        // Redraw has already repainted and told of the trace; going on would overwrite tracedX
        // with the pointer's new place.
        return;
    }
    graph_.tracedX = graph_.pointer.x;
    update();
    TellTrace();
}

// On false `at` is left untouched, so callers must test the result before using it.
bool GraphWidget::TracePixel(QPoint& at) const {
    if (graph_.mode != Trace) return false;
    const CurveSample* s = trace_.TracedPoint();
    // A sample with an error, a y that is not a number or one of 1e29 and above has no place for a
    // crosshair.
    if (s == nullptr || s->error != 0 || std::isnan(s->y) || s->y >= 1e29) return false;
    if (trace_.exactPointer) {
        // An exact pointer is placed from its world coordinates, not from the pixel stored with
        // the sample.
        const plat::Point p = WorldToScreen(graph_.view(), s->x, s->y);
        at = QPoint(p.x, p.y);
        return true;
    }
    // Pixel 0, 0 is taken to mean a sample without a place on the screen.
    if (s->screenX == 0 && s->screenY == 0) return false;
    at = QPoint(s->screenX, s->screenY);
    return true;
}

void GraphWidget::TellTrace() {
    if (onTraceChanged) onTraceChanged();
}

void GraphWidget::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Outside trace the arrows and Escape go on to the base class, which leaves them for the
    // parent widgets.
    if (graph_.mode == Trace &&
        (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        TraceKey(key);
        return;
    }
    if (graph_.mode == Trace && key == Qt::Key_Escape) {
        EndTrace();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Tangent, normal and crosshair are drawn over the finished picture and are not part of it, so
// moving the trace costs a repaint and no composition, and Picture() stays free of them.
void GraphWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!picture_.isNull()) p.drawImage(QPoint(0, 0), picture_);
    if (graph_.mode != Trace) return;
    const FunctionSlot* slot = graph_.TracedSlot();
    const CurveSample* traced = trace_.TracedPoint();
    p.setRenderHint(QPainter::Antialiasing);
    // The tangent and the normal through the traced point, in the curve's colour.
    if (slot != nullptr && traced != nullptr && slot->type != File && slot->type != Implicit &&
        (graph_.showTangent || graph_.showNormal)) {
        const CurveDirection d = DirectionAt(graph_.doc(), *slot, *traced, width());
        const plat::Color c = SlotColor(*slot);
        p.setPen(QPen(QColor(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)), 1));
        // One pass for each line, tangent first, so that both share the pen and the direction
        // found above.
        for (const bool normal : {false, true}) {
            if (!(normal ? graph_.showNormal : graph_.showTangent)) continue;
            plat::Point from, to;
            if (TouchLinePixels(graph_.view(), graph_.ClientSize(),
                                TouchLineAt(traced->x, traced->y, d, normal), from, to))
                p.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
        }
    }
    QPoint at;
    if (!TracePixel(at)) return;
    // A crosshair: a ring on the point and four short arms clear of it.
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(at), 4.0, 4.0);
    // With the point at 100, 50 the right arm runs from 107 to 114, which leaves a gap outside the
    // ring of radius 4.
    for (const QPoint arm : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
        p.drawLine(at + arm * 7, at + arm * 14);
}

// The picture is made for one size and is not stretched, so each new size needs its own.
void GraphWidget::resizeEvent(QResizeEvent*) { Redraw(); }

void GraphWidget::wheelEvent(QWheelEvent* event) {
    // One notch of a common wheel is 120 units. The division drops the rest: 240 is 2 notches,
    // -120 is -1, and a fine step of 60 is 0 and ignored.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) return;
    const QPoint at = event->position().toPoint();
    UpdateViewScale(graph_, width(), height());
    if (!lastWheel_.isValid() || lastWheel_.elapsed() > kWheelGestureMs) SavePreviousView(graph_);
    // Restarted at each notch, so the limit is on the pause and not on the whole turn: notches at
    // 0, 300 and 600 ms are one zoom.
    lastWheel_.start();
    ZoomByNotches(graph_, at.x(), at.y(), notches);
    Redraw();
    TellPointer(at);
    if (onViewChanged) onViewChanged();
}

// Control starts a zoom box; a plain press may become a click or a pan, which the movement before
// the release decides. dragging_ is set only for the plain press.
void GraphWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragFrom_ = event->position().toPoint();
    moved_ = false;
    UpdateViewScale(graph_, width(), height());
    if (event->modifiers() & Qt::ControlModifier) {
        // The handheld's Box, its corners at the press and the release.
        BeginBoxZoom(graph_);
        ChoiceStylusDown(graph_, dragFrom_.x(), dragFrom_.y());
        // Made once as a child of the widget, which deletes it, and reused for later boxes.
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
        // Dragging up or to the left gives a negative size, which normalized turns into a proper
        // rectangle.
        box_->setGeometry(QRect(dragFrom_, at).normalized());
    } else if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        // A few pixels of jitter are still a click.
        if (!moved_ && (at - dragFrom_).manhattanLength() < QApplication::startDragDistance()) {
            TellPointer(at);
            return;
        }
        // Once past the threshold the press stays a drag, so later small moves pan too, and going
        // back to the start does not make it a click.
        moved_ = true;
        UpdateViewScale(graph_, width(), height());
        PanByDrag(graph_.view(), dragFrom_.x(), dragFrom_.y(), at.x(), at.y());
        // The view has already moved this far, so the next pan counts from here: moves of 10 and
        // then 5 pixels pan 15, not 25.
        dragFrom_ = at;
        Redraw();
        if (onViewChanged) onViewChanged();
    }
    TellPointer(at);
}

void GraphWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Worked out before dragging_ is cleared on the next line.
    const bool click = dragging_ && !moved_;
    dragging_ = false;
    if (click) {
        TraceAt(event->position().toPoint());
        return;
    }
    // The end of a pan leaves here, its view having been drawn during the move.
    if (graph_.mode != Box) return;
    const QPoint at = event->position().toPoint();
    if (box_ != nullptr) box_->hide();
    ChoiceStylusMove(graph_, at.x(), at.y());
    // A click without a box leaves the view as it was.
    if (ChoiceStylusUp(graph_, at.x(), at.y()).error != 0) return;
    Redraw();
    // Told apart from onViewChanged because the window records a box as an undo step, while a pan
    // or the wheel only updates the present one.
    if (onBoxZoomed) onBoxZoomed();
}

void GraphWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (onContextMenu) onContextMenu(event->pos());
}

void GraphWidget::TellPointer(QPoint at) {
    // A view that cannot be drawn gives no usable world point, so the last readout stays.
    if (!onPointer || !ViewDrawable(graph_.view())) return;
    const WorldPoint p = ScreenToWorld(graph_, at.x(), at.y());
    onPointer(p.x, p.y);
}

}  // namespace desktop
