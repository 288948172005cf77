// SPDX-License-Identifier: GPL-3.0-or-later
// A save killed at any moment leaves the old store or the new one, never a broken
// file. A child process saves in a loop and is killed at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "platform/registry.h"
#include "state/app_state.h"
#include "state/settings.h"

namespace {
AppStateRec doc;  // the document the code under test reads and writes
}  // namespace

extern char** environ;

namespace {

const std::wstring kKey = L"Software\\Kalvora\\1";

// Version n of the saved text; its length varies so that a torn write shows.
std::wstring VersionText(long n) {
    return std::to_wstring(n) + L":" +
           std::wstring(static_cast<size_t>(n * 7919 % 3000), L'a' + n % 26);
}

bool ReadVersion(long& n, std::wstring& text) {
    plat::RegKey key = nullptr;
    if (!plat::RegOpenKey(kKey, key)) return false;
    bool read = plat::RegQueryString(key, L"equ", 1 << 16, text);
    plat::RegCloseKey(key);
    if (!read) return false;
    n = std::wcstol(text.c_str(), nullptr, 10);
    return true;
}

// The child: saves versions after the stored one until it is killed.
int SaveLoop(const std::string& store) {
    plat::SetCommandLineOverrides(std::wstring(store.begin(), store.end()), L"");
    long n = 0;
    std::wstring text;
    if (!ReadVersion(n, text)) return 3;
    plat::RegKey key = nullptr;
    if (!plat::RegOpenKey(kKey, key)) return 3;
    for (;;) {
        std::wstring next = VersionText(++n);
        if (!plat::RegSetString(key, L"equ", next, 2 * (next.size() + 1))) return 4;
    }
}

// The values an "Exit" of version n saves: every row's text and settings and the view.
void SetExitVersion(long n) {
    const double v = static_cast<double>(n);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        FunctionSlot& slot = doc.Slots[i];
        slot.type = Cartesian;
        slot.text = L"x+" + std::to_wstring(n);
        slot.color = static_cast<uint32_t>(n % 9 + 1);
        slot.beta1 = slot.beta2 = v;
    }
    ViewWindow& view = doc.ViewWindow;
    view.Xmin = view.Ymin = view.Xfactor = doc.parameterMin = v;
    view.Xmax = view.Ymax = view.Yfactor = doc.parameterMax = v + 1;
}

bool SaveExit() {
    StoreTransaction store;
    bool ok = true;
    for (int i = 0; i < SLOT_COUNT; ++i) ok = SaveEquation(doc, i) && ok;
    ok = SaveSlotSettings(doc) && ok;
    ok = SaveView(doc) && ok;
    return store.End() && ok;
}

// The version every saved value names, or -1 when they name different ones.
long StoredExitVersion() {
    std::vector<long> seen;
    auto number = [&](plat::RegKey key, const wchar_t* name) {
        std::wstring text;
        seen.push_back(plat::RegQueryString(key, name, 512, text) ? std::lround(StoredNumber(text))
                                                                  : -2);
    };
    plat::RegKey key = nullptr;
    if (!plat::RegOpenKey(L"Software\\Kalvora", key)) return -3;
    for (const wchar_t* name : {L"Xmin", L"Ymin", L"Xfactor", L"MinParam"}) number(key, name);
    const long low = seen.back();
    for (const wchar_t* name : {L"Xmax", L"Ymax", L"Yfactor", L"MaxParam"}) {
        number(key, name);
        seen.back() -= 1;
    }
    plat::RegCloseKey(key);
    for (int i = 1; i <= SLOT_COUNT; ++i) {
        if (!plat::RegOpenKey(L"Software\\Kalvora\\" + std::to_wstring(i), key)) return -3;
        number(key, L"beta1");
        number(key, L"beta2");
        std::wstring text;
        plat::RegQueryString(key, L"equ", 512, text);
        seen.push_back(text.rfind(L"x+", 0) == 0 ? std::wcstol(text.c_str() + 2, nullptr, 10) : -2);
        plat::RegCloseKey(key);
    }
    for (long v : seen)
        if (v != low) return -1;
    return low;
}

