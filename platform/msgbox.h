// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes and the default beep.
#pragma once
#include <string>

#include "platform/handles.h"

namespace plat {

enum MessageBoxFlags : unsigned {
    MbOk = 0x0,
    MbOkCancel = 0x1,
    MbYesNoCancel = 0x3,
    MbYesNo = 0x4,
    MbSaveDiscardCancel = 0x6,  // the question before unsaved changes are lost
    MbIconStop = 0x10,          // "Error!" boxes
    MbIconQuestion = 0x20,
    MbIconExclamation = 0x30,  // "Warning!" boxes
    MbIconInformation = 0x40,
    MbDefButton2 = 0x100,
};

enum MessageBoxAnswer : int {
    IdOk = 1,
    IdCancel = 2,
    IdYes = 6,
    IdNo = 7,
    IdSave = 8,
    IdDiscard = 9,
};

// Shows a modal message box owned by `owner` (nullptr for none) and returns the answer.
int MessageBox(Window owner, const std::wstring& text, const std::wstring& caption, unsigned flags);
// The default beep.
void MessageBeep();

}  // namespace plat
