// SPDX-License-Identifier: GPL-3.0-or-later
// The function list: the program's main window with the nine equation rows,
// their kinds, colours and selection, and "Draw".
#pragma once
#include "model/parse.h"
#include "platform/window.h"
#include "state/app_state.h"

bool FunctionListProc(plat::Window dialog, plat::Message& msg);
// Toggles the focused row's selection and repaints its field.
void ToggleRowSelection();
// Index of the row whose field has the focus, or -1.
int FocusedRow();

// Releases the two row brushes (at either "Exit").
void ReleaseRowBrushes();
// What either "Exit" stores: every row's text as it stands in its field (not
// checked; that is for "Draw"), the row settings, the view and the parameter
// range. False when the view could not be stored.
bool SaveAtExit();

// What the last "Draw" refused in each row (problem None: nothing).
extern Rejection LastDrawRejections[SLOT_COUNT];

extern bool MenuJustOpened;  // the "Menu" popup opened; cleared by the row fields
