// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance lock and its socket belong to the user alone: owner-only
// lock file beside the store, owner-only runtime folder and socket, and another
// user can neither take the lock nor send the raise request.
#include "platform/lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/app.h"

namespace {

const std::wstring kName = L"_Kalvora_";
constexpr uid_t kOtherUser = 65534;  // nobody

struct LockFiles : ::testing::Test {
    std::string runtime, store;
    void SetUp() override {
        char pattern[] = "/tmp/kalvora-perm-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime = pattern;
        // A runtime folder others may enter, so only the program's own folder protects;
        // the store in a folder others may enter too, so only the lock file's mode does.
        chmod(runtime.c_str(), 0711);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        store = runtime + "/settings.json";
        std::FILE* f = std::fopen(store.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("{}", f);
        std::fclose(f);
    }
    void TearDown() override { std::filesystem::remove_all(runtime); }
    std::string Folder() const { return runtime + "/kalvora"; }
    std::wstring Name() const {
        return plat::StoreLockName(kName, std::wstring(store.begin(), store.end()));
    }
    std::string SocketPath() const {
        const std::wstring name = Name();
        return Folder() + "/" + std::string(name.begin(), name.end()) + ".sock";
    }
    plat::Lock Take() const {
        plat::LockState state = plat::LockState::Unlocked;
        plat::Lock lock =
            plat::CreateInstanceLock(Name(), std::wstring(store.begin(), store.end()), state);
        EXPECT_EQ(state, plat::LockState::Held);
        return lock;
    }
};

mode_t Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

// Runs `work` as another user in a child; its exit status.
template <typename Work>
int AsOtherUser(Work work) {
    pid_t pid = fork();
    if (pid == 0) {
        if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(100);
        _exit(work());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST_F(LockFiles, AreOwnerOnly) {
    // A lock file left open to others by hand is closed again.
    std::FILE* f = std::fopen((store + ".lock").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    chmod((store + ".lock").c_str(), 0666);
    plat::Lock lock = Take();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(Mode(Folder()) & 0777, 0700u);
    EXPECT_TRUE(S_ISDIR(Mode(Folder())));
    EXPECT_EQ(Mode(store + ".lock") & 077, 0u);
    EXPECT_TRUE(S_ISSOCK(Mode(SocketPath())));
    EXPECT_EQ(Mode(SocketPath()) & 077, 0u);
    plat::CloseInstanceLock(lock);
}

TEST_F(LockFiles, AnOpenFolderIsClosedAgain) {
    mkdir(Folder().c_str(), 0777);
    chmod(Folder().c_str(), 0777);
    plat::Lock lock = Take();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(Mode(Folder()) & 0777, 0700u);
    plat::CloseInstanceLock(lock);
}

TEST_F(LockFiles, AnotherUserCanNeitherLockNorRaise) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    plat::Lock lock = Take();
    ASSERT_NE(lock, nullptr);
    const std::string lockPath = store + ".lock";
    const std::string socketPath = SocketPath();
    // 0: could not open the lock file; 1: opened it.
    EXPECT_EQ(AsOtherUser([&] {
                  int fd = open(lockPath.c_str(), O_RDWR);
                  return fd < 0 ? 0 : 1;
              }),
              0);
    // 0: could not connect; 1: connected.
    EXPECT_EQ(AsOtherUser([&] {
                  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                  sockaddr_un addr{};
                  addr.sun_family = AF_UNIX;
                  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
                  return connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? 1 : 0;
              }),
              0);
    // Another user's start finds no lock of its own folder to wait on.
    EXPECT_EQ(AsOtherUser([&] { return plat::RequestRaiseRunningInstance(Name()) ? 1 : 0; }), 0);
    plat::CloseInstanceLock(lock);
}

}  // namespace

// The lock's server needs the application object.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char arg0[] = "reliability_lock_test";
    char* args[] = {arg0, nullptr};
    if (!plat::InitPlatform(1, args)) return 2;
    return RUN_ALL_TESTS();
}
