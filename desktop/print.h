// SPDX-License-Identifier: GPL-3.0-or-later
// The graph on paper (or a PDF file): one page, the picture fitted to the
// printable area with the view's aspect kept, drawn at the printer's resolution,
// under the legend of the shown rows in their colours.
#pragma once
#include <QRect>
#include <QSize>

#include "state/app_state.h"

class QPrinter;
class QPainter;

namespace desktop {

// The largest rectangle of `view`'s aspect inside `area`, centred across it and
// at its top.
QRect FitToArea(const QRect& area, QSize view);

// Prints the document's picture as the graph widget of `viewSize` (logical
// pixels) shows it; the graph on screen keeps its samples.
void PrintGraph(AppStateRec& doc, QSize viewSize, QPrinter& printer);
// The same on any painter, `page` its printable area in its device pixels.
void PaintPage(QPainter& painter, const QRect& page, AppStateRec& doc, QSize viewSize);

}  // namespace desktop
