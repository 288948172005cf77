// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/setup/first_store.h"

#include <cstdint>
#include <string>

#include "platform/registry.h"
#include "resources/format.h"

namespace {

// Builds the starting contents of the settings store: a main key of named defaults, an empty
// history and nine numbered row keys, the first three with example functions. WriteFirstStore
// opens a batch of writes, lets WriteStore reset the store and fill the keys, and closes the batch
// with the outcome. The first failure stops the remaining writes and comes back as false.
constexpr size_t kStringBytes = 100;

bool SetNumber(plat::RegKey key, const wchar_t* name, double value) {
    // Numbers are kept as text with six decimals: -10 is stored as "-10.000000".
    return plat::RegSetString(key, name, WFormat(L"%f", value), kStringBytes);
}

bool WriteMainKey() {
    plat::RegKey key = nullptr;
    if (!plat::RegCreateKey(L"Software\\Kalvora", key)) return false;
    static const struct {
        const wchar_t* name;
        uint32_t value;
    } dwords[] = {
        {L"Axex", 1},   {L"ColorText", 1}, {L"Diff", 1},
        {L"Coord", 1},  {L"Setka", 1},     {L"Label", 1},
        {L"Screen", 1}, {L"TextSize", 12}, {L"InterpolationType", 0},
        {L"Wight", 1},  {L"MaxAngle", 1},  {L"Smooth", 1},
    };
    static const struct {
        const wchar_t* name;
        double value;
    } numbers[] = {
        {L"Xmin", -10},  {L"Xmax", 10},   {L"Ymin", -10},   {L"Ymax", 10},
        {L"Xfactor", 2}, {L"Yfactor", 2}, {L"MinParam", 0}, {L"MaxParam", 6.283185},
    };
    bool ok = true;
    // After a failure `ok &&` skips the remaining writes, but control still reaches the
    // RegCloseKey below.
    for (const auto& d : dwords) ok = ok && plat::RegSetDword(key, d.name, d.value);
    for (const auto& n : numbers) ok = ok && SetNumber(key, n.name, n.value);
    plat::RegCloseKey(key);
    return ok;
}

// Row i + 1: colour i + 1, a Cartesian function, the cubic spline for data files.
bool WriteRowKey(int i) {
    static const wchar_t* const examples[] = {L"sin(x)", L"x^2/4-2", L"J(0,x)*3"};
    // Rows 4 to 9 get an empty `equ`, written all the same, so the nine keys hold the same set of
    // values.
    std::wstring equ = i < 3 ? examples[i] : L"";
    plat::RegKey key = nullptr;
    if (!plat::RegCreateKey(WFormat(L"Software\\Kalvora\\%d", i + 1), key)) return false;
    bool ok = plat::RegSetString(key, L"equ", equ, kStringBytes) &&
              plat::RegSetDword(key, L"color", static_cast<uint32_t>(i + 1)) &&
              plat::RegSetDword(key, L"type", 2) && plat::RegSetDword(key, L"approx", 10) &&
              plat::RegSetDword(key, L"approx_val", 0) &&
              plat::RegSetDword(key, L"approx_val2", 0) && SetNumber(key, L"beta1", 1.0) &&
              SetNumber(key, L"beta2", 0.0);
    plat::RegCloseKey(key);
    return ok;
}

// The calculator's history, empty.
bool WriteHistoryKey() {
    plat::RegKey key = nullptr;
    if (!plat::RegCreateKey(L"Software\\Kalvora\\History", key)) return false;
    const bool ok = plat::RegSetDword(key, L"Count", 0);
    plat::RegCloseKey(key);
    return ok;
}

bool WriteStore() {
    // The reset has to come first, since it would clear keys written before it.
    if (!plat::RegResetStore() || !WriteMainKey() || !WriteHistoryKey()) return false;
    for (int i = 0; i < 9; ++i)
        if (!WriteRowKey(i)) return false;
    return true;
}

}  // namespace

// Beside the store, then renamed over it.
bool WriteFirstStore() {
    plat::RegBeginWrites();
    const bool built = WriteStore();
    // RegEndWrites stands on the left of && so that it runs after a failed build too; the other
    // way round, the batch opened above would stay open.
    return plat::RegEndWrites(built) && built;
}
