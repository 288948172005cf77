// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance lock and the raise request. The holder answers on the
// main thread's event loop, so requests are sent from a second thread.
#include "platform/lock.h"

#include <gtest/gtest.h>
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

struct InstanceLock : ::testing::Test {
    std::string runtime;

    void SetUp() override {
        // mkdtemp writes the final name into this array, so it cannot be a string literal.
        char pattern[] = "/tmp/kalvora-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime = pattern;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        g_raised = 0;
        plat::SetRaiseHandler(CountRaise);
    }
    void TearDown() override {
        plat::SetRaiseHandler(nullptr);
        std::filesystem::remove_all(runtime);
    }
    // The socket is named after the lock. The path has to stay short, since SendRaw copies it into
    // the small fixed array of a socket address.
    std::string SocketPath() const { return runtime + "/kalvora/_Kalvora_.sock"; }
};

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
    // Starts as the opposite of the expected result, so the check fails if the call leaves it
    // untouched.
    bool existed = true;
    plat::Lock first = plat::CreateInstanceLock(kName, existed);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(existed);
    plat::Lock second = plat::CreateInstanceLock(kName, existed);
    EXPECT_TRUE(existed);
    plat::CloseInstanceLock(second);
    bool otherExisted = true;
    // A different name is a different lock and is free even while the first is held.
    plat::Lock other = plat::CreateInstanceLock(L"_Other_", otherExisted);
    EXPECT_FALSE(otherExisted);
    plat::CloseInstanceLock(other);

    plat::CloseInstanceLock(first);
    plat::Lock third = plat::CreateInstanceLock(kName, existed);
    EXPECT_FALSE(existed);
    plat::CloseInstanceLock(third);

    struct stat st {};
    ASSERT_EQ(stat((runtime + "/kalvora").c_str(), &st), 0);
    // The mask drops the file type bits. The folder must be open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(InstanceLock, RaiseRequestReachesTheHolder) {
    bool existed = true;
    plat::Lock lock = plat::CreateInstanceLock(kName, existed);
    ASSERT_NE(lock, nullptr);
    bool answered = false;
    WhileServing([&] { answered = plat::RequestRaiseRunningInstance(kName); });
    EXPECT_TRUE(answered);
    EXPECT_EQ(g_raised, 1);
    plat::CloseInstanceLock(lock);
    // Nobody holds it now: the request finds no one.
    EXPECT_FALSE(plat::RequestRaiseRunningInstance(kName));
}

TEST_F(InstanceLock, OtherMessagesAreIgnored) {
    bool existed = true;
    plat::Lock lock = plat::CreateInstanceLock(kName, existed);
    ASSERT_NE(lock, nullptr);
    // Three kinds of wrong message: unrelated text, 4096 bytes without a line end, and one that
    // resembles a request but ends in another number.
    for (const std::string& garbage :
         {std::string("hello\n"), std::string(4096, 'k'), std::string("kalvora-raise 2\n")}) {
        bool answered = true;
        WhileServing([&] { answered = SendRaw(SocketPath(), garbage); });
        EXPECT_FALSE(answered) << garbage.substr(0, 20);
    }
    EXPECT_EQ(g_raised, 0);
    bool answered = false;
    // The holder must still serve a proper request after the bad ones, and the counter must show
    // exactly that one.
    WhileServing([&] { answered = plat::RequestRaiseRunningInstance(kName); });
    EXPECT_TRUE(answered);
    EXPECT_EQ(g_raised, 1);
    plat::CloseInstanceLock(lock);
}

TEST_F(InstanceLock, FilesLeftByACrashedRunDoNotBlock) {
    std::filesystem::create_directory(runtime + "/kalvora");
    std::filesystem::permissions(runtime + "/kalvora", std::filesystem::perms::owner_all);
    // A lock file that merely exists must not count as held, since no process has it locked.
    std::ofstream(runtime + "/kalvora/_Kalvora_.lock") << "";
    // Binding a socket fails while its path exists, so the holder has to clear this file away
    // before it can answer.
    std::ofstream(SocketPath()) << "";  // not a socket any more
    bool existed = true;
    plat::Lock lock = plat::CreateInstanceLock(kName, existed);
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(existed);
    bool answered = false;
    WhileServing([&] { answered = plat::RequestRaiseRunningInstance(kName); });
    EXPECT_TRUE(answered);
    plat::CloseInstanceLock(lock);
}

TEST_F(InstanceLock, AFolderOfAnotherOwnerIsNotUsed) {
    if (geteuid() == 0) {
        // root can hand the folder to another user; others cannot make the case.
        std::filesystem::create_directory(runtime + "/kalvora");
        ASSERT_EQ(chown((runtime + "/kalvora").c_str(), 65534, 65534), 0);
    } else {
        GTEST_SKIP() << "needs root to create a folder owned by another user";
    }
    bool existed = true;
    EXPECT_EQ(plat::CreateInstanceLock(kName, existed), nullptr);
    // A null lock with existed false means that no lock could be made, which differs from finding
    // one held by another instance.
    EXPECT_FALSE(existed);
    EXPECT_FALSE(plat::RequestRaiseRunningInstance(kName));
}

// First starts at the same moment: whoever loses the race to create the runtime
// folder still finds the lock taken, never runs unlocked.
TEST_F(InstanceLock, SimultaneousFirstStartsMeetOneLock) {
    constexpr int kStarts = 8;
    // No data passes through go and done: their closing is the signal, seen as end of file by
    // every waiting child. Each child sends one byte through results.
    int go[2], done[2], results[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    ASSERT_EQ(pipe(results), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kStarts; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            char c;
            // A child must drop its inherited copies of the write ends. While any copy is open,
            // the reads below would not see end of file.
            close(go[1]);
            close(done[1]);
            (void)!read(go[0], &c, 1);  // all start together
            bool existed = false;
            plat::Lock lock = plat::CreateInstanceLock(kName, existed);
            // One letter per outcome: n for no lock, e for one already held, h for the holder.
            c = lock == nullptr ? 'n' : existed ? 'e' : 'h';
            (void)!write(results[1], &c, 1);
            (void)!read(done[0], &c, 1);  // holds the lock until the parent has counted
            // Leaves at once, without running the exit handlers and static destructors inherited
            // from the test process.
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
    // Lets the children go only after all have reported. If the holder left earlier, a slow child
    // could find the lock free and report a second h.
    close(done[1]);
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    // The replies arrive in any order. Sorted, eight starts must give seven e and one h, and an n
    // would sort last and fail the comparison.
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
