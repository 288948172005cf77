// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store's registry semantics on its JSON file.
#include "platform/registry.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "store_fixture.h"

namespace {

using RegistryStore = StoreFixture;

// The store is a JSON object whose members are full key paths, each holding named values with a
// type. Most tests write such a text, open a key, set or query values through the handle, close
// it, and then compare the file's bytes, mode, owner or inode. A set goes to the file at once,
// except between RegBeginWrites and RegEndWrites, where it waits for the end, and with a memory
// store, where it waits for RegSyncMemoryStore. The fixture supplies the folder and the store's
// path.
const char kRowKeyStore[] = R"json({
  "Software\\Kalvora\\1": {
    "Color": {"type": "dword", "value": 5},
    "equ": {"type": "string", "value": "sin(x)", "bytes": 100},
    "plain": {"type": "string", "value": "abc"},
    "negative": {"type": "dword", "value": -1},
    "half": {"type": "dword", "value": 1.5}
  }
})json";

// A failed open is recorded without stopping the test, and the handle then comes back as the call
// left it. The caller closes the key.
plat::RegKey Open(const std::wstring& path) {
    plat::RegKey key = nullptr;
    EXPECT_TRUE(plat::RegOpenKey(path, key)) << std::string(path.begin(), path.end());
    return key;
}

// Opening a key is a read: it must not make the file as a side effect.
TEST_F(RegistryStore, MissingFileHasNoKeysAndIsNotCreated) {
    plat::RegKey key = nullptr;
    EXPECT_FALSE(plat::RegOpenKey(L"Software\\Kalvora", key));
    EXPECT_EQ(key, nullptr);
    EXPECT_FALSE(StoreExists());
}

TEST_F(RegistryStore, KeyPathsMatchWithoutCaseAndTrailingBackslash) {
    WriteStore(kRowKeyStore);
    for (const wchar_t* path :
         {L"Software\\Kalvora\\1", L"software\\KALVORA\\1", L"Software\\Kalvora\\1\\"})
        plat::RegCloseKey(Open(path));
    // The first and last of these are leading parts of a stored path, but keys are not nested: a
    // parent exists only if it has a member of its own.
    for (const wchar_t* path : {L"Software\\Kalvora", L"Software\\Kalvora\\2", L"Software"}) {
        plat::RegKey key = nullptr;
        EXPECT_FALSE(plat::RegOpenKey(path, key));
    }
}

TEST_F(RegistryStore, ValueNamesMatchWithoutCaseAndKeepTheirSpelling) {
    WriteStore(kRowKeyStore);
    plat::RegKey key = Open(L"Software\\Kalvora\\1");
    uint32_t value = 0;
    EXPECT_TRUE(plat::RegQueryDword(key, L"COLOR", value));
    EXPECT_EQ(value, 5u);
    // The value is found under its stored spelling and changed from 5 to 7 in place; a second
    // member called color would leave two values that match the same name.
    EXPECT_TRUE(plat::RegSetDword(key, L"color", 7));
    EXPECT_TRUE(plat::RegQueryDword(key, L"Color", value));
    EXPECT_EQ(value, 7u);
    std::string text = ReadStore();
    EXPECT_NE(text.find("\"Color\""), std::string::npos);
    EXPECT_EQ(text.find("\"color\""), std::string::npos);
    plat::RegCloseKey(key);
}

TEST_F(RegistryStore, StringsKeepTheirByteLengthAndReadsRespectTheBuffer) {
    // The byte length is what the caller states, not what the text needs, and the buffer is
    // measured against it: abc stored with 100 bytes does not fit 98. A character counts two
    // bytes, so 6 bytes keep three characters of abcdef. Reading stops at the first zero, which
    // turns ab\0cd into ab.
    struct Case {
        std::wstring text;
        size_t bytes;
        size_t buffer;
        bool readable;
        const wchar_t* readBack;
    } cases[] = {
        {L"abc", 100, 100, true, L"abc"},
        {L"abc", 100, 98, false, L""},
        {L"abcdef", 6, 100, true, L"abc"},
        {L"", 100, 512, true, L""},
        {L"-10.000000", 100, 512, true, L"-10.000000"},
        {std::wstring(L"ab\0cd", 5), 100, 100, true, L"ab"},
    };
    // Setting a value does not create its key, so the keys must be there before one is opened.
    CreateAllKeys();
    plat::RegKey key = Open(L"Software\\Kalvora\\1");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bytes " << c.bytes << " buffer " << c.buffer);
        ASSERT_TRUE(plat::RegSetString(key, L"equ", c.text, c.bytes));
        EXPECT_EQ(plat::RegStringBytes(key, L"equ"), static_cast<long>(c.bytes));
        // The starting text shows that a successful read of an empty string really replaces what
        // was there.
        std::wstring read = L"unchanged";
        EXPECT_EQ(plat::RegQueryString(key, L"equ", c.buffer, read), c.readable);
        if (c.readable) {
            EXPECT_EQ(read, c.readBack);
        }
    }
    plat::RegCloseKey(key);
}

