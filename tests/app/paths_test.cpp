// SPDX-License-Identifier: GPL-3.0-or-later
// Folders and the language id: command line over environment over defaults.
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// Every test starts from a fixed HOME and XDG_CONFIG_HOME, without the program's own variables and
// with empty overrides, so a result depends only on what the test sets. The environment belongs to
// the whole process: variables set by a test stay until the next SetUp, which is why SetUp repeats
// the full reset.
struct ProgramPaths : ::testing::Test {
    void SetUp() override {
        setenv("HOME", "/home/tester", 1);
        setenv("XDG_CONFIG_HOME", "/home/tester/.config", 1);
        unsetenv("KALVORA_SETTINGS");
        unsetenv("KALVORA_DOCUMENTS");
        plat::SetCommandLineOverrides(L"", L"");
    }
    void TearDown() override { plat::SetCommandLineOverrides(L"", L""); }
};

// Sources are added from weakest to strongest and none is removed, so each check shows the new one
// winning over those still set.
TEST_F(ProgramPaths, SettingsFileCommandLineThenEnvironmentThenConfigFolder) {
    EXPECT_EQ(plat::SettingsFilePath(), L"/home/tester/.config/kalvora/settings.json");
    setenv("KALVORA_SETTINGS", "/tmp/env.json", 1);
    EXPECT_EQ(plat::SettingsFilePath(), L"/tmp/env.json");
    plat::SetCommandLineOverrides(L"/tmp/cli.json", L"");
    EXPECT_EQ(plat::SettingsFilePath(), L"/tmp/cli.json");
}

TEST_F(ProgramPaths, MyDocumentsMapsIntoTheDocumentsFolder) {
    setenv("KALVORA_DOCUMENTS", "/tmp/docs/", 1);
    EXPECT_EQ(plat::DocumentsFolder(), L"/tmp/docs");
    plat::SetCommandLineOverrides(L"", L"/srv/pictures");
    struct {
        const wchar_t* device;
        const wchar_t* mapped;
    } cases[] = {
        {L"\\My Documents\\Kalvora_0.bmp", L"/srv/pictures/Kalvora_0.bmp"},
        {L"\\my documents\\sub\\a.txt", L"/srv/pictures/sub/a.txt"},
        {L"\\My Documents", L"/srv/pictures"},
        {L"\\My Documents2\\a.txt", L"\\My Documents2\\a.txt"},
        {L"/home/tester/data.txt", L"/home/tester/data.txt"},
        {L"", L""},
    };
    // The prefix matches without case and only as a whole folder name: "\My Documents2" stays
    // unchanged, as do ordinary and empty paths.
    for (const auto& c : cases) EXPECT_EQ(plat::MapDevicePath(c.device), c.mapped);
}

TEST_F(ProgramPaths, LanguageIdOfLocale) {
    struct {
        const wchar_t* locale;
        uint32_t id;
    } cases[] = {
        {L"en_US.UTF-8", 1033}, {L"en-GB", 1033}, {L"ru_RU", 1049},
        {L"de-AT", 1031},       {L"fr", 1036},    {L"pt_BR", 1046},
        {L"pt_PT", 2070},       {L"C", 1033},     {L"", 1033},
        {L"xx_YY", 1033},
    };
    // The region can matter: pt_BR gives 1046, pt_PT 2070. Unknown locales fall back to 1033.
    for (const auto& c : cases)
        EXPECT_EQ(plat::LanguageIdOfLocale(c.locale), c.id)
            << std::string(c.locale, c.locale + wcslen(c.locale));
}

}  // namespace
