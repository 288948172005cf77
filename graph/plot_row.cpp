// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/plot_row.h"

#include <algorithm>
#include <utility>

#include "graph/plot.h"

namespace {

// Shared by all windows' plots; PlotImplicit reads it at the start of each scan.
bool g_oneThread = false;

// The samples go to the graph window's state, where trace and the others read
// them; a File row's data points learn their pixels.
void KeepSamples(RowSamples& row, FunctionSlot& slot, CurveSamples& curve) {
    // Empties the samples of `curve`, so the drawing must be done before. The markers stay behind
    // for the loop below, which does nothing for rows without markers.
    row.samples = std::move(curve.samples);
    row.count = static_cast<int>(row.samples.size());
    for (size_t k = 0; k < curve.markers.size() && k < slot.points.size(); ++k) {
        slot.points[k].screenX = curve.markers[k].x;
        slot.points[k].screenY = curve.markers[k].y;
    }
}

// A row's samples go before it is sampled again.
FunctionSlot& ClearedSlot(GraphViewState& g, int slotIndex) {
    // An implicit plot stores no samples afterwards, so this is what leaves its row empty instead
    // of holding those of an earlier curve.
    g.rows[slotIndex].Clear();
    return g.doc().Slots[slotIndex];
}

// The order matters: DrawCurve needs the samples in `curve`, KeepSamples moves them into the row,
// and the pointer is then read from the row.
void DrawAndKeep(GraphViewState& g, int slotIndex, plat::Surface surface, CurveSamples curve) {
    FunctionSlot& slot = g.doc().Slots[slotIndex];
    DrawCurve(surface, curve, slot, g.doc().lineWidth, g.ClientSize());
    KeepSamples(g.rows[slotIndex], slot, curve);
    ResetPointerToCurve(g, g.rows[slotIndex]);
}

// An implicit row has no samples to look a position up in, so the pointer is placed from the
// client width alone.
void ResetPointerImplicit(GraphViewState& g) {
    if (g.keepTrace) return;
    g.pointer.index = g.clientWidth / 2;
    g.pointer.screenX = g.pointer.screenY = g.clientWidth / 2;
}

}  // namespace

CurveSettings DocumentCurveSettings(const AppStateRec& doc) {
    // Filled by position, so the order must match the fields of CurveSettings. The first is a
    // number of turns, which SampleCurve passes on to SamplePolar.
    return {doc.polarTurns, doc.parameterMin, doc.parameterMax};
}

void ResetPointerToCurve(GraphViewState& g, const RowSamples& row) {
    if (g.keepTrace) return;
    g.pointer.index = g.clientWidth / 2;
    // Cleared before the test for samples, so an empty row does not keep the position of an
    // earlier curve.
    g.pointer.screenX = g.pointer.screenY = g.pointer.error = 0;
    const std::vector<CurveSample>& samples = row.samples;
    if (samples.empty()) return;
    // Curves with fewer samples than half the width (polar) use their last one.
    const size_t i = std::min<size_t>(g.pointer.index, samples.size() - 1);
    // One polar turn has 180 samples: at a width of 800 the index is 400 and the position comes
    // from sample 179.
    g.pointer.screenX = samples[i].screenX;
    g.pointer.screenY = samples[i].screenY;
    g.pointer.error = samples[i].error;
}

void PlotCartesian(GraphViewState& g, ViewWindow view, int slotIndex, plat::Surface surface) {
    FunctionSlot& slot = ClearedSlot(g, slotIndex);
    DrawAndKeep(g, slotIndex, surface, SampleCartesian(slot.tree, view, g.ClientSize()));
}

void PlotPolar(GraphViewState& g, ViewWindow view, int slotIndex, plat::Surface surface) {
    FunctionSlot& slot = ClearedSlot(g, slotIndex);
    // The number of samples follows the turns, not the width: 4 turns give 720.
    DrawAndKeep(g, slotIndex, surface,
                SamplePolar(slot.tree, view, g.ClientSize(), g.doc().polarTurns));
}

void PlotParametric(GraphViewState& g, ViewWindow view, int slotIndex, plat::Surface surface) {
    FunctionSlot& slot = ClearedSlot(g, slotIndex);
    DrawAndKeep(g, slotIndex, surface,
                SampleParametric(slot.tree, slot.tree2, view, g.ClientSize(), g.doc().parameterMin,
                                 g.doc().parameterMax));
}

ApproxFailure DrawFileFunction(GraphViewState& g, ViewWindow view, int slotIndex,
                               plat::Surface surface, const Progress& progress) {
    FunctionSlot& slot = ClearedSlot(g, slotIndex);
    CurveSamples curve = SampleFile(slot, view, g.ClientSize(), progress);
    // Read before `curve` is moved away in the next line.
    const ApproxFailure failure = curve.failure;
    DrawAndKeep(g, slotIndex, surface, std::move(curve));
    return failure;
}

void ScanImplicitOnOneThread(bool on) { g_oneThread = on; }

int PlotImplicit(GraphViewState& g, ViewWindow view, int slotIndex, plat::Surface surface,
                 const Progress& progress) {
    FunctionSlot& slot = ClearedSlot(g, slotIndex);
    // The surface decides the form of the result: spots if it is smooth, pixels if not.
    const ImplicitSamples curve = SampleImplicit(slot.tree, view, g.ClientSize(),
                                                 {plat::IsSmooth(surface), g_oneThread}, progress);
    DrawImplicit(surface, curve, slot, g.doc().lineWidth, view);
    ResetPointerImplicit(g);
    // Also valid after a stop: DrawImplicit has then drawn nothing, and the count tells how far
    // the scan came.
    return curve.rowsDone;
}

void PlotRow(GraphViewState& g, ViewWindow view, int slot, plat::Surface surface,
             const Progress& progress) {
    const int32_t type = g.doc().Slots[slot].type;
    // The same mapping as in SampleCurve; the two must agree for a row to be sampled and drawn as
    // one kind.
    switch (type < Polar ? Cartesian : type) {
        case Polar:
            return PlotPolar(g, view, slot, surface);
        case Cartesian:
            return PlotCartesian(g, view, slot, surface);
        case Parametric:
            return PlotParametric(g, view, slot, surface);
        case File:
            // The failure reason is dropped here; a caller that wants it calls DrawFileFunction
            // itself.
            DrawFileFunction(g, view, slot, surface, progress);
            return;
        case Implicit:
            PlotImplicit(g, view, slot, surface, progress);
            return;
        default:
            // An unknown kind leaves the row's samples and the pointer as they were.
            return;
    }
}
