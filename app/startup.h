// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and the state lines of the automation's `state` action.
#pragma once
#include <string>

#include "platform/handles.h"

// One instance per settings store: takes the store's lock into `held` and returns
// -1 when this run holds it; otherwise the status to end with, after bringing the
// instance that holds it to the front (0) or saying that it is out of reach (3),
// and at once for a script (3).
int LockSettingsStore(plat::Lock& held);

// The program: the single-instance rule, the colour table, the function list run
// modally, then the message loop until the quit message. Returns the exit code.
int ProgramMain();
// Prints the application state as `state:` lines.
void DumpState();
// The script action "param NAME VALUE": the value through the parameters'
// controller, then the picture anew; false with the reason when it is refused.
bool SetParameterFromScript(const std::wstring& name, double value, std::wstring& why);
