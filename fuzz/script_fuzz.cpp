// SPDX-License-Identifier: GPL-3.0-or-later
// The automation script reader: any file either loads or is refused with a
// message naming the line, on one line of a terminal.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/script.h"

namespace {

const std::string& FilePath() {
    static const std::string path = [] {
        const char* tmp = getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/kalvora-fuzz-script-" +
               std::to_string(getpid()) + ".txt";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = fopen(FilePath().c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    std::wstring error;
    const std::wstring path(FilePath().begin(), FilePath().end());
    if (plat::LoadScript(path, error)) return 0;
    if (error.rfind(L"script line ", 0) != 0) abort();
    // The message goes to a terminal: no control character, and a long line is cut
    // (200 characters, each at most 4 when escaped).
    for (wchar_t c : error)
        if ((c >= 0 && c < 0x20) || c == 0x7F) abort();
    if (error.size() > 2000) abort();
    return 0;
}
