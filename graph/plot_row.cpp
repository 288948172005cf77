// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/plot_row.h"

#include <algorithm>
#include <utility>

#include "graph/plot.h"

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

void DrawAndKeep(GraphViewState& g, FunctionSlot& slot, plat::Surface surface, CurveSamples curve) {
    DrawCurve(surface, curve, slot, g.ClientSize());
    KeepSamples(slot, curve);
    ResetPointerToCurve(g, slot);
}

void ResetPointerImplicit(GraphViewState& g) {
    if (g.keepTrace) return;
    g.pointer.index = g.clientWidth / 2;
    g.pointer.screenX = g.pointer.screenY = g.clientWidth / 2;
}

}  // namespace

CurveSettings DocumentCurveSettings() {
    return {AppState.polarTurns, AppState.parameterMin, AppState.parameterMax};
}

void ResetPointerToCurve(GraphViewState& g, const FunctionSlot& slot) {
    if (g.keepTrace) return;
    g.pointer.index = g.clientWidth / 2;
    g.pointer.screenX = g.pointer.screenY = g.pointer.error = 0;
    if (slot.samples.empty()) return;
    // Curves with fewer samples than half the width (polar) use their last one.
    const size_t i = std::min<size_t>(g.pointer.index, slot.samples.size() - 1);
    g.pointer.screenX = slot.samples[i].screenX;
    g.pointer.screenY = slot.samples[i].screenY;
    g.pointer.error = slot.samples[i].error;
}

void PlotCartesian(GraphViewState& g, ViewWindow view, int slotIndex, plat::Surface surface) {
    FunctionSlot& slot = ClearedSlot(slotIndex);
    DrawAndKeep(g, slot, surface, SampleCartesian(slot.tree, view, g.ClientSize()));
}

void PlotPolar(GraphViewState& g, ViewWindow view, int slotIndex, plat::Surface surface) {
    FunctionSlot& slot = ClearedSlot(slotIndex);
    DrawAndKeep(g, slot, surface,
                SamplePolar(slot.tree, view, g.ClientSize(), AppState.polarTurns));
}

void PlotParametric(GraphViewState& g, ViewWindow view, int slotIndex, plat::Surface surface) {
    FunctionSlot& slot = ClearedSlot(slotIndex);
    DrawAndKeep(g, slot, surface,
                SampleParametric(slot.tree, slot.tree2, view, g.ClientSize(), AppState.parameterMin,
                                 AppState.parameterMax));
}

ApproxFailure DrawFileFunction(GraphViewState& g, ViewWindow view, int slotIndex,
                               plat::Surface surface, const Progress& progress) {
    FunctionSlot& slot = ClearedSlot(slotIndex);
    CurveSamples curve = SampleFile(slot, view, g.ClientSize(), progress);
    const ApproxFailure failure = curve.failure;
    DrawAndKeep(g, slot, surface, std::move(curve));
    return failure;
}

void ScanImplicitOnOneThread(bool on) { g_oneThread = on; }

int PlotImplicit(GraphViewState& g, ViewWindow view, int slotIndex, plat::Surface surface,
                 const Progress& progress) {
    FunctionSlot& slot = ClearedSlot(slotIndex);
    const ImplicitSamples curve = SampleImplicit(slot.tree, view, g.ClientSize(),
                                                 {plat::IsSmooth(surface), g_oneThread}, progress);
    DrawImplicit(surface, curve, slot, view);
    ResetPointerImplicit(g);
    return curve.rowsDone;
}

void PlotRow(GraphViewState& g, ViewWindow view, int slot, plat::Surface surface,
             const Progress& progress) {
    const int32_t type = AppState.Slots[slot].type;
    switch (type < Polar ? Cartesian : type) {
        case Polar:
            return PlotPolar(g, view, slot, surface);
        case Cartesian:
            return PlotCartesian(g, view, slot, surface);
        case Parametric:
            return PlotParametric(g, view, slot, surface);
        case File:
            DrawFileFunction(g, view, slot, surface, progress);
            return;
        case Implicit:
            PlotImplicit(g, view, slot, surface, progress);
            return;
        default:
            return;
    }
}
