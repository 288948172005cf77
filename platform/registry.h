// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store: keys holding typed values, kept in one file per user
// (plat::SettingsFilePath()). The program only opens keys; only the installer
// creates them. Key paths and value names match without regard to case, and a
// trailing backslash names the same key. Every write replaces the file
// atomically (beside it, then renamed, keeping its owner, group and mode), so
// a crash leaves the old or the new store, never a broken one. Only a regular
// file of at most 16 MB is read; anything else, or a store that cannot be
// parsed, is never written: opening keys then fails.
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

// One user action, one replacement of the file: the writes between these two
// calls change the store in memory (reads see them) and RegEndWrites writes it
// once with all of them (with `commit` false: none of them). Calls nest; the
// outermost end writes. False when the file could not be written (then it
// holds none of them).
void RegBeginWrites();
bool RegEndWrites(bool commit = true);

// True when the store file belongs to another user (the program run as root,
// say). The program then writes nothing to it: its writes report success and
// are dropped, so the run goes on with what it has in memory.
bool RegStoreForeign();
// The store is opened read-only (start-up finds its folder not writable): the
// program then writes nothing to it, as for another user's store. Its writes
// report success and are dropped; RegStoreReadOnly says so.
void RegSetReadOnly(bool readOnly);
bool RegStoreReadOnly();
// Removes the temporary files that a save killed midway left beside the store.
void RegRemoveStaleTemporaries();
// Installer only: writes another user's store too, keeping its owner.
void RegInstallerWrites();
// Whether `bytes` read as a store: the parse that every read of the file goes
// through, made afresh; reads of the same bytes take its result.
bool RegParseStore(const std::string& bytes);
// The fuzzer's store: reads take `bytes` as they take the file's content, through
// the same parser; nullptr goes back to the file. Writes keep their tree, which
// later reads take, and RegSyncMemoryStore replaces `bytes` by the last one,
// serialised as the file would be. Each call forgets the last parse and any
// write not yet synced, so nothing of one input outlives it.
void RegUseMemoryStore(std::string* bytes);
void RegSyncMemoryStore();

}  // namespace plat
