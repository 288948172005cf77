// SPDX-License-Identifier: GPL-3.0-or-later
// The program's use of the settings store: the equation texts and per-slot
// settings under "Software\Kalvora\1" to "\9", the options and the view under
// "Software\Kalvora". Loads report a failure once per run with the
// "Registry error" message; saves return false and leave the reporting to the
// caller, which reports through ReportSaveFailure.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/handles.h"

// Start-up, in this order, while the function list `dialog` initialises.
void LoadEquations(plat::Window dialog);
void LoadSlotSettings(plat::Window dialog);
void LoadOptions(plat::Window dialog);

// The most characters of an equation the store keeps, and of a number string it
// reads back: the fields that feed them take no more.
inline constexpr size_t kEquationChars = 254;
inline constexpr size_t kNumberChars = 255;

// Stores row i's text ("equ"): a File slot's expr (the full path), otherwise its text.
bool SaveEquation(int i);
// True when SaveEquation can store `text` whole (at most kEquationChars characters).
bool EquationFitsStore(const std::wstring& text);
bool SaveSlotSettings();
bool SaveView();
// One DWORD of the main key (the Options dialog, the picture counter "Screen").
bool WriteOptionValue(const std::wstring& name, uint32_t value);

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

// The leading decimal number of a stored number string, "." as decimal point
// whatever the user's locale; 0 when the text holds no number.
double StoredNumber(const std::wstring& text);
// The text a number string is stored as: "%f" when that reads back as the same
// value within the string's 100 bytes, else the shortest exact exponent form.
std::wstring StoredNumberText(double value);

// Where the loads send row texts, row prefixes and their message; the platform's
// by default, replaced by tests.
struct SettingsOutputRec {
    void (*setWindowText)(plat::Window, const std::wstring&);
    int (*messageBox)(plat::Window owner, const std::wstring& text, const std::wstring& caption,
                      unsigned flags);
};
extern SettingsOutputRec SettingsOutput;
