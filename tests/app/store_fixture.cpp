// SPDX-License-Identifier: GPL-3.0-or-later
#include "store_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/paths.h"
#include "platform/registry.h"

void StoreFixture::SetUp() {
    // mkdtemp writes the folder's real name over the six X, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/kalvora-store-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    storePath = dir + "/settings.json";
    // Only the path is set; the file does not exist until a test or the program writes it.
    plat::SetCommandLineOverrides(Widen(storePath), L"");
}

void StoreFixture::TearDown() {
    plat::SetCommandLineOverrides(L"", L"");
    std::filesystem::remove_all(dir);
}

void StoreFixture::WriteStore(const std::string& text) const {
    std::ofstream(storePath, std::ios::binary) << text;
}

std::string StoreFixture::ReadStore() const { return ReadFileBytes(storePath); }

bool StoreFixture::StoreExists() const { return std::filesystem::exists(storePath); }

// Index 0 is the main key itself; 1 to 9 append the row number, as in Software\Kalvora\3.
void StoreFixture::CreateAllKeys() const {
    for (int i = 0; i <= 9; ++i) {
        std::wstring path = L"Software\\Kalvora";
        if (i > 0) path += L"\\" + std::to_wstring(i);
        plat::RegKey key = nullptr;
        ASSERT_TRUE(plat::RegCreateKey(path, key));
        plat::RegCloseKey(key);
    }
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Converts byte by byte, which is right for ASCII only; a UTF-8 letter of two bytes would become
// two characters.
std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }
