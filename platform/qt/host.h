// The widget of a top-level window, dialog or property page: turns Qt events
// into messages for the record's handler and shows its screen buffer.
#pragma once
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
    bool event(QEvent* e) override;
};

// The device key code of a Qt key event; KeyNone when it has none.
int DeviceKey(int qtKey);
// Sends a Stylus message for a mouse event inside `rec`'s client area.
bool SendStylus(WindowRec* rec, MessageKind kind, QPoint p);
// A dialog's answer to its default keys (Escape, Enter) when no one took them.
void DialogDefaultKey(WindowRec* dialog, int key);

}  // namespace plat
