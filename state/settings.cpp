// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/settings.h"

#include <algorithm>

#include "platform/registry.h"
#include "state/app_state.h"
#include "state/document_state.h"
#include "state/registry_store.h"

namespace {

// A missing key and a row's text and codes are the function list's; number
// strings and the main key's values have no owner.
LoadGap FirstGap(const LoadStatus& status) {
    if (status.complete()) return LoadGap::None;
    // One load reports one gap at most, so only the first is classed.
    const StoreGap& first = status.gaps.front();
    // An empty value name stands for a missing key. A row's text or code is Owned too, while a
    // row's number string or a value without a row is Unowned.
    return first.value.empty() || (first.row >= 0 && !first.number) ? LoadGap::Owned
                                                                    : LoadGap::Unowned;
}

void AddRowTexts(const LoadResult& loaded, SettingsLoaded& out) {
    // A text that was read but is empty still gets an entry; a row that was not read gets none.
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (loaded.status.textRead[i]) out.rowTexts.push_back({i, loaded.document.rows[i].text});
}

void AddRowPrefixes(const AppStateRec& state, SettingsLoaded& out) {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        int32_t type = state.Slots[i].type;
        // A slot of kind 0 is left out, although TypePrefix would give it the Cartesian prefix.
        if (type >= Polar && type <= Implicit) out.rowPrefixes.push_back({i, TypePrefix(type)});
    }
}

// Run as another user (root, say) or on a folder that cannot be written: the
// settings are used but never written back.
StoreWriteBack WriteBack(const LoadStatus& status) {
    if (!status.mainKeyRead) return StoreWriteBack::Written;
    // A store that is both foreign and read-only is reported as Foreign.
    if (plat::RegStoreForeign()) return StoreWriteBack::Foreign;
    if (plat::RegStoreReadOnly()) return StoreWriteBack::ReadOnly;
    return StoreWriteBack::Written;
}

}  // namespace

SettingsLoaded ReadSettings(AppStateRec& state) {
    plat::RegRemoveStaleTemporaries();  // of a save killed midway in an earlier run
    RegistryStore store;
    // ApplyDocument overwrites all rows, the view and the options, so the load starts from the
    // current state; the partial loads below depend on this to keep the parts they do not read.
    const LoadResult loaded = LoadDocument(store, StateDocument(state), state.pictureCounter);
    ApplyDocument(loaded.document, state);
    state.pictureCounter = loaded.pictureCounter;
    SettingsLoaded out;
    AddRowTexts(loaded, out);
    // Runs after ApplyDocument because it takes the kinds from the state.
    AddRowPrefixes(state, out);
    out.gap = FirstGap(loaded.status);
    out.writeBack = WriteBack(loaded.status);
    return out;
}

// Leaves the prefixes and the write-back result to ReadOptions, which therefore has to run after
// the kinds have been loaded.
SettingsLoaded ReadEquations(AppStateRec& state) {
    plat::RegRemoveStaleTemporaries();
    RegistryStore store;
    const LoadResult loaded = LoadRowTexts(store, StateDocument(state));
    ApplyDocument(loaded.document, state);
    SettingsLoaded out;
    AddRowTexts(loaded, out);
    out.gap = FirstGap(loaded.status);
    return out;
}

SettingsLoaded ReadSlotSettings(AppStateRec& state) {
    RegistryStore store;
    const LoadResult loaded = LoadRowSettings(store, StateDocument(state));
    ApplyDocument(loaded.document, state);
    SettingsLoaded out;
    out.gap = FirstGap(loaded.status);
    return out;
}

SettingsLoaded ReadOptions(AppStateRec& state) {
    RegistryStore store;
    const LoadResult loaded = LoadOptionsAndView(store, StateDocument(state), state.pictureCounter);
    ApplyDocument(loaded.document, state);
    state.pictureCounter = loaded.pictureCounter;
    SettingsLoaded out;
    AddRowPrefixes(state, out);
    out.gap = FirstGap(loaded.status);
    out.writeBack = WriteBack(loaded.status);
    return out;
}

