// SPDX-License-Identifier: GPL-3.0-or-later
// Each test gets its own settings file in a fresh folder (ctest runs tests in parallel).
#pragma once
#include <gtest/gtest.h>

#include <string>

struct StoreFixture : ::testing::Test {
    std::string dir;
    std::string storePath;

    void SetUp() override;
    void TearDown() override;

    void WriteStore(const std::string& text) const;
    std::string ReadStore() const;
    bool StoreExists() const;
    // Creates the main key and the nine row keys, empty.
    void CreateAllKeys() const;
};

std::string ReadFileBytes(const std::string& path);
std::wstring Widen(const std::string& s);
