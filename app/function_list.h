// The function list: the program's main window with the nine equation rows,
// their kinds, colours and selection, and "Draw".
#pragma once
#include "platform/window.h"

bool FunctionListProc(plat::Window dialog, plat::Message& msg);
// Toggles the focused row's selection and repaints its field.
void ToggleRowSelection();
// Index of the row whose field has the focus, or -1.
int FocusedRow();

// Releases the two row brushes (at either "Exit").
void ReleaseRowBrushes();

extern bool MenuJustOpened;  // the "Menu" popup opened; cleared by the row fields
