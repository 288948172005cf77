// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store: any content through the program's loads, then its saves,
// read from memory by the parser that reads the file. A store that does not
// parse must come out byte for byte as it went in; the store the saves leave
// must parse again.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/registry.h"
#include "state/app_state.h"
#include "state/settings.h"

namespace {

std::string g_store;

// The stores the saves left that parsed already, by hash and length: most
// inputs that parse come out as one of a few stores, and parsing the same bytes
// again tells nothing new. A fixed table, so that no input allocates what it
// does not free (libFuzzer would run it again to look for a leak).
struct Seen {
    uint64_t hash = 0;
    size_t size = 0;
};
Seen g_parsedOutputs[4096];

Seen& SeenSlot(const std::string& bytes, Seen& key) {
    key = {std::hash<std::string>()(bytes), bytes.size()};
    return g_parsedOutputs[key.hash % std::size(g_parsedOutputs)];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::RegUseMemoryStore(&g_store);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view before(reinterpret_cast<const char*>(data), size);
    g_store = before;
    const bool parsed = plat::RegParseStore(g_store);  // the loads below take this parse
    AppStateRec doc;
    ReadEquations(doc);
    ReadSlotSettings(doc);
    ReadOptions(doc);
    doc.Slots[0].text = L"sin(x)";
    doc.ViewWindow.Xmin += 1;
    {
        StoreTransaction exit;  // as "Exit" saves: one replacement of the store
        SaveEquation(doc, 0);
        SaveSlotSettings(doc);
        SaveView(doc);
    }
    WriteOptionValue(L"Screen", doc.pictureCounter + 1);
    plat::RegSyncMemoryStore();  // the bytes the last save leaves, serialised once
    if (g_store != before) {
        if (!parsed) abort();  // a store that did not parse was overwritten
        Seen key;
        Seen& slot = SeenSlot(g_store, key);
        if (slot.hash != key.hash || slot.size != key.size) {
            if (!plat::RegParseStore(g_store)) abort();  // a save left a store that does not parse
            slot = key;
        }
    }
    // Nothing of this input stays allocated (the document goes with the call):
    // libFuzzer runs an input again to look for leaks whenever more was
    // allocated than freed.
    plat::RegUseMemoryStore(&g_store);
    return 0;
}
