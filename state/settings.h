// SPDX-License-Identifier: GPL-3.0-or-later
// The program's use of the settings store, whose format is model/store.h's: the
// equation texts and per-slot settings under "Software\Kalvora\1" to "\9", the
// options and the view under "Software\Kalvora". Loads and saves show nothing:
// they return what the screens then show or say (app/store_messages.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/store.h"

struct AppStateRec;

// What a load leaves the screens to do, in this order: set the row fields'
// texts and the prefixes of the rows' kinds, then say the first value the load
// could not read and warn of a store that is not written back.
struct RowFieldText {
    int row = 0;
    std::wstring text;
    bool operator==(const RowFieldText&) const = default;
};
enum class LoadGap {
    None,
    Owned,    // a missing key or a row's text or codes: the function list's message
    Unowned,  // a number string or a main-key value: a message without owner
};
enum class StoreWriteBack { Written, Foreign, ReadOnly };
struct SettingsLoaded {
    std::vector<RowFieldText> rowTexts;     // the rows whose text was read
    std::vector<RowFieldText> rowPrefixes;  // the polar to implicit rows
    LoadGap gap = LoadGap::None;
    StoreWriteBack writeBack = StoreWriteBack::Written;
};

// Start-up: the document (model/store.h's LoadDocument) into the state.
SettingsLoaded ReadSettings(AppStateRec& state);
// Its three parts, in this order.
SettingsLoaded ReadEquations(AppStateRec& state);
SettingsLoaded ReadSlotSettings(AppStateRec& state);
SettingsLoaded ReadOptions(AppStateRec& state);

// Stores row i's text ("equ"): a File slot's expr (the full path), otherwise its
// text; false when it does not fit (EquationFitsStore) or cannot be written.
bool SaveEquation(const AppStateRec& state, int i);
bool SaveSlotSettings(const AppStateRec& state);
bool SaveView(const AppStateRec& state);
// One DWORD of the main key (the Options dialog, the picture counter "Screen").
bool WriteOptionValue(const std::wstring& name, uint32_t value);
// The Options dialog's "Save": every option in one replacement of the store;
// false when one could not be written.
bool SaveOptionValues(const AppStateRec& state);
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
