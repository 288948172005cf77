// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <utility>

#include "platform/qt/replace.h"
#include "resources/utf8.h"

namespace plat {
namespace {

// "NAME.tmpPID-XXXXXX": the writer's process id tells a dead writer's leftovers.
std::string TempPrefix(const std::string& base) { return base + ".tmp"; }

bool WriteAllBytes(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;  // the system wrote nothing and said nothing
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

mode_t LessUmask(mode_t mode) {
    const mode_t mask = umask(0);
    umask(mask);
    return mode & ~mask;
}

// The temporary file takes the replaced file's owner and group where the system
// allows (as root, or a group the user is in), then its mode.
bool TakeOwnerAndMode(int fd, const struct stat* old, mode_t newMode) {
    if (old == nullptr) return fchmod(fd, LessUmask(newMode)) == 0;
    if ((old->st_uid != geteuid() || old->st_gid != getegid()) &&
        fchown(fd, old->st_uid, old->st_gid) != 0)
        (void)!fchown(fd, static_cast<uid_t>(-1), old->st_gid);
    return fchmod(fd, old->st_mode & 07777) == 0;
}

// A file in a folder that takes no new files: rewritten where it is, opened so
// that neither a link nor a FIFO can stand in for it.
bool RewriteInPlace(const std::string& name, const std::string& bytes) {
    const int fd = open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ftruncate(fd, 0) == 0 &&
              WriteAllBytes(fd, bytes) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    return ok;
}

// Moves `temp` to the free name `name`; EEXIST in errno when the name is taken.
bool MoveIntoFreeName(const std::string& temp, const std::string& name) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
#endif
    // No such rename here: a link, which refuses an existing name as well.
    if (link(temp.c_str(), name.c_str()) != 0) return false;
    unlink(temp.c_str());
    return true;
}

// A file system with neither (FAT): created exclusively in place; a cut file is removed.
CreateResult CreateInPlace(const std::string& name, const std::string& bytes, mode_t newMode) {
    const int fd =
        open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newMode);
    if (fd < 0) return errno == EEXIST ? CreateResult::Taken : CreateResult::Failed;
    bool ok = WriteAllBytes(fd, bytes) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok) unlink(name.c_str());
    return ok ? CreateResult::Written : CreateResult::Failed;
}

// The rename is on the disk only once the folder is: without this, a power loss
// may bring back the file that was replaced. File systems that cannot sync a
// folder (EINVAL) keep their renames by themselves.
bool SyncFolderOf(const std::string& name) {
    const std::filesystem::path path(name);
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return ok;
}

}  // namespace

CreateResult CreateNewFile(const std::string& name, const std::string& bytes, mode_t newMode) {
    struct stat st;
    if (lstat(name.c_str(), &st) == 0) return CreateResult::Taken;  // not worth the writing
    std::string temp = TempPrefix(name) + std::to_string(getpid()) + "-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return CreateResult::Failed;
    bool ok = WriteAllBytes(fd, bytes) && fchmod(fd, LessUmask(newMode)) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(temp.c_str());
        return CreateResult::Failed;
    }
    if (MoveIntoFreeName(temp, name))
        return SyncFolderOf(name) ? CreateResult::Written : CreateResult::Failed;
    const int why = errno;
    unlink(temp.c_str());
    if (why == EEXIST) return CreateResult::Taken;
    if (why == EPERM || why == EOPNOTSUPP || why == ENOSYS)
        return CreateInPlace(name, bytes, newMode);
    return CreateResult::Failed;
}

