// SPDX-License-Identifier: GPL-3.0-or-later
// The handheld screens' own record: the windows of the function list, the
// program's instance and lock, and which row a settings dialog edits. The
// document beside them (state/app_state.h) holds no window.
#pragma once
#include <cstdint>

#include "platform/handles.h"
#include "state/app_state.h"

struct HandheldScreens {
    plat::Instance hInstance = nullptr;
    int ShowCommand = 0;
    plat::Lock InstanceMutex = nullptr;
    plat::Window MainDialog = nullptr;  // the function list
    plat::Window RowEdits[SLOT_COUNT] = {};
    plat::Window RowLabels[SLOT_COUNT] = {};
    uint32_t EditSlot = 0;  // the row the approximation dialogs edit
};

// The one record of the running program, owned here.
HandheldScreens& Screens();
// The document the handheld screens show and edit, owned here.
AppStateRec& Doc();
