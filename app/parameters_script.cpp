// SPDX-License-Identifier: GPL-3.0-or-later
// The script action "param": as the end of a slider drag, with or without a window open.
#include "app/controllers.h"
#include "app/graph_window.h"
#include "app/startup.h"
#include "model/parameters.h"

bool SetParameterFromScript(const std::wstring& name, double value, std::wstring& why) {
    const ParameterProblem problem = HandheldControllers().parameters.Set(name, value);
    if (problem != ParameterProblem::None) {
        why = ParameterMessage(problem, name);
        return false;
    }
    RedrawForNewValues();
    return true;
}
