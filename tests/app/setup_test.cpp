// SPDX-License-Identifier: GPL-3.0-or-later
// kalvora-setup: creates a store the program loads without complaint, leaves an
// existing one alone and replaces it with --force.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "platform/registry.h"
#include "store_fixture.h"

namespace {

using SetupProgram = StoreFixture;

// status is the program's exit code, or -1 when it could not be started or did not exit normally;
// out holds its standard output and error together, in the order written.
struct SetupRun {
    int status;
    std::string out;
};

// Runs the program through the shell with args pasted in unquoted, so a path with spaces would be
// split in two. The 2>&1 lets the tests search error messages in the same string. A run that hangs
// is ended after 30 seconds, and timeout then exits with 124, which no test here expects.
SetupRun RunSetup(const std::string& args) {
    std::string command = "timeout 30 " + std::string(KALVORA_SETUP_PROGRAM) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    SetupRun run{-1, ""};
    if (!pipe) return run;
    // Everything is read before pclose, since a child with more output than the pipe holds would
    // block until someone reads it. fread returns 0 at the end of the output, which ends the loop.
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The text starts as <missing>, so a key that cannot be opened is not mistaken for a value stored
// empty, such as the equ expected of row 9.
std::wstring ReadString(const wchar_t* keyPath, const wchar_t* name) {
    plat::RegKey key = nullptr;
    std::wstring text = L"<missing>";
    if (plat::RegOpenKey(keyPath, key)) plat::RegQueryString(key, name, 512, text);
    plat::RegCloseKey(key);
    return text;
}

// Starts from 0xDEAD, which no test expects, so a key that cannot be opened fails the comparison
// instead of passing as 0.
uint32_t ReadDword(const wchar_t* keyPath, const wchar_t* name) {
    plat::RegKey key = nullptr;
    uint32_t value = 0xDEAD;
    if (plat::RegOpenKey(keyPath, key)) plat::RegQueryDword(key, name, value);
    plat::RegCloseKey(key);
    return value;
}

TEST_F(SetupProgram, CreatesTheStoreWithItsDefaults) {
    // The folder "new" does not exist yet, so the program has to create it as well as the file.
    std::string nested = dir + "/new/settings.json";
    SetupRun run = RunSetup("--settings " + nested);
    ASSERT_EQ(run.status, 0) << run.out;
    // SetUp pointed the registry layer at storePath; the reads below must go to the nested file
    // instead. TearDown clears the override.
    plat::SetCommandLineOverrides(Widen(nested), L"");
    struct stat st {};
    ASSERT_EQ(stat(nested.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: the owner alone may read and
    // write the file, and below, enter the folder.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((dir + "/new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_EQ(ReadDword(L"Software\\Kalvora", L"Wight"), 1u);
    EXPECT_EQ(ReadDword(L"Software\\Kalvora", L"TextSize"), 12u);
    EXPECT_EQ(ReadDword(L"Software\\Kalvora", L"Setka"), 1u);
    // Real numbers are stored as text with six decimals, so the comparison is by characters and
    // not by value.
    EXPECT_EQ(ReadString(L"Software\\Kalvora", L"xmin"), L"-10.000000");
    EXPECT_EQ(ReadString(L"Software\\Kalvora", L"MaxParam"), L"6.283185");
    EXPECT_EQ(ReadString(L"Software\\Kalvora\\1", L"equ"), L"sin(x)");
    // A row without an equation still has its key and its other defaults, hence the empty string
    // here and not <missing>.
    EXPECT_EQ(ReadString(L"Software\\Kalvora\\9", L"equ"), L"");
    EXPECT_EQ(ReadDword(L"Software\\Kalvora\\9", L"color"), 9u);
    EXPECT_EQ(ReadDword(L"Software\\Kalvora\\9", L"approx"), 10u);
    EXPECT_EQ(ReadString(L"Software\\Kalvora\\5", L"beta1"), L"1.000000");
}

TEST_F(SetupProgram, LeavesAnExistingStoreAloneUnlessForced) {
    // One store is valid but empty, the other cannot be parsed; neither may be touched without
    // --force. In the raw string the two backslashes stay two, which is JSON's way to write one.
    for (const char* existing : {R"({"Software\\Kalvora": {}})", "not a store"}) {
        SCOPED_TRACE(existing);
        WriteStore(existing);
        SetupRun kept = RunSetup("--settings " + storePath);
        EXPECT_EQ(kept.status, 0);
        EXPECT_NE(kept.out.find("left unchanged"), std::string::npos) << kept.out;
        // Comparing the whole content catches a rewrite that would only reformat the file.
        EXPECT_EQ(ReadStore(), existing);

        SetupRun forced = RunSetup("--force --settings " + storePath);
        EXPECT_EQ(forced.status, 0) << forced.out;
        EXPECT_EQ(ReadString(L"Software\\Kalvora\\2", L"equ"), L"x^2/4-2");
    }
}

// The refused command lines exit with 2, which sets them apart from the status 1 of a failed
// write. In the last case --settings is the final word, so there is no path for it to take.
TEST_F(SetupProgram, CommandLine) {
    struct {
        const char* args;
        int status;
        const char* says;
    } cases[] = {
        {"--help", 0, "Usage: kalvora-setup"},
        {"--version", 0, "kalvora-setup "},
        {"--frobnicate", 2, "unknown option: --frobnicate"},
        {"--settings", 2, "--settings needs a path"},
    };
    for (const auto& c : cases) {
        SetupRun run = RunSetup(c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    }
    // Neither the informative options nor the refused ones may create a store as a side effect.
    EXPECT_FALSE(StoreExists());
}

// --force over what is not a plain store: a link is replaced (its target stays as
// it was), a FIFO or a folder is refused at once.
TEST_F(SetupProgram, ForcedOverLinksFifosAndFolders) {
    const std::string victim = dir + "/victim.txt";
    const struct {
        const char* what;
        int status;
    } cases[] = {{"link", 0}, {"dangling", 0}, {"fifo", 1}, {"folder", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left behind, be it a store, a FIFO or a folder. For a link
        // it removes the link itself and not its target.
        std::filesystem::remove_all(storePath);
        std::ofstream(victim) << "mine";
        // A std::string makes the comparisons below compare text; == on the char pointers would
        // compare addresses.
        const std::string kind = c.what;
        if (kind == "link") std::filesystem::create_symlink(victim, storePath);
        // Writing through this link would create the file "nowhere", which the check after the run
        // rules out.
        if (kind == "dangling") std::filesystem::create_symlink(dir + "/nowhere", storePath);
        // Opening a FIFO for writing normally waits for a reader, and there is none. A program
        // that waited would be stopped by the timeout and give 124 instead of the expected 1.
        if (kind == "fifo") ASSERT_EQ(mkfifo(storePath.c_str(), 0600), 0);
        if (kind == "folder") std::filesystem::create_directory(storePath);
        SetupRun run = RunSetup("--force --settings " + storePath);
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_EQ(ReadFileBytes(victim), "mine");
        EXPECT_FALSE(std::filesystem::exists(dir + "/nowhere"));
        if (c.status == 0) {
            // symlink_status does not follow links. With plain status a surviving link to the
            // victim would also count as a regular file.
            EXPECT_TRUE(
                std::filesystem::is_regular_file(std::filesystem::symlink_status(storePath)));
            EXPECT_EQ(ReadString(L"Software\\Kalvora\\2", L"equ"), L"x^2/4-2");
        } else {
            EXPECT_NE(run.out.find("cannot write"), std::string::npos) << run.out;
        }
    }
}

// Run as root over a user's store, the installer keeps the store the user's.
TEST_F(SetupProgram, ReplacedStoreKeepsItsOwnerAndMode) {
    WriteStore(R"({"Software\\Kalvora": {}})");
    // 0640 differs from the 0600 of a newly created store, so the check at the end shows that the
    // mode came from the old file.
    chmod(storePath.c_str(), 0640);
    // Giving a file away takes root, so chown is tried only then and the test is skipped
    // otherwise. User and group get different numbers so that mixing them up would show.
    if (geteuid() != 0 || chown(storePath.c_str(), 4321, 4322) != 0)
        GTEST_SKIP() << "cannot give the store to another user";
    SetupRun run = RunSetup("--force --settings " + storePath);
    ASSERT_EQ(run.status, 0) << run.out;
    struct stat st {};
    ASSERT_EQ(stat(storePath.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    // This mask also covers the set-user-ID, set-group-ID and sticky bits, none of which may
    // appear.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SetupProgram, UnwritableFolderFailsWithStatusOne) {
    std::string blocked = dir + "/file";
    // Creates an empty regular file, which then takes the folder's place. Unlike missing
    // permissions, this stops root too, so the test gives the same result for every user.
    WriteStore("");
    std::filesystem::rename(storePath, blocked);  // a file where the folder should be
    SetupRun run = RunSetup("--settings " + blocked + "/settings.json");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("cannot write"), std::string::npos) << run.out;
}

// A disk that fills up during the write leaves the old store whole and no partial one.
TEST_F(SetupProgram, FullDiskKeepsTheOldStore) {
    const std::string existing = R"({"Software\\Kalvora": {}})";
    WriteStore(existing);
    // An unlimited run first, to learn how large a complete store is; the last check needs that
    // size.
    SetupRun run = RunSetup("--force --settings " + storePath);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string complete = ReadStore();
    WriteStore(existing);
    // 2 KB of file at most; the signal is ignored so that the write fails instead.
    std::string command = "trap '' XFSZ; ulimit -f 4; " + std::string(KALVORA_SETUP_PROGRAM) +
                          " --force --settings " + storePath + " 2>&1";
    // RunSetup cannot be used, as the limit must be set in the same shell before the program
    // starts. POSIX counts ulimit -f in blocks of 512 bytes, so 4 gives 2048. The child inherits
    // both the limit and the ignored signal.
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512];
    std::string out;
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    int status = pclose(pipe);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << out;
    EXPECT_EQ(ReadStore(), existing);
    EXPECT_FALSE(std::filesystem::exists(storePath + ".setup"));
    // Guards the test itself: if a complete store fitted into 2048 bytes, the limit would never be
    // reached and the checks above would prove nothing.
    EXPECT_GT(complete.size(), 2048u);
}

}  // namespace