bool SaveEquation(const AppStateRec& state, int i) {
    RegistryStore store;
    // i indexes the slots directly and must be 0 to 8.
    return SaveRowText(store, i, StateRow(state.Slots[i]));
}

bool SaveSlotSettings(const AppStateRec& state) {
    RegistryStore store;
    return SaveRowSettings(store, StateDocument(state));
}

bool SaveView(const AppStateRec& state) {
    RegistryStore store;
    // Calls the model's SaveView with two arguments, not this function.
    return SaveView(store, StateDocument(state));
}

bool WriteOptionValue(const std::wstring& name, uint32_t value) {
    RegistryStore store;
    return SaveMainValue(store, name, value);
}

bool SaveOptionValues(const AppStateRec& state) {
    StoreTransaction transaction;
    RegistryStore store;
    const bool stored = SaveOptions(store, StateDocument(state).options);
    // End stands first so that it runs even when an option failed to store.
    return transaction.End() && stored;
}

bool SaveDocumentAtExit(const Document& doc) {
    StoreTransaction transaction;  // one replacement: a crash leaves the old values or the new
    RegistryStore store;
    // The options are not among these parts; SaveOptionValues stores them.
    const SaveStatus saved = SaveDocument(store, doc, kRowTexts | kRowSettings | kViewPart);
    // Rows that could not be stored go unsaid; a view that could not is said.
    return transaction.End() && saved.view;
}

namespace {
const std::wstring kHistoryKey = L"Software\\Kalvora\\History";
}  // namespace

std::vector<HistoryEntry> LoadHistory() {
    std::vector<HistoryEntry> entries;
    plat::RegKey key = nullptr;
    if (!plat::RegOpenKey(kHistoryKey, key)) return entries;
    // Stays 0 when "Count" cannot be read, which gives an empty history.
    uint32_t count = 0;
    plat::RegQueryDword(key, L"Count", count);
    count = std::min<uint32_t>(count, kHistoryEntries);
    for (uint32_t i = 1; i <= count; ++i) {
        const std::wstring name = std::to_wstring(i);
        // The stored size serves as the read limit. A missing or empty entry is skipped, so the
        // list can be shorter than the count.
        const long bytes = plat::RegStringBytes(key, name);
        std::wstring text;
        if (bytes <= 0 || !plat::RegQueryString(key, name, static_cast<size_t>(bytes), text))
            continue;
        // Splits at the first tab. Without one, the whole text becomes the expression and the
        // result is empty.
        const size_t tab = text.find(L'\t');
        entries.push_back(
            {text.substr(0, tab), tab == std::wstring::npos ? L"" : text.substr(tab + 1)});
    }
    plat::RegCloseKey(key);
    return entries;
}

bool SaveHistory(const std::vector<HistoryEntry>& entries) {
    plat::RegKey key = nullptr;
    if (!plat::RegOpenKey(kHistoryKey, key)) return false;
    // With 103 entries first is 3, so entries 3 to 102 are stored under the names "1" to "100".
    const size_t first = entries.size() > kHistoryEntries ? entries.size() - kHistoryEntries : 0;
    bool written = plat::RegSetDword(key, L"Count", static_cast<uint32_t>(entries.size() - first));
    // Stops at the first failed write. Names beyond the new count are not removed, but LoadHistory
    // does not read past "Count".
    for (size_t i = first; written && i < entries.size(); ++i) {
        const std::wstring text = entries[i].expression + L"\t" + entries[i].result;
        // The size is in bytes, two per character and two for the terminator: five characters give
        // 12.
        written =
            plat::RegSetString(key, std::to_wstring(i - first + 1), text, 2 * (text.size() + 1));
    }
    plat::RegCloseKey(key);
    return written;
}

StoreTransaction::StoreTransaction() { plat::RegBeginWrites(); }

// Drops the result, so a caller that needs to know calls End itself.
StoreTransaction::~StoreTransaction() { End(); }

bool StoreTransaction::End() {
    // Only the first call can report a failure.
    if (ended) return true;
    // Set before writing, so the destructor does not end the writes again after a failure.
    ended = true;
    return plat::RegEndWrites();
}
