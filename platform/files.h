// Files the program writes for the user (pictures, reports, function files).
#pragma once
#include <string>

namespace plat {

// Writes `bytes` as the file `path`: beside it first and renamed over it once
// whole, so a full disk leaves the old file as it was and no cut file behind.
// Devices and links are written in place; a replaced file keeps its permissions.
// True only when the whole file was written, flushed and closed.
bool WriteFileWhole(const std::wstring& path, const std::string& bytes);

}  // namespace plat
