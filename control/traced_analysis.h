// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis of the function that trace points at, without a screen: the
// samples of its last drawing, refined on its expression or its approximated
// curve, and its intersections with the other drawn curves. The screen that runs
// it watches and stops it through the hooks.
#pragma once
#include <functional>
#include <optional>

#include "analysis/analysis.h"
#include "approx/curve.h"
#include "graph/view_state.h"

namespace control {

struct TracedAnalysisHooks {
    // Polled at each evaluation: once true, the evaluations give no values and
    // the analysis ends at once (its result is to be thrown away).
    std::function<bool()> stopped;
    // The share of the work that begins: [from, to) of the whole.
    std::function<void(double from, double to)> part;
    // A File row's method being set up.
    Progress fileProgress = kNoProgress;
    // A File row's method could not be set up.
    std::function<void(ApproxFailure failure)> failed;
};

// Analyses the traced row of `g` with its intersections with the other drawn
// Cartesian and File rows; nothing when no row is traced.
std::optional<AnalysisResultRec> AnalyzeTraced(const GraphViewState& g,
                                               const TracedAnalysisHooks& hooks = {});

}  // namespace control
