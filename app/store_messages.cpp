// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/store_messages.h"

#include "app/screens.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

// Puts the outcome of loading or saving the settings in front of the user. Each load reads into
// the document and passes its result to one routine, which fills the row fields and then raises
// the boxes it calls for. Texts and boxes go through a replaceable table of functions, and two
// flags, shared by the whole run, keep the load and save failure messages from repeating.
void PlatformSetText(plat::Window w, const std::wstring& text) { plat::SetWindowText(w, text); }

void ReportLoadFailure(plat::Window owner) {
    if (StoreMessagesSaid.loadFailure) return;
    StoreMessagesOutput.messageBox(owner, LoadStr(29), LoadStr(30), plat::MbIconInformation);
    StoreMessagesSaid.loadFailure = true;
}

}  // namespace

StoreMessagesSaidRec StoreMessagesSaid;
StoreMessagesOutputRec StoreMessagesOutput = {PlatformSetText, plat::MessageBox};

void ShowSettingsLoaded(const SettingsLoaded& loaded, plat::Window dialog) {
    // The fields are filled before a box can open, so the loaded values are in place while the
    // user reads a message.
    for (const RowFieldText& t : loaded.rowTexts)
        StoreMessagesOutput.setWindowText(Screens().RowEdits[t.row], t.text);
    for (const RowFieldText& t : loaded.rowPrefixes)
        StoreMessagesOutput.setWindowText(Screens().RowLabels[t.row], t.text);
    // Only an Owned gap gives the box the dialog as its owner; the other kinds open it without
    // one.
    if (loaded.gap != LoadGap::None)
        ReportLoadFailure(loaded.gap == LoadGap::Owned ? dialog : nullptr);
    // No flag guards these two warnings: each load that returns Foreign or ReadOnly shows its box
    // again.
    if (loaded.writeBack == StoreWriteBack::Foreign)
        StoreMessagesOutput.messageBox(dialog, LoadStr(kStrForeignStore), LoadStr(kStrWarning),
                                       plat::MbIconExclamation);
    else if (loaded.writeBack == StoreWriteBack::ReadOnly)
        StoreMessagesOutput.messageBox(dialog, LoadStr(kStrReadOnlyStore), LoadStr(kStrWarning),
                                       plat::MbIconExclamation);
}

void LoadSettings(plat::Window dialog) { ShowSettingsLoaded(ReadSettings(Doc()), dialog); }
void LoadEquations(plat::Window dialog) { ShowSettingsLoaded(ReadEquations(Doc()), dialog); }
void LoadSlotSettings(plat::Window dialog) { ShowSettingsLoaded(ReadSlotSettings(Doc()), dialog); }
void LoadOptions(plat::Window dialog) { ShowSettingsLoaded(ReadOptions(Doc()), dialog); }

void ReportSaveFailure(plat::Window owner, unsigned flags) {
    if (StoreMessagesSaid.saveFailure) return;
    // Set before the box opens, so a save that fails while it is still up returns above instead of
    // stacking a second one.
    StoreMessagesSaid.saveFailure = true;
    StoreMessagesOutput.messageBox(owner, LoadStr(kStrSaveRegistryError), LoadStr(kStrError),
                                   flags);
}
