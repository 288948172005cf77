// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and the state lines of the automation's `state` action.
#pragma once

// The program: the single-instance rule, the colour table, the function list run
// modally, then the message loop until the quit message. Returns the exit code.
int ProgramMain();
// Prints the application state as `state:` lines.
void DumpState();
