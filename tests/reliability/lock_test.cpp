// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance lock and its socket belong to the user alone: owner-only
// folder, lock file and socket, and another user can neither take the lock nor
// send the raise request.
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
    std::string runtime;
    void SetUp() override {
        char pattern[] = "/tmp/kalvora-perm-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime = pattern;
        // A runtime folder others may enter, so only the program's own folder protects.
        chmod(runtime.c_str(), 0711);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(runtime); }
    std::string Folder() const { return runtime + "/kalvora"; }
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
    bool existed = true;
    plat::Lock lock = plat::CreateInstanceLock(kName, existed);
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(existed);
    EXPECT_EQ(Mode(Folder()) & 0777, 0700u);
    EXPECT_TRUE(S_ISDIR(Mode(Folder())));
    EXPECT_EQ(Mode(Folder() + "/_Kalvora_.lock") & 077, 0u);
    EXPECT_TRUE(S_ISSOCK(Mode(Folder() + "/_Kalvora_.sock")));
    EXPECT_EQ(Mode(Folder() + "/_Kalvora_.sock") & 077, 0u);
    plat::CloseInstanceLock(lock);
}

TEST_F(LockFiles, AnOpenFolderIsClosedAgain) {
    mkdir(Folder().c_str(), 0777);
    chmod(Folder().c_str(), 0777);
    bool existed = true;
    plat::Lock lock = plat::CreateInstanceLock(kName, existed);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(Mode(Folder()) & 0777, 0700u);
    plat::CloseInstanceLock(lock);
}

TEST_F(LockFiles, AnotherUserCanNeitherLockNorRaise) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    bool existed = true;
    plat::Lock lock = plat::CreateInstanceLock(kName, existed);
    ASSERT_NE(lock, nullptr);
    const std::string lockPath = Folder() + "/_Kalvora_.lock";
    const std::string socketPath = Folder() + "/_Kalvora_.sock";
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
    EXPECT_EQ(AsOtherUser([&] { return plat::RequestRaiseRunningInstance(kName) ? 1 : 0; }), 0);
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
