// SPDX-License-Identifier: GPL-3.0-or-later
// Files the program writes for the user (pictures, reports, function files).
#pragma once
#include <cerrno>
#include <cstddef>
#include <string>

namespace plat {

// Writes `bytes` as the file `path`: beside it first and renamed over it once
// whole, so a full disk leaves the old file as it was and no cut file behind.
// A link at `path` is replaced, never followed; a folder, FIFO or device there
// is refused without being opened (nothing here can block). A replaced file
// keeps its owner, group and mode where the system allows.
// True only when the whole file was written, flushed and renamed.
bool WriteFileWhole(const std::wstring& path, const std::string& bytes);

enum class NewFileResult { Written, Taken, Failed };

// Writes `bytes` as the new file `path`, never over anything: Taken when the
// name already exists (a file, a link, even a dangling one, a folder, a FIFO).
// The file is written beside its name and moved there only while the name is
// free, so of two writers racing for one name exactly one gets it and the
// other's bytes go nowhere. Failed leaves no file behind.
NewFileResult WriteNewFile(const std::wstring& path, const std::string& bytes);

// Why a whole-file read or write failed, for a message that says so.
enum class FileError {
    None,
    NotFound,      // the file, or the folder it is to go in, does not exist
    NotAFile,      // a folder, FIFO or device stands at the name
    NoPermission,  // the file or its folder may not be read or written
    NoSpace,       // the disk (or the user's share of it) is full
    TooLarge,      // a read: longer than the reader takes
    Other,         // see systemError
};

struct FileStatus {
    FileError error = FileError::None;
    int systemError = 0;  // the system's error number when there is one
    bool ok() const { return error == FileError::None; }
};

// The reason of a system error number (errno), as both platforms report it.
inline FileStatus FileStatusOfError(int error) {
    switch (error) {
        case 0:
            return {};
        case ENOENT:
        case ENOTDIR:
            return {FileError::NotFound, error};
        case EISDIR:
            return {FileError::NotAFile, error};
        case EACCES:
        case EPERM:
            return {FileError::NoPermission, error};
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return {FileError::NoSpace, error};
        default:
            return {FileError::Other, error};
    }
}

// As WriteFileWhole, but never rewriting a file in place: when no new file can
// be made beside it, the write fails and the old file stays whole.
FileStatus SaveFileWhole(const std::wstring& path, const std::string& bytes);

// The whole of the regular file `path`, at most `maxBytes` of it (TooLarge past
// that). A FIFO or device is refused without blocking. `bytes` changes only on
// success.
FileStatus ReadFileWhole(const std::wstring& path, size_t maxBytes, std::string& bytes);

}  // namespace plat
