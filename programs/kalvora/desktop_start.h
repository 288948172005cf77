// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop layout's start: the store's lock, the main window over a document
// loaded from the store, the message loop, and the store written at the end.
#pragma once

// Returns the exit status.
int DesktopProgramMain();