ReplaceResult ReplaceFile(const std::string& name, const std::string& bytes, mode_t newMode,
                          bool inPlaceFallback, int* why) {
    int unused = 0;
    int& error = why != nullptr ? *why : unused;
    error = 0;
    struct stat st;
    const bool exists = lstat(name.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return ReplaceResult::NotAFile;
    }
    const bool regular = exists && S_ISREG(st.st_mode);
    std::string temp = TempPrefix(name) + std::to_string(getpid()) + "-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        if (inPlaceFallback && errno == EACCES && regular && RewriteInPlace(name, bytes))
            return ReplaceResult::Written;
        return ReplaceResult::Failed;
    }
    bool ok = WriteAllBytes(fd, bytes) && TakeOwnerAndMode(fd, regular ? &st : nullptr, newMode) &&
              fsync(fd) == 0;
    if (!ok) error = errno;
    if (close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    // rename replaces the name itself: a link there goes, its target stays untouched.
    if (ok && rename(temp.c_str(), name.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        unlink(temp.c_str());
        return ReplaceResult::Failed;
    }
    if (!SyncFolderOf(name)) {
        error = errno;
        return ReplaceResult::Failed;
    }
    return ReplaceResult::Written;
}

void RemoveStaleTemporaries(const std::string& name) {
    const std::filesystem::path path(name);
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    const std::string prefix = TempPrefix(path.filename().string());
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string file = entry->d_name;
        if (file.compare(0, prefix.size(), prefix) != 0) continue;
        char* end = nullptr;
        const long pid = std::strtol(file.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || end == nullptr || *end != '-' || std::string(end + 1).size() != 6) continue;
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still writing
        const std::string full = folder + "/" + file;
        struct stat st;
        if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid())
            unlink(full.c_str());
    }
    closedir(dir);
}

bool WriteFileWhole(const std::wstring& path, const std::string& bytes) {
    std::filesystem::path name;
    try {
        name = std::filesystem::path(path);
    } catch (const std::exception&) {
        return false;  // not a file name the system can encode
    }
    return ReplaceFile(name.native(), bytes, 0666, true) == ReplaceResult::Written;
}

namespace {

// The name as UTF-8, as the data files are opened: no locale decides how it
// converts. False for what is no character.
bool SystemName(const std::wstring& path, std::string& name) {
    for (wchar_t c : path)
        if (c == 0 || static_cast<uint32_t>(c) > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
    name = EncodeUtf8(path);
    return !name.empty();
}

}  // namespace

FileStatus SaveFileWhole(const std::wstring& path, const std::string& bytes) {
    std::string name;
    if (!SystemName(path, name)) return {FileError::NotFound, ENOENT};
    int why = 0;
    switch (ReplaceFile(name, bytes, 0666, false, &why)) {
        case ReplaceResult::Written:
            return {};
        case ReplaceResult::NotAFile:
            return {FileError::NotAFile, why};
        default:
            return FileStatusOfError(why != 0 ? why : EIO);
    }
}

FileStatus ReadFileWhole(const std::wstring& path, size_t maxBytes, std::string& bytes) {
    std::string name;
    if (!SystemName(path, name)) return {FileError::NotFound, ENOENT};
    // Non-blocking, so that a FIFO opens at once and is refused by its type.
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileStatusOfError(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        close(fd);
        return {FileError::NotAFile, folder ? EISDIR : EINVAL};
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        close(fd);
        return {FileError::TooLarge, EFBIG};
    }
    std::string read;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            return FileStatusOfError(error);
        }
        if (n == 0) break;
        if (read.size() + static_cast<size_t>(n) > maxBytes) {  // it grew while read
            close(fd);
            return {FileError::TooLarge, EFBIG};
        }
        read.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    bytes = std::move(read);
    return {};
}

NewFileResult WriteNewFile(const std::wstring& path, const std::string& bytes) {
    std::filesystem::path name;
    try {
        name = std::filesystem::path(path);
    } catch (const std::exception&) {
        return NewFileResult::Failed;
    }
    switch (CreateNewFile(name.native(), bytes, 0666)) {
        case CreateResult::Written:
            return NewFileResult::Written;
        case CreateResult::Taken:
            return NewFileResult::Taken;
        default:
            return NewFileResult::Failed;
    }
}

}  // namespace plat
