// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store: any content through the program's loads, then its saves,
// read from memory by the parser that reads the file. A store that does not
// parse must come out byte for byte as it went in; any store the saves leave
// must parse again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/registry.h"
#include "state/app_state.h"
#include "state/settings.h"

namespace {

std::string g_store;

void NoText(plat::Window, const std::wstring&) {}
int NoBox(plat::Window, const std::wstring&, const std::wstring&, unsigned) { return 1; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::RegUseMemoryStore(&g_store);
    SettingsOutput = {NoText, NoBox};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string before(reinterpret_cast<const char*>(data), size);
    g_store = before;
    const bool parsed = plat::RegParseStore(g_store);  // the loads below take this parse
    AppState = AppStateRec{};
    LoadEquations(nullptr);
    LoadSlotSettings(nullptr);
    LoadOptions(nullptr);
    AppState.Slots[0].text = L"sin(x)";
    AppState.ViewWindow.Xmin += 1;
    {
        StoreTransaction exit;  // as "Exit" saves: one replacement of the store
        SaveEquation(0);
        SaveSlotSettings();
        SaveView();
    }
    WriteOptionValue(L"Screen", AppState.pictureCounter + 1);
    if (g_store != before) {
        if (!parsed) abort();                        // a store that did not parse was overwritten
        if (!plat::RegParseStore(g_store)) abort();  // a save left a store that does not parse
    }
    // Nothing of this input stays allocated: libFuzzer runs an input again to
    // look for leaks whenever more was allocated than freed.
    AppState = AppStateRec{};
    plat::RegUseMemoryStore(&g_store);
    return 0;
}
