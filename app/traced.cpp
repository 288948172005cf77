// The analysis of the function that trace mode points at, on the samples of its
// last drawing.
#include "app/traced.h"

#include <algorithm>

#include "analysis/analysis.h"
#include "state/app_state.h"
#include "state/graph_view.h"

bool AnalyzeTracedFunction() {
    if (TraceSlot < 0 || TraceSlot >= SLOT_COUNT) return false;
    const FunctionSlot& slot = AppState.Slots[TraceSlot];
    const int n = std::clamp(slot.sampleCount, 0, static_cast<int>(slot.samples.size()));
    AnalyzeSamples(slot.samples.data(), n, ClientHeight, AppState.ViewWindow.Xmin,
                   AppState.ViewWindow.Xmax, AnalysisResult);
    return true;
}
