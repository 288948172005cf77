// SPDX-License-Identifier: GPL-3.0-or-later
// The program's use of the settings store, whose format is model/store.h's: the
// equation texts and per-slot settings under "Software\Kalvora\1" to "\9", the
// options and the view under "Software\Kalvora". Loads report a failure once
// per run with the "Registry error" message; saves return false and leave the
// reporting to the caller, which reports through ReportSaveFailure.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/store.h"
#include "platform/handles.h"

// Start-up, while the function list `dialog` initialises: the document
// (model/store.h's LoadDocument) into the state and the row fields, then the
// message of the first value missing and the warning of a store that is not
// written back.
void LoadSettings(plat::Window dialog);
// Its three parts, in this order, each with its own message.
void LoadEquations(plat::Window dialog);
void LoadSlotSettings(plat::Window dialog);
void LoadOptions(plat::Window dialog);

// Stores row i's text ("equ"): a File slot's expr (the full path), otherwise its
// text; false when it does not fit (EquationFitsStore) or cannot be written.
bool SaveEquation(int i);
bool SaveSlotSettings();
bool SaveView();
// One DWORD of the main key (the Options dialog, the picture counter "Screen").
bool WriteOptionValue(const std::wstring& name, uint32_t value);
// The Options dialog's "Save": every option in one replacement of the store;
// false when one could not be written.
bool SaveOptionValues();
// "Exit": the rows' texts (those that fit), the rows' settings and the view in
// one replacement of the store; false when the view or the replacement failed.
bool SaveDocumentAtExit(const Document& doc);

// The calculator's history under "Software\Kalvora\History" (made by the installer):
// "Count" and the entries "1" to "Count", oldest first, each the typed expression,
// a tab and the result as shown with every digit (or the error's name).
struct HistoryEntry {
    std::wstring expression;
    std::wstring result;
};
inline constexpr size_t kHistoryEntries = 100;
// Empty when the store has no history key (a store made before it existed).
std::vector<HistoryEntry> LoadHistory();
// The last kHistoryEntries entries; false when the key is missing or unwritable.
bool SaveHistory(const std::vector<HistoryEntry>& entries);

// Says "Error save value into registry!" once per run, whichever save failed
// first; later failures of the same run stay silent. `flags` are the box's.
void ReportSaveFailure(plat::Window owner, unsigned flags);

// The saves of one user action ("Draw", "Exit", a dialog's "Save") inside one
// of these replace the store once with all their values, so a crash leaves the
// old values or the new ones, never a mix. The saves themselves then only
// change the store in memory; End (or the destructor) writes it.
struct StoreTransaction {
    StoreTransaction();
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;
    // False when the store could not be written.
    bool End();
    bool ended = false;
};

// Where the loads send row texts, row prefixes and their message; the platform's
// by default, replaced by tests.
struct SettingsOutputRec {
    void (*setWindowText)(plat::Window, const std::wstring&);
    int (*messageBox)(plat::Window owner, const std::wstring& text, const std::wstring& caption,
                      unsigned flags);
};
extern SettingsOutputRec SettingsOutput;
