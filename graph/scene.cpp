// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/scene.h"

#include <cmath>

#include "graph/decorations.h"
#include "graph/plot_row.h"
#include "graph/viewport.h"

// The order sets what covers what: the grid lies lowest, the axes cross it and the labels come
// last. ComposePicture calls this before its rows, so curves cover all three.
void DrawDecorations(const AppStateRec& doc, ViewWindow view, PictureSize size,
                     plat::Surface surface) {
    if (doc.showGrid) DrawGrid(view, size, surface, doc.textSize);
    if (doc.showAxes) DrawAxes(view, size, surface, doc.textSize);
    if (doc.showCoordinates) DrawCoordinates(view, size, surface, doc.textSize);
}

bool RowDrawable(const FunctionSlot& slot) {
    if (slot.type == File) return slot.pointCount > 0;
    // A point needs both coordinates, so one compiled form alone does not make the row drawable.
    if (slot.type == Parametric) return slot.tree != nullptr && slot.tree2 != nullptr;
    return slot.tree != nullptr;
}

void ComposePicture(GraphViewState& g, plat::Surface surface) {
    const PictureSize size = g.ClientSize();
    plat::FillRectColor(surface, plat::Rect{0, 0, size.width, size.height},
                        plat::Rgb(255, 255, 255));
    const ViewWindow view = g.view();
    DrawDecorations(g.doc(), view, size, surface);
    // With keepTrace set the choice counts as made, and the loop leaves traceSlot alone.
    bool traceChosen = g.keepTrace;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const FunctionSlot& slot = g.doc().Slots[i];
        // Cleared before the skip below, so that a row now deselected or without an expression
        // does not keep the count of an earlier picture.
        g.rows[i].count = 0;
        if (!slot.selected || !RowDrawable(slot)) continue;
        if (!traceChosen && slot.type != Implicit) {
            g.traceSlot = i;
            traceChosen = true;
        }
        PlotRow(g, view, i, surface);
    }
    if (g.doc().showNames) DrawNames(g.doc(), size, surface);
}

void ComposeDevicePicture(GraphViewState& g, double ratio, plat::Surface surface) {
    AppStateRec& doc = g.doc();
    // The options are scaled in the shared document itself, so any exit added before they are put
    // back must restore them too.
    const uint32_t textSize = doc.textSize, lineWidth = doc.lineWidth;
    const PictureSize client = g.ClientSize();
    // A window of its own over the same document, so that trace keeps its samples.
    GraphViewState device = ViewOf(doc);
    UpdateViewScale(device, static_cast<int>(std::lround(client.width * ratio)),
                    static_cast<int>(std::lround(client.height * ratio)));
    // A size outside 8 to 29 counts as 10 before scaling: at ratio 1.5, 12 becomes 18 and 0
    // becomes 15.
    const uint32_t text = textSize >= 8 && textSize <= 29 ? textSize : 10;
    doc.textSize = static_cast<uint32_t>(std::lround(text * ratio));
    doc.lineWidth = static_cast<uint32_t>(std::lround(std::max<uint32_t>(lineWidth, 1) * ratio));
    ComposePicture(device, surface);
    doc.textSize = textSize;
    doc.lineWidth = lineWidth;
    // The device view scaled the same document, so the derived scale fields are computed again for
    // the client size.
    UpdateViewScale(g, client.width, client.height);
}
