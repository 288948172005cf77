// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/plot_row.h"

#include <algorithm>
#include <utility>

#include "graph/plot.h"
#include "state/graph_view.h"

namespace {

bool g_oneThread = false;

// The samples go to the row, where trace and the others read them; a File row's
// data points learn their pixels.
void KeepSamples(FunctionSlot& slot, CurveSamples& curve) {
    slot.samples = std::move(curve.samples);
    slot.sampleCount = static_cast<int>(slot.samples.size());
    for (size_t k = 0; k < curve.markers.size() && k < slot.points.size(); ++k) {
        slot.points[k].screenX = curve.markers[k].x;
        slot.points[k].screenY = curve.markers[k].y;
    }
}

// A row's samples go before it is sampled again.
FunctionSlot& ClearedSlot(int slotIndex) {
    FunctionSlot& slot = AppState.Slots[slotIndex];
    slot.samples.clear();
    slot.sampleCount = 0;
    return slot;
}

void DrawAndKeep(FunctionSlot& slot, plat::Surface surface, CurveSamples curve) {
    DrawCurve(surface, curve, slot, ClientSize());
    KeepSamples(slot, curve);
    ResetPointerToCurve(slot);
}

void ResetPointerImplicit() {
    if (KeepTrace) return;
    PointerPos.index = ClientWidth / 2;
    PointerPos.screenX = PointerPos.screenY = ClientWidth / 2;
}

}  // namespace

PictureSize ClientSize() { return {ClientWidth, ClientHeight}; }

CurveSettings DocumentCurveSettings() {
    return {AppState.MaxAngle, AppState.MinParam, AppState.MaxParam};
}

void ResetPointerToCurve(const FunctionSlot& slot) {
    if (KeepTrace) return;
    PointerPos.index = ClientWidth / 2;
    PointerPos.screenX = PointerPos.screenY = PointerPos.error = 0;
    if (slot.samples.empty()) return;
    // Curves with fewer samples than half the width (polar) use their last one.
    const size_t i = std::min<size_t>(PointerPos.index, slot.samples.size() - 1);
    PointerPos.screenX = slot.samples[i].screenX;
    PointerPos.screenY = slot.samples[i].screenY;
    PointerPos.error = slot.samples[i].error;
}

void PlotDecart(ViewWindow view, int slotIndex, plat::Surface surface) {
    FunctionSlot& slot = ClearedSlot(slotIndex);
    DrawAndKeep(slot, surface, SampleDecart(slot.tree, view, ClientSize()));
}

void PlotPolar(ViewWindow view, int slotIndex, plat::Surface surface) {
    FunctionSlot& slot = ClearedSlot(slotIndex);
    DrawAndKeep(slot, surface, SamplePolar(slot.tree, view, ClientSize(), AppState.MaxAngle));
}

void PlotParametric(ViewWindow view, int slotIndex, plat::Surface surface) {
    FunctionSlot& slot = ClearedSlot(slotIndex);
    DrawAndKeep(slot, surface,
                SampleParametric(slot.tree, slot.tree2, view, ClientSize(), AppState.MinParam,
                                 AppState.MaxParam));
}

ApproxFailure DrawFileFunction(ViewWindow view, int slotIndex, plat::Surface surface,
                               const Progress& progress) {
    FunctionSlot& slot = ClearedSlot(slotIndex);
    CurveSamples curve = SampleFile(slot, view, ClientSize(), progress);
    const ApproxFailure failure = curve.failure;
    DrawAndKeep(slot, surface, std::move(curve));
    return failure;
}

void ScanImplicitOnOneThread(bool on) { g_oneThread = on; }

int PlotImplicit(ViewWindow view, int slotIndex, plat::Surface surface, const Progress& progress) {
    FunctionSlot& slot = ClearedSlot(slotIndex);
    const ImplicitSamples curve = SampleImplicit(slot.tree, view, ClientSize(),
                                                 {plat::IsSmooth(surface), g_oneThread}, progress);
    DrawImplicit(surface, curve, slot, view);
    ResetPointerImplicit();
    return curve.rowsDone;
}

void PlotRow(ViewWindow view, int slot, plat::Surface surface, const Progress& progress) {
    const int32_t type = AppState.Slots[slot].type;
    switch (type < Polar ? Decart : type) {
        case Polar:
            return PlotPolar(view, slot, surface);
        case Decart:
            return PlotDecart(view, slot, surface);
        case Parametric:
            return PlotParametric(view, slot, surface);
        case File:
            DrawFileFunction(view, slot, surface, progress);
            return;
        case Implicit:
            PlotImplicit(view, slot, surface, progress);
            return;
        default:
            return;
    }
}