TEST_F(RegistryStore, MissingAndMistypedValuesFail) {
    WriteStore(kRowKeyStore);
    plat::RegKey key = Open(L"Software\\Kalvora\\1");
    uint32_t value = 0;
    std::wstring text;
    // The first two names are absent from the key; the next two exist but hold the other type.
    EXPECT_FALSE(plat::RegQueryDword(key, L"type", value));
    EXPECT_FALSE(plat::RegQueryString(key, L"beta1", 512, text));
    EXPECT_FALSE(plat::RegQueryDword(key, L"equ", value));
    EXPECT_FALSE(plat::RegQueryString(key, L"Color", 512, text));
    // A dword must be a whole number that fits 32 bits without a sign: -1 is refused, not wrapped
    // to 4294967295, and 1.5 is not cut to 1.
    EXPECT_FALSE(plat::RegQueryDword(key, L"negative", value));
    EXPECT_FALSE(plat::RegQueryDword(key, L"half", value));
    // A hand-written string without a length has its text and a zero.
    EXPECT_TRUE(plat::RegQueryString(key, L"plain", 8, text));
    EXPECT_EQ(text, L"abc");
    // Three characters and the zero take 4 * 2 = 8 bytes, so a buffer of 8 is enough and one of 7
    // is not.
    EXPECT_FALSE(plat::RegQueryString(key, L"plain", 7, text));
    plat::RegCloseKey(key);
}

TEST_F(RegistryStore, WritesNeverCreateKeys) {
    WriteStore(kRowKeyStore);
    // The handle is taken while the key still exists; the writes below must look the key up again
    // in the changed file.
    plat::RegKey key = Open(L"Software\\Kalvora\\1");
    // The key goes away behind the open handle: writes fail instead of bringing it back.
    WriteStore(R"({"Software\\Kalvora\\2": {}})");
    EXPECT_FALSE(plat::RegSetDword(key, L"color", 1));
    EXPECT_FALSE(plat::RegSetString(key, L"equ", L"x", 100));
    // The comparison is byte for byte, so even rewriting the same content in another layout would
    // fail.
    EXPECT_EQ(ReadStore(), R"({"Software\\Kalvora\\2": {}})");
    plat::RegCloseKey(key);
}

TEST_F(RegistryStore, UnparsableStoreIsNeverWritten) {
    // The cases are a text cut short, valid JSON that is not an object, an empty file and bytes
    // that are not UTF-8. All of them refuse both opening and creating.
    for (const char* broken : {"{\"Software\\\\Kalvora\": {", "[1, 2]", "", "\xff\xfe{}"}) {
        SCOPED_TRACE(broken);
        WriteStore(broken);
        plat::RegKey key = nullptr;
        EXPECT_FALSE(plat::RegOpenKey(L"Software\\Kalvora", key));
        EXPECT_FALSE(plat::RegCreateKey(L"Software\\Kalvora", key));
        // A broken store still counts as present, so it is not mistaken for a first start.
        EXPECT_TRUE(plat::RegStoreExists());
        EXPECT_EQ(ReadStore(), broken);
    }
    // Only the installer's explicit reset replaces it.
    EXPECT_TRUE(plat::RegResetStore());
    plat::RegKey key = nullptr;
    EXPECT_TRUE(plat::RegCreateKey(L"Software\\Kalvora", key));
    plat::RegCloseKey(key);
}

// A broken store's parse serves while its bytes stay: mended or broken again
// from outside, it is read afresh.
TEST_F(RegistryStore, AStoreChangedOutsideIsReadAgain) {
    // The second round breaks the file with the same bytes as the first, after a good store was
    // read in between.
    for (int round = 0; round < 2; ++round) {
        WriteStore("{\"Software\\\\Kalvora\": {");
        plat::RegKey key = nullptr;
        EXPECT_FALSE(plat::RegOpenKey(L"Software\\Kalvora", key));
        // The bytes have not changed since the open above, and the repeated open has to fail in
        // the same way.
        EXPECT_FALSE(plat::RegOpenKey(L"Software\\Kalvora", key));
        WriteStore(R"({"Software\\Kalvora": {}})");
        ASSERT_TRUE(plat::RegOpenKey(L"Software\\Kalvora", key));
        plat::RegCloseKey(key);
    }
}

