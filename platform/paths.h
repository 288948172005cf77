// SPDX-License-Identifier: GPL-3.0-or-later
// Folders and files of the running program: the settings file, the user's
// documents folder (the device's "\My Documents"), the program file and the
// user-interface language.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// Called once by the program entry with --settings and --documents (empty when not
// given). Empty values fall back to KALVORA_SETTINGS and KALVORA_DOCUMENTS, then
// to the defaults.
void SetCommandLineOverrides(const std::wstring& settingsPath, const std::wstring& documentsDir);

// The settings store file, by default <XDG config folder>/kalvora/settings.json.
std::wstring SettingsFilePath();
// The user's documents folder, without a trailing separator.
std::wstring DocumentsFolder();
// Maps a device path beginning with "\My Documents" (any case) into DocumentsFolder(),
// its further backslashes becoming separators; other paths are returned unchanged.
std::wstring MapDevicePath(const std::wstring& path);
// The full path of the program file.
std::wstring ProgramFilePath();

// The user-interface language as a language id (1033 English, 1049 Russian, ...),
// from the user's locale; 1033 when the language is not known.
uint32_t UserInterfaceLanguage();
// The language id of a locale name such as "ru_RU", "de-AT" or "fr"; 1033 when not known.
uint32_t LanguageIdOfLocale(const std::wstring& localeName);

}  // namespace plat
