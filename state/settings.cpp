// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/settings.h"

#include <algorithm>

#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"
#include "state/document_state.h"
#include "state/registry_store.h"

namespace {

void PlatformSetText(plat::Window w, const std::wstring& text) { plat::SetWindowText(w, text); }

void ReportLoadFailure(plat::Window owner) {
    if (AppState.RegistryErrorShown) return;
    SettingsOutput.messageBox(owner, LoadStr(29), LoadStr(30), plat::MbIconInformation);
    AppState.RegistryErrorShown = true;
}

// The first value a load could not read is said, once per run. A missing key
// and a row's text and codes are the function list's; number strings and the
// main key's values have no owner.
void ReportGaps(const LoadStatus& status, plat::Window dialog) {
    if (status.complete()) return;
    const StoreGap& first = status.gaps.front();
    const bool owned = first.value.empty() || (first.row >= 0 && !first.number);
    ReportLoadFailure(owned ? dialog : nullptr);
}

void ShowRowTexts(const LoadResult& loaded) {
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (loaded.status.textRead[i])
            SettingsOutput.setWindowText(AppState.RowEdits[i], loaded.document.rows[i].text);
}

void ShowRowPrefixes() {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        int32_t type = AppState.Slots[i].type;
        if (type >= Polar && type <= Implicit)
            SettingsOutput.setWindowText(AppState.RowLabels[i], TypePrefix(type));
    }
}

// Run as another user (root, say) or on a folder that cannot be written: the
// settings are used but never written back.
void WarnUnwritableStore(const LoadStatus& status, plat::Window dialog) {
    if (!status.mainKeyRead) return;
    if (plat::RegStoreForeign())
        SettingsOutput.messageBox(dialog, LoadStr(kStrForeignStore), LoadStr(kStrWarning),
                                  plat::MbIconExclamation);
    else if (plat::RegStoreReadOnly())
        SettingsOutput.messageBox(dialog, LoadStr(kStrReadOnlyStore), LoadStr(kStrWarning),
                                  plat::MbIconExclamation);
}

}  // namespace

SettingsOutputRec SettingsOutput = {PlatformSetText, plat::MessageBox};

void LoadSettings(plat::Window dialog) {
    plat::RegRemoveStaleTemporaries();  // of a save killed midway in an earlier run
    RegistryStore store;
    const LoadResult loaded = LoadDocument(store, StateDocument(AppState), AppState.pictureCounter);
    ApplyDocument(loaded.document, AppState);
    AppState.pictureCounter = loaded.pictureCounter;
    ShowRowTexts(loaded);
    ShowRowPrefixes();
    ReportGaps(loaded.status, dialog);
    WarnUnwritableStore(loaded.status, dialog);
}

void LoadEquations(plat::Window dialog) {
    plat::RegRemoveStaleTemporaries();
    RegistryStore store;
    const LoadResult loaded = LoadRowTexts(store, StateDocument(AppState));
    ApplyDocument(loaded.document, AppState);
    ShowRowTexts(loaded);
    ReportGaps(loaded.status, dialog);
}

void LoadSlotSettings(plat::Window dialog) {
    RegistryStore store;
    const LoadResult loaded = LoadRowSettings(store, StateDocument(AppState));
    ApplyDocument(loaded.document, AppState);
    ReportGaps(loaded.status, dialog);
}

void LoadOptions(plat::Window dialog) {
    RegistryStore store;
    const LoadResult loaded =
        LoadOptionsAndView(store, StateDocument(AppState), AppState.pictureCounter);
    ApplyDocument(loaded.document, AppState);
    AppState.pictureCounter = loaded.pictureCounter;
    ShowRowPrefixes();
    ReportGaps(loaded.status, dialog);
    WarnUnwritableStore(loaded.status, dialog);
}

void ReportSaveFailure(plat::Window owner, unsigned flags) {
    if (AppState.SaveErrorShown) return;
    AppState.SaveErrorShown = true;
    SettingsOutput.messageBox(owner, LoadStr(kStrSaveRegistryError), LoadStr(kStrError), flags);
}

bool SaveEquation(int i) {
    RegistryStore store;
    return SaveRowText(store, i, StateRow(AppState.Slots[i]));
}

bool SaveSlotSettings() {
    RegistryStore store;
    return SaveRowSettings(store, StateDocument(AppState));
}

bool SaveView() {
    RegistryStore store;
    return SaveView(store, StateDocument(AppState));
}

bool WriteOptionValue(const std::wstring& name, uint32_t value) {
    RegistryStore store;
    return SaveMainValue(store, name, value);
}

bool SaveOptionValues() {
    StoreTransaction transaction;
    RegistryStore store;
    const bool stored = SaveOptions(store, StateDocument(AppState).options);
    return transaction.End() && stored;
}

bool SaveDocumentAtExit(const Document& doc) {
    StoreTransaction transaction;  // one replacement: a crash leaves the old values or the new
    RegistryStore store;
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
    uint32_t count = 0;
    plat::RegQueryDword(key, L"Count", count);
    count = std::min<uint32_t>(count, kHistoryEntries);
    for (uint32_t i = 1; i <= count; ++i) {
        const std::wstring name = std::to_wstring(i);
        const long bytes = plat::RegStringBytes(key, name);
        std::wstring text;
        if (bytes <= 0 || !plat::RegQueryString(key, name, static_cast<size_t>(bytes), text))
            continue;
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
    const size_t first = entries.size() > kHistoryEntries ? entries.size() - kHistoryEntries : 0;
    bool written = plat::RegSetDword(key, L"Count", static_cast<uint32_t>(entries.size() - first));
    for (size_t i = first; written && i < entries.size(); ++i) {
        const std::wstring text = entries[i].expression + L"\t" + entries[i].result;
        written =
            plat::RegSetString(key, std::to_wstring(i - first + 1), text, 2 * (text.size() + 1));
    }
    plat::RegCloseKey(key);
    return written;
}

StoreTransaction::StoreTransaction() { plat::RegBeginWrites(); }

StoreTransaction::~StoreTransaction() { End(); }

bool StoreTransaction::End() {
    if (ended) return true;
    ended = true;
    return plat::RegEndWrites();
}
