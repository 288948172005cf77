// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/settings.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

const std::wstring kMainKey = L"Software\\Kalvora";
constexpr size_t kEquBufferBytes = 2 * (kEquationChars + 1);
constexpr size_t kNumberBufferBytes = 2 * (kNumberChars + 1);
constexpr size_t kStringBytes = 100;  // the data length of every string value, at least

void PlatformSetText(plat::Window w, const std::wstring& text) { plat::SetWindowText(w, text); }

// Made once: a start and an "Exit" each open every slot's key several times.
const std::wstring& SlotKey(int i) {
    static const auto keys = [] {
        std::array<std::wstring, SLOT_COUNT> k;
        for (int j = 0; j < SLOT_COUNT; ++j) k[j] = WFormat(L"Software\\Kalvora\\%d", j + 1);
        return k;
    }();
    return keys[i];
}

// Short texts keep the 100 bytes of the format; longer ones get their whole length
// rather than being cut at 50 characters.
size_t StoredBytes(const std::wstring& text) {
    return std::max(kStringBytes, 2 * (text.size() + 1));
}

void ReportLoadFailure(plat::Window owner) {
    if (AppState.RegistryErrorShown) return;
    SettingsOutput.messageBox(owner, LoadStr(29), LoadStr(30), plat::MbIconInformation);
    AppState.RegistryErrorShown = true;
}

void ReadDword(plat::RegKey key, const wchar_t* name, uint32_t& field, plat::Window owner) {
    uint32_t value = 0;
    if (plat::RegQueryDword(key, name, value))
        field = value;
    else
        ReportLoadFailure(owner);
}

void ReadInt(plat::RegKey key, const wchar_t* name, int32_t& field, plat::Window owner) {
    uint32_t value = static_cast<uint32_t>(field);
    ReadDword(key, name, value, owner);
    field = static_cast<int32_t>(value);
}

// Options are stored as 1 or 0; only the low byte counts.
void ReadFlag(plat::RegKey key, const wchar_t* name, bool& field) {
    uint32_t value = field ? 1 : 0;
    ReadDword(key, name, value, nullptr);
    field = (value & 0xFF) != 0;
}

void ReadNumber(plat::RegKey key, const wchar_t* name, double& field) {
    std::wstring text;
    if (plat::RegQueryString(key, name, kNumberBufferBytes, text))
        field = StoredNumber(text);
    else
        ReportLoadFailure(nullptr);
}

bool WriteNumber(plat::RegKey key, const wchar_t* name, double value) {
    return plat::RegSetString(key, name, StoredNumberText(value), kStringBytes);
}

bool WriteSlot(plat::RegKey key, const FunctionSlot& slot) {
    return plat::RegSetDword(key, L"color", slot.color) &&
           plat::RegSetDword(key, L"type", static_cast<uint32_t>(slot.type)) &&
           plat::RegSetDword(key, L"approx", slot.approx) &&
           plat::RegSetDword(key, L"approx_val", static_cast<uint32_t>(slot.approxVal)) &&
           plat::RegSetDword(key, L"approx_val2", static_cast<uint32_t>(slot.approxVal2)) &&
           WriteNumber(key, L"beta1", slot.beta1) && WriteNumber(key, L"beta2", slot.beta2);
}

void ReadOptionValues(plat::RegKey key) {
    ReadFlag(key, L"Axex", AppState.Axex);
    ReadFlag(key, L"ColorText", AppState.ColorText);
    ReadFlag(key, L"Diff", AppState.Diff);
    ReadFlag(key, L"Coord", AppState.Coord);
    ReadFlag(key, L"Setka", AppState.Setka);
    ReadFlag(key, L"Label", AppState.Label);
    // Stores from before smooth drawing lack the value: they keep the pixel-exact picture.
    uint32_t smooth = 0;
    AppState.Smooth = plat::RegQueryDword(key, L"Smooth", smooth) && (smooth & 0xFF) != 0;
    ReadDword(key, L"Screen", AppState.Screen, nullptr);
    ReadDword(key, L"TextSize", AppState.TextSize, nullptr);
    ReadDword(key, L"InterpolationType", AppState.InterpolationType, nullptr);
    ReadDword(key, L"Wight", AppState.Wight, nullptr);
    uint32_t maxAngle = 0;  // stored in whole turns
    if (plat::RegQueryDword(key, L"MaxAngle", maxAngle))
        AppState.MaxAngle = maxAngle;
    else
        ReportLoadFailure(nullptr);
}

void ReadViewValues(plat::RegKey key) {
    ::ViewWindow& view = AppState.ViewWindow;
    ReadNumber(key, L"xmin", view.Xmin);
    ReadNumber(key, L"Xmax", view.Xmax);
    ReadNumber(key, L"Ymin", view.Ymin);
    ReadNumber(key, L"Ymax", view.Ymax);
    ReadNumber(key, L"Xfactor", view.Xfactor);
    ReadNumber(key, L"Yfactor", view.Yfactor);
    ReadNumber(key, L"MinParam", AppState.MinParam);
    ReadNumber(key, L"MaxParam", AppState.MaxParam);
}

}  // namespace

SettingsOutputRec SettingsOutput = {PlatformSetText, plat::MessageBox};

double StoredNumber(const std::wstring& text) {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c ? wcstod_l(text.c_str(), nullptr, c) : wcstod(text.c_str(), nullptr);
}

