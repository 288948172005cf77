// SPDX-License-Identifier: GPL-3.0-or-later
// The behaviour added to the nine row fields of the function list: blanks refused,
// selection by hold or double tap, the function picker and the function menu.
#pragma once
#include <string>
#include <vector>

#include "platform/handles.h"

// Puts the entry behaviour in front of a row field.
void AttachEntryBehaviour(plat::Window field);
// Replaces the typed prefix before the caret of `field` by the picked name.
void InsertPickedName(plat::Window field);
// The function menu (menu 131) over the function list; inserts the chosen name.
void ShowFunctionMenu(plat::Window dialog);
// Closes the picker list if it is open.
void DestroyPickerList();
// Every name with its "(" that the picker and the function menu offer.
std::vector<std::wstring> OfferedNames();

extern plat::Window PickerList;  // the open picker (control 50), or nullptr
