// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance lock of a store and the raise request. The holder answers
// on the main thread's event loop, so requests are sent from a second thread.
#include "platform/lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// Exercises the single-instance lock with real files, sockets and processes. The fixture points
// XDG_RUNTIME_DIR at a fresh temporary folder, so a test never meets a lock of the user's session.
// Tests take the lock and then send raise requests or raw bytes while Qt events are being served,
// and a shared counter records the requests that reached the raise handler. Other cases begin with
// leftover files, a folder of another owner, or several processes started together.
const std::wstring kName = L"_Kalvora_";
std::atomic<int> g_raised{0};
void CountRaise() { ++g_raised; }

std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A runtime folder and, apart from it, a store folder with its store, as a
// session finds them.
struct InstanceLock : ::testing::Test {
    std::string runtime, stores, store;

    void SetUp() override {
        char pattern[] = "/tmp/kalvora-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime = std::string(pattern) + "/run";
        stores = std::string(pattern) + "/home";
        store = stores + "/settings.json";
        std::filesystem::create_directory(runtime);
        std::filesystem::create_directory(stores);
        std::ofstream(store) << "{}";
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        g_raised = 0;
        plat::SetRaiseHandler(CountRaise);
    }
    void TearDown() override {
        plat::SetRaiseHandler(nullptr);
        std::filesystem::permissions(stores, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(std::filesystem::path(runtime).parent_path());
    }
    std::wstring Name() const { return plat::StoreLockName(kName, Widen(store)); }
    std::string SocketPath() const {
        const std::wstring name = Name();
        return runtime + "/kalvora/" + std::string(name.begin(), name.end()) + ".sock";
    }
    plat::Lock Take(plat::LockState& state, const std::string& path = "") const {
        return plat::CreateInstanceLock(Name(), Widen(path.empty() ? store : path), state);
    }
};

// Runs `work` in a child process; its exit status (100 and up: it did not run).
template <typename Work>
int InChild(Work work) {
    pid_t pid = fork();
    if (pid == 0) _exit(work());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// Runs `work` on another thread while this one serves the event loop.
template <typename Work>
void WhileServing(Work work) {
    std::atomic<bool> done{false};
    std::thread client([&] {
        work();
        done = true;
    });
    // The limit only stops the serving of events. The join below still waits, so the work must
    // come to an end by itself.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    client.join();
    // Handles events still queued when the client finished, before the caller looks at the
    // counter.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Sends raw bytes and reports whether the holder answered anything before closing.
bool SendRaw(const std::string& path, const std::string& bytes) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return false;
    }
    (void)!write(fd, bytes.data(), bytes.size());
    timeval timeout{3, 0};
    // Without the timeout a holder that keeps the connection open would block the read forever. A
    // timeout and a plain close both count as no answer, and three seconds stay within the ten
    // that WhileServing allows.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char c;
    bool answered = read(fd, &c, 1) > 0;
    close(fd);
    return answered;
}

TEST_F(InstanceLock, SecondLockSeesTheFirstAndTakesItOnceReleased) {
    plat::LockState state = plat::LockState::Unlocked;
    plat::Lock first = Take(state);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(state, plat::LockState::Held);
    EXPECT_EQ(Take(state), nullptr);
    EXPECT_EQ(state, plat::LockState::Taken);
    plat::Lock other = Take(state, stores + "/other.json");
    EXPECT_EQ(state, plat::LockState::Held);
    plat::CloseInstanceLock(other);

    plat::CloseInstanceLock(first);
    plat::Lock third = Take(state);
    EXPECT_EQ(state, plat::LockState::Held);
    plat::CloseInstanceLock(third);

    struct stat st {};
    ASSERT_EQ(stat((runtime + "/kalvora").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(lstat((store + ".lock").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Another login of the same user (or another machine with the same home) has
// another runtime folder: it still meets the lock, beside the store, and cannot
// reach the holder's socket to raise it.
TEST_F(InstanceLock, ASessionWithAnotherRuntimeFolderFindsTheStoreTaken) {
    plat::LockState state = plat::LockState::Unlocked;
    plat::Lock lock = Take(state);
    ASSERT_EQ(state, plat::LockState::Held);
    const std::string otherRuntime = runtime + "-other";
    std::filesystem::create_directory(otherRuntime);
    std::filesystem::create_directory_symlink(stores, runtime + "-link");
    for (const std::string& path : {store, runtime + "-link/settings.json"}) {
        SCOPED_TRACE(path);
        // 0: taken and not reachable; 1: took the lock; 2: reached the holder.
        EXPECT_EQ(InChild([&] {
                      setenv("XDG_RUNTIME_DIR", otherRuntime.c_str(), 1);
                      plat::LockState seen = plat::LockState::Unlocked;
                      if (Take(seen, path) != nullptr || seen != plat::LockState::Taken) return 1;
                      return plat::RequestRaiseRunningInstance(Name()) ? 2 : 0;
                  }),
                  0);
    }
    plat::CloseInstanceLock(lock);
    EXPECT_EQ(InChild([&] {
                  setenv("XDG_RUNTIME_DIR", otherRuntime.c_str(), 1);
                  plat::LockState seen = plat::LockState::Unlocked;
                  plat::Lock taken = Take(seen);
                  return taken != nullptr && seen == plat::LockState::Held ? 0 : 1;
              }),
              0);
}

// A folder the user cannot write: the store is opened read-only, without a lock
// and without leaving a file there. (As root, the folder and store are another
// user's and a child runs as that user: root writes every folder.)
TEST_F(InstanceLock, AReadOnlyStoreFolderOpensTheStoreReadOnly) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0) {
        ASSERT_EQ(chown(stores.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(store.c_str(), kNobody, kNobody), 0);
        chmod(std::filesystem::path(runtime).parent_path().c_str(), 0755);
    }
    ASSERT_EQ(chmod(stores.c_str(), 0555), 0);
    EXPECT_EQ(InChild([&] {
                  if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return 100;
                  setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
                  plat::LockState seen = plat::LockState::Unlocked;
                  if (Take(seen) != nullptr) return 1;
                  return seen == plat::LockState::ReadOnly ? 0 : 2;
              }),
              0);
    EXPECT_FALSE(std::filesystem::exists(store + ".lock"));
}

// Run as root on another user's store: nothing is saved there, and no lock file
// of root's is left that its owner could not open.
TEST_F(InstanceLock, AnotherUsersStoreIsReadOnlyAndGetsNoLockFile) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the store to another user";
    ASSERT_EQ(chown(store.c_str(), 4321, 4321), 0);
    plat::LockState state = plat::LockState::Unlocked;
    EXPECT_EQ(Take(state), nullptr);
    EXPECT_EQ(state, plat::LockState::ReadOnly);
    EXPECT_FALSE(std::filesystem::exists(store + ".lock"));
}

TEST_F(InstanceLock, RaiseRequestReachesTheHolder) {
    plat::LockState state = plat::LockState::Unlocked;
    plat::Lock lock = Take(state);
    ASSERT_NE(lock, nullptr);
    bool answered = false;
    WhileServing([&] { answered = plat::RequestRaiseRunningInstance(Name()); });
    EXPECT_TRUE(answered);
    EXPECT_EQ(g_raised, 1);
    plat::CloseInstanceLock(lock);
    // Nobody holds it now: the request finds no one.
    EXPECT_FALSE(plat::RequestRaiseRunningInstance(Name()));
}

TEST_F(InstanceLock, OtherMessagesAreIgnored) {
    plat::LockState state = plat::LockState::Unlocked;
    plat::Lock lock = Take(state);
    ASSERT_NE(lock, nullptr);
    for (const std::string& garbage :
         {std::string("hello\n"), std::string(4096, 'k'), std::string("kalvora-raise 2\n")}) {
        bool answered = true;
        WhileServing([&] { answered = SendRaw(SocketPath(), garbage); });
        EXPECT_FALSE(answered) << garbage.substr(0, 20);
    }
    EXPECT_EQ(g_raised, 0);
    bool answered = false;
    WhileServing([&] { answered = plat::RequestRaiseRunningInstance(Name()); });
    EXPECT_TRUE(answered);
    EXPECT_EQ(g_raised, 1);
    plat::CloseInstanceLock(lock);
}

TEST_F(InstanceLock, FilesLeftByACrashedRunDoNotBlock) {
    std::filesystem::create_directory(runtime + "/kalvora");
    std::filesystem::permissions(runtime + "/kalvora", std::filesystem::perms::owner_all);
    std::ofstream(store + ".lock") << "";
    std::ofstream(SocketPath()) << "";  // not a socket any more
    plat::LockState state = plat::LockState::Unlocked;
    plat::Lock lock = Take(state);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(state, plat::LockState::Held);
    bool answered = false;
    WhileServing([&] { answered = plat::RequestRaiseRunningInstance(Name()); });
    EXPECT_TRUE(answered);
    plat::CloseInstanceLock(lock);
}

// A holder killed outright leaves its lock file and socket: the next start takes
// the store at once.
TEST_F(InstanceLock, AKilledHoldersLockDoesNotBlock) {
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    pid_t holder = fork();
    if (holder == 0) {
        plat::LockState seen = plat::LockState::Unlocked;
        char c = Take(seen) != nullptr ? 'h' : 'n';
        (void)!write(held[1], &c, 1);
        pause();
        _exit(0);
    }
    char c = '?';
    ASSERT_EQ(read(held[0], &c, 1), 1);
    ASSERT_EQ(c, 'h');
    plat::LockState state = plat::LockState::Unlocked;
    EXPECT_EQ(Take(state), nullptr);
    EXPECT_EQ(state, plat::LockState::Taken);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(std::filesystem::exists(store + ".lock"));
    plat::Lock lock = Take(state);
    EXPECT_NE(lock, nullptr);
    EXPECT_EQ(state, plat::LockState::Held);
    plat::CloseInstanceLock(lock);
    close(held[0]);
    close(held[1]);
}

// The store is held all the same; only raise requests have no way in.
TEST_F(InstanceLock, ARuntimeFolderOfAnotherOwnerIsNotUsed) {
    if (geteuid() == 0) {
        // root can hand the folder to another user; others cannot make the case.
        std::filesystem::create_directory(runtime + "/kalvora");
        ASSERT_EQ(chown((runtime + "/kalvora").c_str(), 65534, 65534), 0);
    } else {
        GTEST_SKIP() << "needs root to create a folder owned by another user";
    }
    plat::LockState state = plat::LockState::Unlocked;
    plat::Lock lock = Take(state);
    EXPECT_NE(lock, nullptr);
    EXPECT_EQ(state, plat::LockState::Held);
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
    EXPECT_FALSE(plat::RequestRaiseRunningInstance(Name()));
    plat::CloseInstanceLock(lock);
}

// First starts at the same moment: whoever loses the race to create the lock
// file or the runtime folder still finds the lock taken, never runs unlocked.
TEST_F(InstanceLock, SimultaneousFirstStartsMeetOneLock) {
    constexpr int kStarts = 8;
    int go[2], done[2], results[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    ASSERT_EQ(pipe(results), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kStarts; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            char c;
            close(go[1]);
            close(done[1]);
            (void)!read(go[0], &c, 1);  // all start together
            plat::LockState state = plat::LockState::Unlocked;
            plat::Lock lock = Take(state);
            c = state == plat::LockState::Held ? 'h' : state == plat::LockState::Taken ? 'e' : 'n';
            if (lock == nullptr && c == 'h') c = '?';
            (void)!write(results[1], &c, 1);
            (void)!read(done[0], &c, 1);  // holds the lock until the parent has counted
            _exit(0);
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(done[0]);
    close(go[1]);  // releases every child at once
    std::string got;
    for (int i = 0; i < kStarts; ++i) {
        char c = '?';
        ASSERT_EQ(read(results[0], &c, 1), 1);
        got += c;
    }
    close(done[1]);
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, std::string(kStarts - 1, 'e') + "h");
}

// One lock per store, whichever way its path is written.
TEST_F(InstanceLock, StoreLockNameFollowsTheCanonicalStore) {
    const std::string dir = runtime + "/stores";
    std::filesystem::create_directory(dir);
    std::filesystem::create_directory_symlink(dir, runtime + "/link");
    std::ofstream(dir + "/a.json") << "{}";
    // Widens byte by byte, which is correct only for ASCII paths such as these.
    auto name = [](const std::string& path) {
        return plat::StoreLockName(kName, std::wstring(path.begin(), path.end()));
    };
    const std::wstring a = name(dir + "/a.json");
    EXPECT_EQ(a.rfind(kName + L"-", 0), 0u);
    EXPECT_EQ(name(runtime + "/link/a.json"), a);
    // The folder sub does not exist, so the path has to be resolved without requiring each of its
    // parts on disk.
    EXPECT_EQ(name(dir + "/./sub/../a.json"), a);
    EXPECT_NE(name(dir + "/b.json"), a);
    // A store not made yet: its folder decides.
    EXPECT_EQ(name(runtime + "/link/b.json"), name(dir + "/b.json"));
    // The lock's name becomes part of a file name, so a path separator in it would point
    // elsewhere.
    for (wchar_t c : a) EXPECT_TRUE(iswalnum(c) || c == L'_' || c == L'-') << int(c);
}

}  // namespace

int main(int argc, char** argv) {
    // Must exist before the tests run, because they process events through it.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
