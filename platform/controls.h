// SPDX-License-Identifier: GPL-3.0-or-later
// Controls of dialogs and windows, addressed by id. Kinds and styles are those of
// the dialog templates (resources/templates.h). Texts with "~~" on tooltip labels
// and tooltip check boxes show the part before it; the part after it is shown
// while the control is held (and as a hover tooltip).
#pragma once
#include <string>

#include "platform/window.h"
#include "resources/templates.h"

namespace plat {

// A control created at run time inside `parent` (a dialog or window); nullptr on failure.
Window CreateControl(Window parent, ControlKind kind, int id, const std::wstring& text, int x,
                     int y, int width, int height, unsigned style = StyleNone);
// The control `id` of a dialog, page or window; nullptr when there is none.
Window GetDlgItem(Window dialog, int id);
ControlKind GetControlKind(Window control);

// A handler that sees the control's messages (Char, KeyDown/Up, Stylus*, DoubleTap,
// Timer, focus Notify) before the control does; returning true consumes them.
void SetControlHandler(Window control, WindowProc proc);

// Text of a control by id (SetDlgItemText keeps the text as given; "~~" splitting applies).
std::wstring GetDlgItemText(Window dialog, int id);
void SetDlgItemText(Window dialog, int id, const std::wstring& text);

// --- edits ---
// The selection as character positions; start == end is the caret.
void GetEditSelection(Window edit, int& start, int& end);
void SetEditSelection(Window edit, int start, int end);  // -1, -1 puts the caret at the end
// False, with a beep and the text unchanged, when the result would pass the edit's limit.
bool ReplaceEditSelection(Window edit, const std::wstring& text);
// The caret's position in the edit's client pixels.
Point GetEditCaretPos(Window edit);
// Numeric field mode: refuses, with a beep, all but digits, ".", "," and backspace.
void SetNumericMode(Window edit, bool numeric);
// Tab stops of a multi-line edit `characters` average characters apart, so that
// tab-separated columns line up.
void SetEditTabStop(Window edit, int characters);
void SetReadOnly(Window edit, bool readOnly);
bool IsTextField(Window control);  // an edit that takes typing (not read-only)
// The most characters a one-line edit takes from the user (0: no limit). A typed
// character past it beeps and is dropped; a paste or drop that would pass it is
// refused whole, and the dialog gets NotifyMaxText with the limit in x. Texts set
// by the program are not limited.
void SetEditLimit(Window edit, int characters);
int GetEditLimit(Window edit);
// Delivers a typed character to the control as if typed (Back as '\b').
void SendChar(Window control, wchar_t ch);

// --- list boxes and drop-down lists ---
int ListAddString(Window list, const std::wstring& text);  // returns the new index
void ListReset(Window list);
int ListCount(Window list);
int ListRowHeight(Window list);              // the height of one entry of a list box, in pixels
int ListGetCurSel(Window list);              // -1 when nothing is selected
void ListSetCurSel(Window list, int index);  // -1 clears; sends no notification
std::wstring ListGetText(Window list, int index);

// --- check boxes ---
bool IsChecked(Window checkBox);
void SetChecked(Window checkBox, bool checked);

// --- HTML viewer ---
// Shows the page at `address`: "res://<program>/HTML/#172" style resource addresses,
// "qrc:" or ":/" resource paths, or a file path. False when nothing could be loaded.
bool HtmlNavigate(Window viewer, const std::wstring& address);

}  // namespace plat
