// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings dialogs, the calculator and the information boxes share:
// the background brush, the soft-key bars of full-screen and small dialogs, the
// Back key and the number fields.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>

#include "platform/msgbox.h"
#include "platform/window.h"

namespace dlg {

// The closed height of fields and drop-down lists laid out at run time.
constexpr int kFieldHeight = 20;

// The scroll-bar-coloured background brush of a dialog, made at initialisation.
plat::Brush CreateBackgroundBrush();
// Static texts black on transparent over `brush`; the dialog itself gets the brush.
bool AnswerColorRequest(plat::Message& msg, plat::Brush brush);
// What every one of these dialogs does alike: Back to the focused field, the
// colours of its texts, the message of a paste refused by a field's limit, and
// the background brush released at Destroy. Returns
// the handler's answer; false for every other message.
bool SharedMessage(plat::Message& msg, plat::Brush& brush);

// A full-screen dialog's soft-key bar from `menuId` and its title; when the bar
// cannot be made the dialog ends at once and false is returned.
bool InitFullScreenDialog(plat::Window dialog, int menuId, const std::wstring& title);
// A small dialog: on a keypad device it needs the bar 142 that reports the Back
// key; when that cannot be made the dialog ends at once and false is returned.
bool InitSmallDialog(plat::Window dialog);
// The Back key reported by a bar: a backspace for the focused field; on a keypad,
// away from a field or in an empty one, Cancel of the dialog.
void DeliverBackKey(int key, int cancelId = plat::IdCancel);
// Escape on a dialog that only its own buttons close: a beep. True when taken.
bool BeepOnEscape(int key);

// Field `id` takes at most `characters` from the user: typing stops there with a
// beep, a longer paste is refused whole and SharedMessage names the limit.
void LimitField(plat::Window dialog, int id, size_t characters);
// Number fields take what a number string of the store holds.
void LimitNumberFields(plat::Window dialog, std::initializer_list<int> ids);
// "The text is too long": the message of a text refused by a field's limit.
void ShowTextTooLong(plat::Window owner, int limit);

// The leading number of field `id` ("." as decimal point; no number gives 0).
double FieldNumber(plat::Window dialog, int id);
// Shows a number as the store writes it: "%f" where exact, else an exponent form.
void SetFieldNumber(plat::Window dialog, int id, double value);

// A dialog whose controls need more height than the screen gives scrolls them.
// FitScroll shows the scroll bar only when needed, keeps `pos` in range and
// returns the width the bar takes; ScrollBy follows a VScroll message and is
// true when `pos` changed (the caller lays the controls out again).
int FitScroll(plat::Window dialog, int contentHeight, int& pos);
bool ScrollBy(plat::Window dialog, const plat::Message& msg, int contentHeight, int& pos);

// A full-screen dialog ends above the input panel while the panel is shown, so
// that its scroll bar reaches the fields the panel would cover.
void FitAboveInputPanel(plat::Window dialog);

// Shows or hides the input panel together with its button.
void ShowInputPanelAndButton(bool show);

}  // namespace dlg