// A write that would store what is there leaves the file alone; anything else
// about the stored value (its type, its members, its length) is rewritten whole.
TEST_F(RegistryStore, OnlyAValueThatDiffersIsRewritten) {
    // Comparison goes by JSON meaning: another member order or 5.0 for 5 counts as the same value.
    // A different type, a missing or extra member or a length of 98 instead of 100 does not.
    struct Case {
        const char* stored;
        bool dword;
        bool rewritten;
    } cases[] = {
        {R"({"type": "dword", "value": 5})", true, false},
        {R"({"value": 5.0, "type": "dword"})", true, false},
        {R"({"type": "dword", "value": 6})", true, true},
        {R"({"type": "dword", "value": "5"})", true, true},
        {R"({"type": "string", "value": 5})", true, true},
        {R"({"type": "dword", "value": 5, "bytes": 100})", true, true},
        {R"({"type": "dword"})", true, true},
        {R"([5])", true, true},
        {R"({"type": "string", "value": "abc", "bytes": 100})", false, false},
        {R"({"type": "string", "value": "abc", "bytes": 98})", false, true},
        {R"({"type": "string", "value": "abC", "bytes": 100})", false, true},
        {R"({"type": "string", "value": "abc"})", false, true},
        {R"({"type": "string", "value": "abc", "bytes": 100, "x": 1})", false, true},
        {R"({"type": "dword", "value": "abc", "bytes": 100})", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string store = std::string(R"({"Software\\Kalvora": {"v": )") + c.stored + "}}";
        WriteStore(store);
        plat::RegKey key = Open(L"Software\\Kalvora");
        ASSERT_TRUE(c.dword ? plat::RegSetDword(key, L"v", 5)
                            : plat::RegSetString(key, L"v", L"abc", 100));
        // Any change of the bytes counts as a rewrite, so an untouched store must keep its own
        // spelling, such as 5.0.
        EXPECT_EQ(ReadStore() != store, c.rewritten);
        // The value must read back the same whether or not the file was rewritten.
        uint32_t value = 0;
        std::wstring text;
        if (c.dword) {
            EXPECT_TRUE(plat::RegQueryDword(key, L"v", value));
            EXPECT_EQ(value, 5u);
        } else {
            EXPECT_TRUE(plat::RegQueryString(key, L"v", 100, text));
            EXPECT_EQ(text, L"abc");
            EXPECT_EQ(plat::RegStringBytes(key, L"v"), 100);
        }
        if (c.rewritten) {
            const std::string written = ReadStore();
            // A rewrite replaces the whole value, so the unknown member x does not survive it.
            EXPECT_EQ(written.find("\"x\""), std::string::npos);
            // Strings carry a byte length and dwords do not: a dword stored with one loses it.
            EXPECT_EQ(written.find("\"bytes\"") == std::string::npos, c.dword);
        }
        plat::RegCloseKey(key);
    }
}

// The fuzzer's store in memory: reads take its bytes through the file's parser,
// a broken one is never written, and the bytes a sync leaves are those the same
// writes leave in the file.
TEST_F(RegistryStore, TheMemoryStoreEndsAsTheFileWould) {
    const std::string start = R"({"Software\\Kalvora": {"Screen": {"type": "dword", "value": 1}},
 "Software\\Kalvora\\1": {}})";
    // The same calls run on the file and on the memory store, with two writes inside a batch and
    // one outside, so both ways of saving are compared.
    const auto writes = [] {
        plat::RegBeginWrites();
        plat::RegKey key = Open(L"Software\\Kalvora\\1");
        EXPECT_TRUE(plat::RegSetString(key, L"equ", L"sin(x)", 100));
        EXPECT_TRUE(plat::RegSetDword(key, L"color", 3));
        plat::RegCloseKey(key);
        EXPECT_TRUE(plat::RegEndWrites());
        key = Open(L"Software\\Kalvora");
        EXPECT_TRUE(plat::RegSetDword(key, L"screen", 2));
        uint32_t value = 0;
        EXPECT_TRUE(plat::RegQueryDword(key, L"Screen", value));  // the write reads back
        EXPECT_EQ(value, 2u);
        plat::RegCloseKey(key);
    };
    WriteStore(start);
    writes();
    // The file's result is taken first and serves as the expected bytes for the memory store.
    const std::string file = ReadStore();

    std::string memory = start;
    // From here the calls work on this string through its address, so it has to stay alive until
    // the memory store is switched off below.
    plat::RegUseMemoryStore(&memory);
    EXPECT_TRUE(plat::RegParseStore(memory));
    writes();
    EXPECT_EQ(memory, start) << "bytes replaced before the sync";
    // A batch left open and abandoned changes nothing of what the sync writes.
    plat::RegBeginWrites();
    plat::RegKey key = Open(L"Software\\Kalvora");
    // If the abandoned 9 were kept, the synced bytes would differ from the file, where Screen ends
    // as 2.
    EXPECT_TRUE(plat::RegSetDword(key, L"Screen", 9));
    plat::RegCloseKey(key);
    EXPECT_TRUE(plat::RegEndWrites(false));
    plat::RegSyncMemoryStore();
    EXPECT_EQ(memory, file);
    EXPECT_TRUE(plat::RegParseStore(memory));

    for (const char* broken : {"{\"Software\\\\Kalvora\": {", "[]", ""}) {
        SCOPED_TRACE(broken);
        memory = broken;
        plat::RegUseMemoryStore(&memory);
        EXPECT_FALSE(plat::RegParseStore(memory));
        plat::RegKey none = nullptr;
        EXPECT_FALSE(plat::RegOpenKey(L"Software\\Kalvora", none));
        EXPECT_FALSE(plat::RegCreateKey(L"Software\\Kalvora", none));
        // A sync must not replace broken bytes with an empty or repaired store.
        plat::RegSyncMemoryStore();
        EXPECT_EQ(memory, broken);
    }
    // The string is local to this test; leaving the store on it would let later calls use a dead
    // address.
    plat::RegUseMemoryStore(nullptr);
    EXPECT_EQ(ReadStore(), file);  // the file was never touched meanwhile
}