std::wstring StoredNumberText(double value) {
    if (!std::isfinite(value)) return WFormat(L"%f", value);
    // "%f" keeps the familiar form where it is exact and short enough for the
    // string's 100 bytes; tiny and huge values need the exponent. From 1e43 on
    // the fixed form has more than the 49 characters that fit.
    char buffer[64];
    if (std::fabs(value) < 1e43) {
        // The digits "%f" prints, without the formatter: a save writes some thirty numbers.
        const auto r =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
        std::wstring fixed(buffer, r.ptr);
        if (2 * (fixed.size() + 1) <= kStringBytes && StoredNumber(fixed) == value) return fixed;
    }
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return std::wstring(buffer, r.ptr);
}

void LoadEquations(plat::Window dialog) {
    plat::RegRemoveStaleTemporaries();  // of a save killed midway in an earlier run
    for (int i = 0; i < SLOT_COUNT; ++i) {
        plat::RegKey key = nullptr;
        if (!plat::RegOpenKey(SlotKey(i), key)) {
            ReportLoadFailure(dialog);
            continue;
        }
        std::wstring text;
        bool read = plat::RegQueryString(key, L"equ", kEquBufferBytes, text);
        plat::RegCloseKey(key);
        if (!read) ReportLoadFailure(dialog);
        AppState.Slots[i].selected = 0;
        if (read) SettingsOutput.setWindowText(AppState.RowEdits[i], text);
    }
}

void LoadSlotSettings(plat::Window dialog) {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        plat::RegKey key = nullptr;
        if (!plat::RegOpenKey(SlotKey(i), key)) {
            ReportLoadFailure(dialog);
            continue;
        }
        FunctionSlot& slot = AppState.Slots[i];
        ReadDword(key, L"Color", slot.color, dialog);
        ReadInt(key, L"type", slot.type, dialog);
        ReadDword(key, L"approx", slot.approx, dialog);
        ReadInt(key, L"approx_val", slot.approxVal, dialog);
        ReadInt(key, L"approx_val2", slot.approxVal2, dialog);
        ReadNumber(key, L"beta1", slot.beta1);
        ReadNumber(key, L"beta2", slot.beta2);
        plat::RegCloseKey(key);
    }
}

void LoadOptions(plat::Window dialog) {
    plat::RegKey key = nullptr;
    bool open = plat::RegOpenKey(kMainKey, key);
    if (open)
        ReadOptionValues(key);
    else
        ReportLoadFailure(dialog);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        int32_t type = AppState.Slots[i].type;
        if (type >= Polar && type <= Implicit)
            SettingsOutput.setWindowText(AppState.RowLabels[i], TypePrefix(type));
    }
    if (!open) return;
    ReadViewValues(key);
    plat::RegCloseKey(key);
    // Run as another user (root, say) or on a folder that cannot be written: the
    // settings are used but never written back.
    if (plat::RegStoreForeign())
        SettingsOutput.messageBox(dialog, LoadStr(kStrForeignStore), LoadStr(kStrWarning),
                                  plat::MbIconExclamation);
    else if (plat::RegStoreReadOnly())
        SettingsOutput.messageBox(dialog, LoadStr(kStrReadOnlyStore), LoadStr(kStrWarning),
                                  plat::MbIconExclamation);
}

void ReportSaveFailure(plat::Window owner, unsigned flags) {
    if (AppState.SaveErrorShown) return;
    AppState.SaveErrorShown = true;
    SettingsOutput.messageBox(owner, LoadStr(kStrSaveRegistryError), LoadStr(kStrError), flags);
}

bool EquationFitsStore(const std::wstring& text) {
    return 2 * (text.size() + 1) <= kEquBufferBytes;
}

bool SaveEquation(int i) {
    const FunctionSlot& slot = AppState.Slots[i];
    const std::wstring& text = slot.type == File ? slot.expr : slot.text;
    if (!EquationFitsStore(text)) return false;
    plat::RegKey key = nullptr;
    if (!plat::RegOpenKey(SlotKey(i), key)) return false;
    bool written = plat::RegSetString(key, L"equ", text, StoredBytes(text));
    plat::RegCloseKey(key);
    return written;
}

bool SaveSlotSettings() {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        plat::RegKey key = nullptr;
        if (!plat::RegOpenKey(SlotKey(i), key)) return false;
        bool written = WriteSlot(key, AppState.Slots[i]);
        plat::RegCloseKey(key);
        if (!written) return false;
    }
    return true;
}

bool SaveView() {
    plat::RegKey key = nullptr;
    if (!plat::RegOpenKey(kMainKey, key)) return false;
    const ::ViewWindow& view = AppState.ViewWindow;
    bool written = WriteNumber(key, L"Xmin", view.Xmin) && WriteNumber(key, L"Xmax", view.Xmax) &&
                   WriteNumber(key, L"Ymin", view.Ymin) && WriteNumber(key, L"Ymax", view.Ymax) &&
                   WriteNumber(key, L"Xfactor", view.Xfactor) &&
                   WriteNumber(key, L"Yfactor", view.Yfactor) &&
                   WriteNumber(key, L"MinParam", AppState.MinParam) &&
                   WriteNumber(key, L"MaxParam", AppState.MaxParam);
    plat::RegCloseKey(key);
    return written;
}

bool WriteOptionValue(const std::wstring& name, uint32_t value) {
    plat::RegKey key = nullptr;
    if (!plat::RegOpenKey(kMainKey + L"\\", key)) return false;
    bool written = plat::RegSetDword(key, name, value);
    plat::RegCloseKey(key);
    return written;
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
