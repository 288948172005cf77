// The single-instance lock and the raise request. The holder answers on the
// main thread's event loop, so requests are sent from a second thread.
#include "platform/lock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

const std::wstring kName = L"_Kalvora_";
std::atomic<int> g_raised{0};
void CountRaise() { ++g_raised; }

struct InstanceLock : ::testing::Test {
    std::string runtime;

    void SetUp() override {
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
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    client.join();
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
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char c;
    bool answered = read(fd, &c, 1) > 0;
    close(fd);
    return answered;
}

TEST_F(InstanceLock, SecondLockSeesTheFirstAndTakesItOnceReleased) {
    bool existed = true;
    plat::Lock first = plat::CreateInstanceLock(kName, existed);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(existed);
    plat::Lock second = plat::CreateInstanceLock(kName, existed);
    EXPECT_TRUE(existed);
    plat::CloseInstanceLock(second);
    bool otherExisted = true;
    plat::Lock other = plat::CreateInstanceLock(L"_Other_", otherExisted);
    EXPECT_FALSE(otherExisted);
    plat::CloseInstanceLock(other);

    plat::CloseInstanceLock(first);
    plat::Lock third = plat::CreateInstanceLock(kName, existed);
    EXPECT_FALSE(existed);
    plat::CloseInstanceLock(third);

    struct stat st {};
    ASSERT_EQ(stat((runtime + "/kalvora").c_str(), &st), 0);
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
    for (const std::string& garbage :
         {std::string("hello\n"), std::string(4096, 'k'), std::string("kalvora-raise 2\n")}) {
        bool answered = true;
        WhileServing([&] { answered = SendRaw(SocketPath(), garbage); });
        EXPECT_FALSE(answered) << garbage.substr(0, 20);
    }
    EXPECT_EQ(g_raised, 0);
    bool answered = false;
    WhileServing([&] { answered = plat::RequestRaiseRunningInstance(kName); });
    EXPECT_TRUE(answered);
    EXPECT_EQ(g_raised, 1);
    plat::CloseInstanceLock(lock);
}

TEST_F(InstanceLock, FilesLeftByACrashedRunDoNotBlock) {
    std::filesystem::create_directory(runtime + "/kalvora");
    std::filesystem::permissions(runtime + "/kalvora", std::filesystem::perms::owner_all);
    std::ofstream(runtime + "/kalvora/_Kalvora_.lock") << "";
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
    EXPECT_FALSE(existed);
    EXPECT_FALSE(plat::RequestRaiseRunningInstance(kName));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
