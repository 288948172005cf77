// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window's live values: where the pointer is, which row is traced, the
// mode, the client size, the corners of a zoom box and the samples of the picture
// on screen, which trace, Auto, the analysis and its export read. The graph controller holds
// them (control/graph_controller.h); the view code here takes them as an argument.
#pragma once
#include "graph/sampling.h"
#include "state/app_state.h"
#include "state/graph_records.h"

struct GraphViewState {
    AppStateRec* document = nullptr;  // the document this window shows; its owner's
    ViewWindow previousView;          // the view before the last zoom (one level)
    int clientWidth = 0;              // client area size, taken at every paint
    int clientHeight = 0;
    CornerRec firstCorner;  // first corner of a zoom box, centre of Zoom In/Out
    PointerRec pointer;     // the movable pointer
    bool firstCornerSet = false;
    bool zoomOut = false;         // the pending centre choice belongs to Zoom Out
    int mode = Normal;            // GraphModeCode
    int traceSlot = 0;            // index of the traced slot
    bool keepTrace = false;       // a plot keeps the pointer (trace mode panning)
    double tracedX = 0;           // world x of the traced point, kept across a pan
    RowSamples rows[SLOT_COUNT];  // per row, as the last composition sampled it

    AppStateRec& doc() const { return *document; }
    ViewWindow& view() const { return document->ViewWindow; }
    PictureSize ClientSize() const { return {clientWidth, clientHeight}; }
    void ClearSamples() {
        for (RowSamples& r : rows) r.Clear();
    }
};

// A window's values over `doc`, everything else at rest.
inline GraphViewState ViewOf(AppStateRec& doc) {
    GraphViewState g;
    g.document = &doc;
    return g;
}
