// The record behind a Window handle. Internal to the Qt implementation.
#pragma once
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <map>
#include <string>

#include "platform/handles.h"
#include "platform/qt/surface_rec.h"

namespace plat {

struct WindowRec {
    QPointer<QWidget> widget;  // the host widget, or the control's own widget
    QImage screen;             // what the window's client area shows (top windows, dialogs)
    SurfaceRec* surface = nullptr;
    bool inPaint = false;
};

}  // namespace plat
