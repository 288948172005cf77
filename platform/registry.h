// The settings store: keys holding typed values, kept in one file per user
// (plat::SettingsFilePath()). The program only opens keys; only the installer
// creates them. Key paths and value names match without regard to case, and a
// trailing backslash names the same key. Every write replaces the file
// atomically, so a crash leaves the old or the new store, never a broken one.
// A store that cannot be parsed is never written: opening keys then fails.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

struct RegKeyRec;
using RegKey = RegKeyRec*;

// Opens an existing key such as "Software\\Kalvora\\1"; false when the store or
// the key does not exist or the store cannot be read.
bool RegOpenKey(const std::wstring& path, RegKey& key);
void RegCloseKey(RegKey key);

// Reads a DWORD value; false when missing or not a DWORD.
bool RegQueryDword(RegKey key, const std::wstring& name, uint32_t& value);
// Reads a string value of at most `bufferBytes` bytes of stored data (two bytes a
// character); false when missing, not a string or longer than the buffer. `text`
// is what comes before the first zero.
bool RegQueryString(RegKey key, const std::wstring& name, size_t bufferBytes, std::wstring& text);
// Stored data length of a string value in bytes, or -1 when there is none.
long RegStringBytes(RegKey key, const std::wstring& name);

// Creates or replaces a DWORD value. False when the store cannot be written.
bool RegSetDword(RegKey key, const std::wstring& name, uint32_t value);
// Creates or replaces a string value with a data length of `bytes` bytes: the text,
// its zero and zeros up to that length; a longer text keeps its first bytes / 2
// characters.
bool RegSetString(RegKey key, const std::wstring& name, const std::wstring& text, size_t bytes);

// Installer only: opens the key, creating the store file (owner-only, in an
// owner-only folder when that is created too) and the key when missing.
bool RegCreateKey(const std::wstring& path, RegKey& key);
// Installer only: true when a store file exists (parsable or not).
bool RegStoreExists();
// Installer only: replaces the store, whatever it holds, by one without keys.
bool RegResetStore();

}  // namespace plat