TEST_F(RegistryStore, FailedWriteLeavesTheOldFile) {
    CreateAllKeys();
    plat::RegKey key = Open(L"Software\\Kalvora\\1");
    ASSERT_TRUE(plat::RegSetString(key, L"equ", L"sin(x)", 100));
    std::string before = ReadStore();
    // A full disk, as far as this process is concerned: no file may outgrow the old one.
    signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write beyond the limit returns an error instead of ending the
    // process.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again without privileges.
    small.rlim_cur = before.size();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // 200 characters and the zero need 201 * 2 = 402 bytes. The longer text makes the new file
    // outgrow the old one, which is exactly the limit.
    bool written = plat::RegSetString(key, L"equ", std::wstring(200, L'x'), 402);
    // The limit covers the whole process, so it is lifted before the checks, which may write
    // output of their own.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadStore(), before);
    int files = 0;
    // Each existing entry adds one, and the store itself is the one expected.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.exists();
    EXPECT_EQ(files, 1) << "a temporary file was left behind";
    plat::RegCloseKey(key);
}

TEST_F(RegistryStore, InstallerCreatesOwnerOnlyFileAndFolder) {
    // Neither config nor kalvora exists yet; creating the key has to make the folders as well as
    // the file.
    std::string nested = dir + "/config/kalvora/settings.json";
    plat::SetCommandLineOverrides(Widen(nested), L"");
    plat::RegKey key = nullptr;
    ASSERT_TRUE(plat::RegCreateKey(L"Software\\Kalvora", key));
    plat::RegCloseKey(key);
    struct stat file {
    }, folder{};
    ASSERT_EQ(stat(nested.c_str(), &file), 0);
    ASSERT_EQ(stat((dir + "/config/kalvora").c_str(), &folder), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    // Creating an existing key again does not duplicate it.
    ASSERT_TRUE(plat::RegCreateKey(L"software\\kalvora\\", key));
    plat::RegCloseKey(key);
    // The second call spelled the path in lower case, so that spelling would show up if it had
    // added a member.
    EXPECT_EQ(ReadFileBytes(nested).find("software"), std::string::npos);
}

}  // namespace

