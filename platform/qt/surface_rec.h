// SPDX-License-Identifier: GPL-3.0-or-later
// Records behind the drawing handles: internal to the surfaces (surface.cpp) and
// the Qt windows that own a screen surface.
#pragma once
#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <string>

#include "platform/surface.h"

namespace plat {

struct PenRec {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    Color color = 0;
    bool stock = false;
};

struct BrushRec {
    bool hollow = false;
    Color color = 0;
    bool stock = false;
};

struct FontMeasures;

struct FontRec {
    QFont font;
    int escapement = 0;  // tenths of a degree, counter-clockwise
    bool stock = false;
    FontMeasures* measures = nullptr;  // those of every font like it, found when first measured
};

struct SurfaceRec {
    QImage own;                      // off-screen pictures keep their pixels here
    QImage* image = &own;            // window surfaces point at the window's screen buffer
    bool smooth = false;             // anti-aliased lines, shapes and text
    QPaintDevice* vector = nullptr;  // a vector picture (SVG file) instead of pixels
    QPainter* painter = nullptr;     // open for the vector picture's whole life
    int vectorWidth = 0, vectorHeight = 0;
    QBuffer* vectorBuffer = nullptr;  // the SVG text, written to vectorPath at the end
    std::wstring vectorPath;
    WindowRec* window = nullptr;  // set for a window's screen surface
    // Makes what was drawn on the window's screen visible now (outside a paint);
    // `area` (client pixels; empty for the whole client) is what changed.
    void (*show)(WindowRec* w, const QRect& area) = nullptr;
    Pen pen = nullptr;
    Brush brush = nullptr;
    Font font = nullptr;
    Color textColor = 0;
    Color bkColor = 0xFFFFFF;
    BkMode bkMode = BkMode::Opaque;
    int curX = 0, curY = 0;
    int dashPhase = 0;  // position in the dash pattern, carried across joined segments
};

inline QRgb ToQRgb(Color c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }
inline Color FromQRgb(QRgb c) { return Rgb(qRed(c), qGreen(c), qBlue(c)); }
inline QColor ToQColor(Color c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

}  // namespace plat
