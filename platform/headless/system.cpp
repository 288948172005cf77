// SPDX-License-Identifier: GPL-3.0-or-later
// The platform without a window system, beside the real drawing surfaces
// (platform/qt/surface.cpp): message boxes are recorded and answered as the test
// asks, there is no settings store, files are written whole beside their place
// and renamed, windows, timers and long work do nothing, and parallel work runs
// task by task.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/msgbox.h"
#include "platform/parallel.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "platform/work.h"
#include "resources/utf8.h"

namespace plat {

namespace {

// Stands in for the desktop services with fixed answers and a few process-wide variables. Message
// boxes append to one shared list and use up the answer set beforehand, so a test sets the answer
// first, runs the logic and then reads the list. The settings functions report that nothing could
// be opened, read or stored. Only the file functions touch the real system: the writers fill a
// temporary file beside the target and give it the final name as the last step, and the reader
// hands over its bytes only once it has them all. The folder functions share the overrides set by
// SetCommandLineOverrides.
std::vector<HeadlessMessage>& Messages() {
    static std::vector<HeadlessMessage> messages;
    return messages;
}
// 0 means that no answer is waiting.
int gNextAnswer = 0;
std::wstring gSettings, gDocuments;

}  // namespace

const std::vector<HeadlessMessage>& HeadlessMessages() { return Messages(); }
void HeadlessClearMessages() { Messages().clear(); }
void HeadlessAnswerNext(int answer) { gNextAnswer = answer; }

// --- message boxes ---
int MessageBox(Window, const std::wstring& text, const std::wstring& caption, unsigned flags) {
    Messages().push_back({text, caption, flags});
    // Reading the answer also clears it, so it serves one box and the next falls back to the
    // default.
    if (int answer = std::exchange(gNextAnswer, 0)) return answer;
    // The low four bits choose the set of buttons; the other flags are recorded but don't affect
    // the answer.
    switch (flags & 0xF) {
        case MbYesNo:
        case MbYesNoCancel:
            return IdYes;
        default:
            return IdOk;
    }
}
void MessageBeep() {}

// --- the settings store: there is none ---
bool RegOpenKey(const std::wstring&, RegKey& key) {
    // Cleared on failure, so the caller isn't left with an old handle.
    key = nullptr;
    return false;
}
void RegCloseKey(RegKey) {}
bool RegQueryDword(RegKey, const std::wstring&, uint32_t&) { return false; }
bool RegQueryString(RegKey, const std::wstring&, size_t, std::wstring&) { return false; }
long RegStringBytes(RegKey, const std::wstring&) { return -1; }
bool RegSetDword(RegKey, const std::wstring&, uint32_t) { return false; }
bool RegSetString(RegKey, const std::wstring&, const std::wstring&, size_t) { return false; }
bool RegCreateKey(const std::wstring&, RegKey& key) {
    key = nullptr;
    return false;
}
bool RegStoreExists() { return false; }
bool RegResetStore() { return false; }
void RegBeginWrites() {}
// With no store there is nothing to flush, so ending a batch succeeds even though each set in it
// returned false.
bool RegEndWrites(bool) { return true; }
bool RegStoreForeign() { return false; }
void RegSetReadOnly(bool) {}
bool RegStoreReadOnly() { return false; }
bool RegParseStore(const std::string&) { return false; }
void RegUseMemoryStore(std::string*) {}
void RegSyncMemoryStore() {}
void RegRemoveStaleTemporaries() {}
void RegInstallerWrites() {}

// --- files ---
bool WriteFileWhole(const std::wstring& path, const std::string& bytes) {
    // A NUL would end the name early at c_str() and hit another file; surrogates and values above
    // 0x10FFFF have no UTF-8 form.
    for (wchar_t c : path)  // no name for what is no character
        if (c == 0 || static_cast<uint32_t>(c) > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
    const std::string target = EncodeUtf8(path);
    struct stat st {};
    // A folder, FIFO or device is refused unopened; a link is replaced, not followed.
    if (lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return false;
    // In the same folder because rename can't cross file systems. mkstemp fills in the X's in
    // place and creates a file that did not exist before.
    std::string temp = target + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    size_t done = 0;
    // write may take fewer bytes than it was given, so it goes on from where it stopped.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // Flushed before the rename, so that after a crash the name doesn't lead to data that never
    // reached the disk.
    const bool written = done == bytes.size() && fsync(fd) == 0;
    // The order matters: close runs in every case, and the rename only after a complete write and
    // a good close.
    if (::close(fd) != 0 || !written || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

NewFileResult WriteNewFile(const std::wstring& path, const std::string& bytes) {
    for (wchar_t c : path)
        if (c == 0 || static_cast<uint32_t>(c) > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return NewFileResult::Failed;
    const std::string target = EncodeUtf8(path);
    struct stat st {};
    // lstat sees the link itself, so a dangling one counts as taken. This is only the early
    // answer; the link call below settles a race.
    if (lstat(target.c_str(), &st) == 0) return NewFileResult::Taken;
    std::string temp = target + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return NewFileResult::Failed;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // mkstemp creates the file for its owner alone; this opens it for reading by others.
    bool written = done == bytes.size() && fsync(fd) == 0 && fchmod(fd, 0644) == 0;
    // close stands first so that it runs even when the write failed.
    written = ::close(fd) == 0 && written;
    // A link takes the name only while it is free: no other writer's file is replaced.
    const bool linked = written && link(temp.c_str(), target.c_str()) == 0;
    // errno still belongs to link here, since nothing was called in between; it must be read
    // before remove, which may change it.
    const bool taken = written && !linked && errno == EEXIST;
    // Needed on success too: the file then has two names, and this drops the temporary one.
    std::remove(temp.c_str());
    if (linked) return NewFileResult::Written;
    return taken ? NewFileResult::Taken : NewFileResult::Failed;
}

namespace {

// Unlike the checks written out above, this one refuses an empty path as well.
bool Encodable(const std::wstring& path) {
    for (wchar_t c : path)
        if (c == 0 || static_cast<uint32_t>(c) > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
    return !path.empty();
}

}  // namespace

FileStatus SaveFileWhole(const std::wstring& path, const std::string& bytes) {
    if (!Encodable(path)) return {FileError::NotFound, ENOENT};
    const std::string target = EncodeUtf8(path);
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return {FileError::NotAFile, S_ISDIR(st.st_mode) ? EISDIR : EINVAL};
    std::string temp = target + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return FileStatusOfError(errno);
    // Holds the first failure. Later steps run only while it is 0, apart from close, so the caller
    // learns the original cause and not a follow-up.
    int error = 0;
    size_t done = 0;
    while (done < bytes.size() && error == 0) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal came before any byte was written; trying again is correct.
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno and could repeat for ever, so it is turned into EIO.
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            done += static_cast<size_t>(n);
    }
    if (error == 0 && (fchmod(fd, 0644) != 0 || fsync(fd) != 0)) error = errno;
    // Always closed, but an earlier error is not overwritten.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) std::remove(temp.c_str());
    return FileStatusOfError(error);
}

FileStatus ReadFileWhole(const std::wstring& path, size_t maxBytes, std::string& bytes) {
    if (!Encodable(path)) return {FileError::NotFound, ENOENT};
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before its type can
    // be checked.
    const int fd = open(EncodeUtf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileStatusOfError(errno);
    struct stat st {};
    // Asks the open descriptor, not the name, so the file checked is the file read even if the
    // name changes hands meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {FileError::NotAFile, S_ISDIR(st.st_mode) ? EISDIR : EINVAL};
    }
    std::string read;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first because close may change errno.
            const int error = errno;
            ::close(fd);
            return FileStatusOfError(error);
        }
        if (n == 0) break;
        // Checked before appending, so no more than maxBytes is ever gathered. With a limit of
        // 100000, a chunk of 65536 and one of 34464 fit exactly; one more byte gives TooLarge.
        if (read.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return {FileError::TooLarge, EFBIG};
        }
        read.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    // The only place that touches the caller's string, so a failed read leaves it as it was.
    bytes = std::move(read);
    return {};
}

// --- folders ---
void SetCommandLineOverrides(const std::wstring& settingsPath, const std::wstring& documentsDir) {
    gSettings = settingsPath;
    gDocuments = documentsDir;
}
std::wstring SettingsFilePath() { return gSettings; }
std::wstring DocumentsFolder() {
    // The override wins, then a TMPDIR that is set and not empty, then /tmp.
    if (!gDocuments.empty()) return gDocuments;
    const char* tmp = std::getenv("TMPDIR");
    return DecodeUtf8(tmp && *tmp ? tmp : "/tmp");
}
std::wstring MapDevicePath(const std::wstring& path) {
    static const std::wstring kPrefix = L"\\my documents";
    if (path.size() < kPrefix.size()) return path;
    // The prefix is in lower case, so only the path needs folding; the length test above keeps the
    // index in range.
    for (size_t i = 0; i < kPrefix.size(); ++i)
        if (std::towlower(path[i]) != kPrefix[i]) return path;
    // Without an override or TMPDIR, "\My Documents\a\b.txt" becomes "/tmp/a/b.txt". Paths without
    // the prefix come back unchanged, backslashes included.
    std::wstring rest = path.substr(kPrefix.size());
    for (wchar_t& c : rest)
        if (c == L'\\') c = L'/';
    return DocumentsFolder() + rest;
}
std::wstring ProgramFilePath() { return L""; }
uint32_t UserInterfaceLanguage() { return 1033; }

// --- shell ---
std::wstring PlatformType() {
    const char* env = std::getenv("KALVORA_PLATFORM_TYPE");
    // An empty variable counts as unset.
    return env && *env ? DecodeUtf8(env) : L"PocketPC";
}

// --- windows: there are none ---
void SetWindowText(Window, const std::wstring&) {}
Rect GetClientRect(Window) { return Rect{}; }
Surface WindowSurface(Window) { return nullptr; }
void SetTimer(Window, int, int) {}
void KillTimer(Window, int) {}
// A phone's screen in portrait.
int GetSystemMetric(SysMetric which) {
    switch (which) {
        case SysMetric::ScreenWidth:
            return 240;
        case SysMetric::ScreenHeight:
            return 320;
        // Every other metric gets the same 16 pixels.
        default:
            return 16;
    }
}

// --- long work: never stopped ---
void BeginLongWork(Window, int, ProgressPainter) {}
void SetLongWorkPart(double, double) {}
bool PollLongWork(double) { return false; }
bool LongWorkCancelled() { return false; }
bool LongWorkRunning() { return false; }
int LongWorkElapsedMs() { return 0; }
void EndLongWork() {}

// --- parallel work: one task after the other on the calling thread ---
int ParallelWidth() { return 1; }
void RunParallel(int count, const std::function<void(int)>& task, const std::function<void()>&) {
    // Runs in index order and returns when the last task is done; the second callback is never
    // called. An exception from a task goes straight to the caller and the remaining tasks don't
    // run.
    for (int i = 0; i < count; ++i) task(i);
}

}  // namespace plat
