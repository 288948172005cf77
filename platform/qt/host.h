// SPDX-License-Identifier: GPL-3.0-or-later
// The widget of a top-level window, dialog or property page: turns Qt events
// into messages for the record's handler and shows its screen buffer.
#pragma once
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

#include "platform/qt/window_rec.h"

namespace plat {

class HostWidget : public QWidget {
public:
    HostWidget(WindowRec* rec, QWidget* parent);
    WindowRec* rec;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool event(QEvent* e) override;

private:
    bool TouchEvent(QTouchEvent* e);
    bool GestureEvent(QNativeGestureEvent* e);
    void DeliverWheel();
    int wheelEighths_ = 0;  // turned since the last Wheel message, in eighths of a degree
    QPoint wheelAt_;
    bool wheelPosted_ = false;
    bool touchStylus_ = false;  // one finger acts as the stylus
    bool pinching_ = false;
    bool pinchBegun_ = false;
    double pinchSpread_ = 0;
    QPoint lastTouch_;
};

// The device key code of a Qt key event; KeyNone when it has none.
int DeviceKey(int qtKey);
// The key code a key message carries: the device's, Qt's for special keys without
// one, none for printable keys (their characters come as Char messages).
int MessageKey(int qtKey);
// Sends a Stylus message for a mouse event inside `rec`'s client area.
bool SendStylus(WindowRec* rec, MessageKind kind, QPoint p, unsigned modifiers = 0);
// The Modifier bits of Qt's keyboard modifiers.
unsigned ModifierBits(Qt::KeyboardModifiers m);
// A dialog's answer to its default keys (Escape, Enter) when no one took them.
void DialogDefaultKey(WindowRec* dialog, int key);

}  // namespace plat
