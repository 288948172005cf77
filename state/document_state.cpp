// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/document_state.h"

// Copies the settings field by field between the live state and a document. StateDocument builds a
// document, using StateRow for each slot, and ApplyDocument writes one back into the state. Both
// directions name their fields by hand, so a new setting has to be added to both or it is lost on
// the way.
Row StateRow(const FunctionSlot& slot) {
    Row row;
    // A File slot's text is the bare file name, which would not find the data again.
    row.text = slot.type == File ? slot.expr : slot.text;
    // The cast needs both enums to use the same numbers; ApplyDocument casts back.
    row.kind = static_cast<GraphKind>(slot.type);
    row.color = slot.color;
    row.shown = slot.selected != 0;
    row.approximation = slot.approx;
    // Filled by position, so the order here matters.
    row.settings = {slot.approxVal, slot.approxVal2, slot.beta1, slot.beta2};
    return row;
}

Document StateDocument(const AppStateRec& state) {
    Document doc;
    for (int i = 0; i < kRowCount; ++i) doc.rows[i] = StateRow(state.Slots[i]);
    const ::ViewWindow& v = state.ViewWindow;
    // The origin, scale and pan steps of the view are not part of a document.
    doc.view = {v.Xmin, v.Xmax, v.Ymin, v.Ymax, v.Xfactor, v.Yfactor};
    Options& o = doc.options;
    o.showNames = state.showNames;
    o.traceDerivative = state.traceDerivative;
    o.showAxes = state.showAxes;
    o.showGrid = state.showGrid;
    o.coloredTexts = state.coloredTexts;
    o.showCoordinates = state.showCoordinates;
    o.smooth = state.smooth;
    o.lineWidth = state.lineWidth;
    o.textSize = state.textSize;
    o.interpolation = static_cast<Interpolation>(state.interpolation);
    o.polarTurns = state.polarTurns;
    o.parameterMin = state.parameterMin;
    o.parameterMax = state.parameterMax;
    doc.parameters = state.parameters;
    return doc;
}

void ApplyDocument(const Document& doc, AppStateRec& state) {
    // One counter indexes both arrays below, so their sizes must agree.
    static_assert(kRowCount == SLOT_COUNT);
    for (int i = 0; i < kRowCount; ++i) {
        const Row& row = doc.rows[i];
        FunctionSlot& slot = state.Slots[i];
        slot.type = static_cast<int32_t>(row.kind);
        slot.color = row.color;
        // Exactly 0 or 1, because AnySelected compares with 1.
        slot.selected = row.shown ? 1 : 0;
        slot.approx = row.approximation;
        slot.approxVal = row.settings.whole1;
        slot.approxVal2 = row.settings.whole2;
        slot.beta1 = row.settings.real1;
        slot.beta2 = row.settings.real2;
    }
    ::ViewWindow& v = state.ViewWindow;
    v.Xmin = doc.view.xMin;
    v.Xmax = doc.view.xMax;
    v.Ymin = doc.view.yMin;
    v.Ymax = doc.view.yMax;
    v.Xfactor = doc.view.xFactor;
    v.Yfactor = doc.view.yFactor;
    const Options& o = doc.options;
    state.showNames = o.showNames;
    state.traceDerivative = o.traceDerivative;
    state.showAxes = o.showAxes;
    state.showGrid = o.showGrid;
    state.coloredTexts = o.coloredTexts;
    state.showCoordinates = o.showCoordinates;
    state.smooth = o.smooth;
    state.lineWidth = o.lineWidth;
    state.textSize = o.textSize;
    state.interpolation = static_cast<uint32_t>(o.interpolation);
    state.polarTurns = o.polarTurns;
    state.parameterMin = o.parameterMin;
    state.parameterMax = o.parameterMax;
    state.parameters = doc.parameters;
    // Must follow the assignment above, which can move or replace the cells that compiled rows
    // read.
    BindParameters(state.parameters);
}
