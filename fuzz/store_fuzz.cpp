// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store: any file content through the program's loads, then its
// saves. A store that does not parse must come out byte for byte as it went in;
// any file the saves leave must parse again.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/registry.h"
#include "state/app_state.h"
#include "state/settings.h"

namespace {

std::string g_path;

void NoText(plat::Window, const std::wstring&) {}
int NoBox(plat::Window, const std::wstring&, const std::wstring&, unsigned) { return 1; }

std::string ReadAll() {
    std::string bytes;
    FILE* f = fopen(g_path.c_str(), "rb");
    if (!f) return bytes;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

void WriteAll(const std::string& bytes) {
    FILE* f = fopen(g_path.c_str(), "wb");
    if (!f) abort();
    if (fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) abort();
    fclose(f);
}

// Whether the store file holds a store; the installer's create refuses a broken one.
bool HoldsStore() {
    plat::RegKey key = nullptr;
    bool ok = plat::RegCreateKey(L"Software\\Probe", key);
    if (key) plat::RegCloseKey(key);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = getenv("TMPDIR");
    std::string dir =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/kalvora-fuzz-store-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    g_path = dir + "/settings.json";
    setenv("KALVORA_SETTINGS", g_path.c_str(), 1);
    SettingsOutput = {NoText, NoBox};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string before(reinterpret_cast<const char*>(data), size);
    WriteAll(before);
    AppState = AppStateRec{};
    LoadEquations(nullptr);
    LoadSlotSettings(nullptr);
    LoadOptions(nullptr);
    AppState.Slots[0].text = L"sin(x)";
    AppState.ViewWindow.Xmin += 1;
    SaveEquation(0);
    SaveSlotSettings();
    SaveView();
    WriteOptionValue(L"Screen", AppState.Screen + 1);
    const std::string after = ReadAll();
    if (after == before) return 0;
    if (!HoldsStore()) abort();  // a save left a file that does not parse
    WriteAll(before);
    if (!HoldsStore()) abort();  // a store that did not parse was overwritten
    return 0;
}