// The child: saves whole "Exit"s after the stored one until it is killed.
int ExitLoop(const std::string& store) {
    plat::SetCommandLineOverrides(std::wstring(store.begin(), store.end()), L"");
    long n = StoredExitVersion();
    if (n < 0) return 3;
    for (;;) {
        SetExitVersion(++n);
        if (!SaveExit()) return 4;
    }
}

std::string g_self;

TEST(InterruptedSaves, LeaveTheOldOrTheNewStore) {
    char pattern[] = "/tmp/kalvora-crash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern, store = dir + "/settings.json";
    plat::SetCommandLineOverrides(std::wstring(store.begin(), store.end()), L"");
    plat::RegKey key = nullptr;
    ASSERT_TRUE(plat::RegCreateKey(kKey, key));
    ASSERT_TRUE(plat::RegSetString(key, L"equ", VersionText(0), 2 * (VersionText(0).size() + 1)));
    plat::RegCloseKey(key);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(2000, 120000);
    long last = 0;
    int kills = 0, advanced = 0;
    for (int round = 0; round < 30; ++round) {
        pid_t pid = 0;
        char* argv[] = {g_self.data(), const_cast<char*>("--save-loop"),
                        const_cast<char*>(store.c_str()), nullptr};
        ASSERT_EQ(posix_spawn(&pid, g_self.c_str(), nullptr, nullptr, argv, environ), 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;
        ++kills;
        long n = -1;
        std::wstring text;
        ASSERT_TRUE(ReadVersion(n, text)) << "round " << round << ": the store does not parse";
        ASSERT_EQ(text, VersionText(n)) << "round " << round << ": a torn value";
        ASSERT_GE(n, last) << "round " << round << ": an older version came back";
        advanced += n > last;
        last = n;
    }
    EXPECT_EQ(kills, 30);
    EXPECT_GT(advanced, 0) << "no child got to save before it was killed";
    int leftovers = -1;  // the store itself
    for (const auto& entry : std::filesystem::directory_iterator(dir)) leftovers += entry.exists();
    std::cout << "[          ] " << kills << " saves killed, " << advanced
              << " left a newer version, " << last << " versions saved, all intact; " << leftovers
              << " temporary files left\n";
    std::filesystem::remove_all(dir);
    plat::SetCommandLineOverrides(L"", L"");
}

// An "Exit" replaces the store once with all its values: killed at any moment
// it leaves every value of the old version or every value of the new one, and
// the temporaries of the killed saves go at the next start.
TEST(InterruptedSaves, AnExitIsWholeOrNotAtAll) {
    char pattern[] = "/tmp/kalvora-exit-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern, store = dir + "/settings.json";
    plat::SetCommandLineOverrides(std::wstring(store.begin(), store.end()), L"");
    plat::RegKey key = nullptr;
    for (int i = 0; i <= SLOT_COUNT; ++i) {
        ASSERT_TRUE(plat::RegCreateKey(
            i == 0 ? L"Software\\Kalvora" : L"Software\\Kalvora\\" + std::to_wstring(i), key));
        plat::RegCloseKey(key);
    }
    SetExitVersion(0);
    ASSERT_TRUE(SaveExit());
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Long enough for a child to start and save a few times, also under the sanitizers.
    std::uniform_int_distribution<int> delayUs(5000, 300000);
    long last = 0;
    int advanced = 0;
    for (int round = 0; round < 30; ++round) {
        pid_t pid = 0;
        char* argv[] = {g_self.data(), const_cast<char*>("--exit-loop"),
                        const_cast<char*>(store.c_str()), nullptr};
        ASSERT_EQ(posix_spawn(&pid, g_self.c_str(), nullptr, nullptr, argv, environ), 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;
        const long n = StoredExitVersion();
        ASSERT_GE(n, last) << "round " << round << ": a mix of versions or no store (" << n << ")";
        advanced += n > last;
        last = n;
    }
    EXPECT_GT(advanced, 0) << "no child got to save before it was killed";
    plat::RegRemoveStaleTemporaries();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1)
        << "temporaries of killed saves were left";
    std::filesystem::remove_all(dir);
    plat::SetCommandLineOverrides(L"", L"");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--save-loop") return SaveLoop(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--exit-loop") return ExitLoop(argv[2]);
    g_self = std::filesystem::read_symlink("/proc/self/exe").string();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
