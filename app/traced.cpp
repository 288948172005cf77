// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis of the function that trace mode points at, under the busy
// indicator: Cancel stops it, a File row's failed method is told.
#include "app/traced.h"

#include "app/controllers.h"
#include "app/file_checks.h"
#include "control/traced_analysis.h"
#include "platform/work.h"

std::optional<AnalysisResultRec> AnalyzeTracedFunction() {
    control::TracedAnalysisHooks hooks;
    hooks.stopped = [] { return plat::PollLongWork(-1); };
    hooks.part = [](double from, double to) {
        plat::SetLongWorkPart(from, to);
        if (from > 0) plat::PollLongWork(0);
    };
    hooks.fileProgress = LongWorkProgress();
    hooks.failed = [](ApproxFailure failure) { TellApproxFailure(failure); };
    return control::AnalyzeTraced(Graph(), hooks);
}
