// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/document_state.h"

Row StateRow(const FunctionSlot& slot) {
    Row row;
    row.text = slot.type == File ? slot.expr : slot.text;
    row.kind = static_cast<GraphKind>(slot.type);
    row.color = slot.color;
    row.shown = slot.selected != 0;
    row.approximation = static_cast<ApproximationMethod>(slot.approx);
    row.settings = {slot.approxVal, slot.approxVal2, slot.beta1, slot.beta2};
    return row;
}

Document StateDocument(const AppStateRec& state) {
    Document doc;
    for (int i = 0; i < kRowCount; ++i) doc.rows[i] = StateRow(state.Slots[i]);
    const ::ViewWindow& v = state.ViewWindow;
    doc.view = {v.Xmin, v.Xmax, v.Ymin, v.Ymax, v.Xfactor, v.Yfactor};
    Options& o = doc.options;
    o.showNames = state.Label;
    o.traceDerivative = state.Diff;
    o.showAxes = state.Axex;
    o.showGrid = state.Setka;
    o.coloredTexts = state.ColorText;
    o.showCoordinates = state.Coord;
    o.smooth = state.Smooth;
    o.lineWidth = state.Wight;
    o.textSize = state.TextSize;
    o.interpolation = static_cast<Interpolation>(state.InterpolationType);
    o.polarTurns = state.MaxAngle;
    o.parameterMin = state.MinParam;
    o.parameterMax = state.MaxParam;
    return doc;
}

void ApplyDocument(const Document& doc, AppStateRec& state) {
    static_assert(kRowCount == SLOT_COUNT);
    for (int i = 0; i < kRowCount; ++i) {
        const Row& row = doc.rows[i];
        FunctionSlot& slot = state.Slots[i];
        slot.type = static_cast<int32_t>(row.kind);
        slot.color = row.color;
        slot.selected = row.shown ? 1 : 0;
        slot.approx = static_cast<uint32_t>(row.approximation);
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
    state.Label = o.showNames;
    state.Diff = o.traceDerivative;
    state.Axex = o.showAxes;
    state.Setka = o.showGrid;
    state.ColorText = o.coloredTexts;
    state.Coord = o.showCoordinates;
    state.Smooth = o.smooth;
    state.Wight = o.lineWidth;
    state.TextSize = o.textSize;
    state.InterpolationType = static_cast<uint32_t>(o.interpolation);
    state.MaxAngle = o.polarTurns;
    state.MinParam = o.parameterMin;
    state.MaxParam = o.parameterMax;
}
