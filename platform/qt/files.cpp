#include "platform/files.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>

namespace plat {
namespace {

bool WriteAllBytes(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteInPlace(const std::filesystem::path& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

// A replaced file keeps its permissions; a new one gets the usual ones.
mode_t NewFileMode(const std::filesystem::file_status& status) {
    if (std::filesystem::exists(status)) return static_cast<mode_t>(status.permissions()) & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Written to a temporary file beside the target and renamed over it once whole:
// on a full disk the old file stays as it was and no cut file is left that
// would read back as data. What is not a plain file (a device, a link) is
// written in place.
bool ReplaceFile(const std::filesystem::path& name, const std::string& bytes) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(name, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return WriteInPlace(name, bytes);
    std::string temp = name.native() + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    // A writable file in a folder that takes no new files can still be replaced in place.
    if (fd < 0)
        return errno == EACCES && std::filesystem::exists(status) && WriteInPlace(name, bytes);
    bool ok = WriteAllBytes(fd, bytes) && fchmod(fd, NewFileMode(status)) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), name.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

// Written whole, flushed and closed under its name: only then did the write succeed.
}  // namespace

bool WriteFileWhole(const std::wstring& path, const std::string& bytes) {
    std::filesystem::path name;
    try {
        name = std::filesystem::path(path);
    } catch (const std::exception&) {
        return false;  // not a file name the system can encode
    }
    return ReplaceFile(name, bytes);
}

}  // namespace plat
