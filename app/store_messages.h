// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings store's loads and saves show: the row fields' texts and the
// store's messages, the "Registry error" and "Error save value into registry!"
// ones once per run each.
#pragma once
#include <string>

#include "platform/handles.h"
#include "state/settings.h"

// Start-up, while the function list `dialog` initialises: the settings into the
// state and the row fields, then the message of the first value missing and
// the warning of a store that is not written back.
void LoadSettings(plat::Window dialog);
// Its three parts, in this order, each with its own message.
void LoadEquations(plat::Window dialog);
void LoadSlotSettings(plat::Window dialog);
void LoadOptions(plat::Window dialog);
// Shows what a load returned, in its order; the function list `dialog` owns its messages.
void ShowSettingsLoaded(const SettingsLoaded& loaded, plat::Window dialog);

// Says "Error save value into registry!" once per run, whichever save failed
// first; later failures of the same run stay silent. `flags` are the box's.
void ReportSaveFailure(plat::Window owner, unsigned flags);

// The messages this run has said.
struct StoreMessagesSaidRec {
    bool loadFailure = false;
    bool saveFailure = false;
};
extern StoreMessagesSaidRec StoreMessagesSaid;

// Where the texts and boxes go; the platform's by default, replaced by tests.
struct StoreMessagesOutputRec {
    void (*setWindowText)(plat::Window, const std::wstring&);
    int (*messageBox)(plat::Window owner, const std::wstring& text, const std::wstring& caption,
                      unsigned flags);
};
extern StoreMessagesOutputRec StoreMessagesOutput;