namespace {

// lstat describes the path itself and does not follow a link. On failure the test is marked failed
// and the zeroed structure is returned.
struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The key is opened and closed on each call, so no handle is carried from one write to the next.
// False means that the key is missing or that the set was refused.
bool SetScreen(uint32_t value) {
    plat::RegKey key = nullptr;
    if (!plat::RegOpenKey(L"Software\\Kalvora", key)) return false;
    const bool set = plat::RegSetDword(key, L"Screen", value);
    plat::RegCloseKey(key);
    return set;
}

TEST_F(RegistryStore, SavesKeepModeAndGroupAndLeaveNoTemporaries) {
    WriteStore(R"({"Software\\Kalvora": {}})");
    // 0640 differs from the 0600 of a newly created store, so a save that forgot to carry the mode
    // over would be noticed.
    chmod(storePath.c_str(), 0640);
    gid_t group = StatOf(storePath).st_gid;
    if (geteuid() == 0) {  // root can give the store any group
        group = 12345;
        ASSERT_EQ(chown(storePath.c_str(), 0, group), 0);
    }
    ASSERT_TRUE(SetScreen(3));
    const struct stat st = StatOf(storePath);
    // The mask also takes in the setuid, setgid and sticky bits, which must stay clear.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_NE(ReadStore().find("\"Screen\""), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// Run as another user than the store's owner (root, say), the program leaves
// the store alone; the installer replaces it keeping its owner.
TEST_F(RegistryStore, AnotherUsersStoreIsNotWritten) {
    WriteStore(R"({"Software\\Kalvora": {}})");
    // The order matters: chown is tried only as root, and the test is skipped if it fails.
    if (geteuid() != 0 || chown(storePath.c_str(), 4321, 4321) != 0)
        GTEST_SKIP() << "cannot give the store to another user";
    const std::string before = ReadStore();
    EXPECT_TRUE(plat::RegStoreForeign());
    EXPECT_TRUE(SetScreen(3));  // the run goes on; the store stays as it was
    EXPECT_EQ(ReadStore(), before);
    EXPECT_EQ(StatOf(storePath).st_uid, 4321u);
    // After this call the same kind of write does reach the file of another owner.
    plat::RegInstallerWrites();
    EXPECT_TRUE(SetScreen(4));
    EXPECT_NE(ReadStore(), before);
    // The process runs as root, so a replacement file would belong to user 0 unless the owner were
    // set back to 4321.
    EXPECT_EQ(StatOf(storePath).st_uid, 4321u);
    EXPECT_EQ(StatOf(storePath).st_gid, 4321u);
}

TEST_F(RegistryStore, ABatchOfWritesReplacesTheFileOnce) {
    WriteStore(R"({"Software\\Kalvora": {}})");
    // A save puts a new file in place of the old one, so an unchanged inode number shows that no
    // save has happened yet.
    const ino_t before = StatOf(storePath).st_ino;
    plat::RegBeginWrites();
    ASSERT_TRUE(SetScreen(1));
    ASSERT_TRUE(SetScreen(2));
    plat::RegKey key = nullptr;
    ASSERT_TRUE(plat::RegOpenKey(L"Software\\Kalvora", key));
    uint32_t value = 0;
    EXPECT_TRUE(plat::RegQueryDword(key, L"Screen", value));  // pending writes read back
    EXPECT_EQ(value, 2u);
    plat::RegCloseKey(key);
    EXPECT_EQ(ReadStore().find("Screen"), std::string::npos) << "written before the end";
    EXPECT_EQ(StatOf(storePath).st_ino, before);
    EXPECT_TRUE(plat::RegEndWrites());
    EXPECT_NE(ReadStore().find("Screen"), std::string::npos);
    // An abandoned batch writes nothing.
    const std::string written = ReadStore();
    plat::RegBeginWrites();
    ASSERT_TRUE(SetScreen(9));
    // Giving up a batch on request is not an error, so the call still returns true.
    EXPECT_TRUE(plat::RegEndWrites(false));
    EXPECT_EQ(ReadStore(), written);
}

TEST_F(RegistryStore, TemporariesOfDeadWritersAreRemoved) {
    WriteStore(R"({"Software\\Kalvora": {}})");
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    // Until it is waited for, an ended child keeps its process id and would still look alive.
    waitpid(dead, nullptr, 0);
    // A temporary is named after the store, then .tmp, the writer's process id, a dash and a
    // suffix. The id decides whether the file is stale: the child's has ended, this process's has
    // not.
    const std::string stale = storePath + ".tmp" + std::to_string(dead) + "-AbC123";
    const std::string live = storePath + ".tmp" + std::to_string(getpid()) + "-XyZ789";
    const std::string other = storePath + ".tmp-notes";
    for (const std::string& f : {stale, live, other}) std::ofstream(f) << "{";
    plat::RegRemoveStaleTemporaries();
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live)) << "its writer still runs";
    EXPECT_TRUE(std::filesystem::exists(other)) << "not a temporary of ours";
}

}  // namespace
