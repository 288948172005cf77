// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file safely: written beside it and renamed over it once whole.
#pragma once
#include <sys/types.h>

#include <string>

namespace plat {

enum class ReplaceResult { Written, Failed, NotAFile };

// Writes `bytes` to a temporary file beside `name` and renames it over `name`
// once whole and flushed, then syncs the folder so that the rename survives a
// power loss (Failed when that sync fails: the new file is in place, but may
// not stay). A link at `name` is replaced, never followed; a
// folder, FIFO or device there is refused (NotAFile) without being opened. A
// replaced file keeps its owner, group and mode where the system allows; a new
// one gets `newMode` less the umask. With `inPlaceFallback`, a regular file in
// a folder that takes no new files is rewritten in place instead. When it fails,
// `why` (if given) gets the system's error number of the step that failed.
ReplaceResult ReplaceFile(const std::string& name, const std::string& bytes, mode_t newMode,
                          bool inPlaceFallback, int* why = nullptr);

enum class CreateResult { Written, Taken, Failed };

// Writes `bytes` as the new file `name` (mode `newMode` less the umask) without
// replacing anything there: beside it first, then moved into place by a rename
// that refuses an existing name, or where the file system has none, a hard link.
CreateResult CreateNewFile(const std::string& name, const std::string& bytes, mode_t newMode);

// Removes the temporary files beside `name` that a writer left when it died:
// those whose process no longer runs.
void RemoveStaleTemporaries(const std::string& name);

}  // namespace plat
