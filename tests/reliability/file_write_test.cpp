// SPDX-License-Identifier: GPL-3.0-or-later
// Files the user asks for (function and report files, pictures) on a disk that
// fills up: the write fails, the file it was to replace keeps its content and no
// cut file is left that would read back as data.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "analysis/export.h"
#include "graph/picture.h"
#include "graph/picture_export.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/surface.h"
#include "state/app_state.h"

namespace {
AppStateRec doc;  // the document the code under test reads and writes
}  // namespace

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs `write` in a child that may write no file beyond `limit` bytes, as on a
// disk that is full; its result (0 false, 1 true).
int OnFullDisk(off_t limit, const std::function<bool()>& write) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(30);  // a write that blocks fails instead of hanging the test
        signal(SIGXFSZ, SIG_IGN);
        rlimit small{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        setrlimit(RLIMIT_FSIZE, &small);
        _exit(write() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct FullDisk : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        char pattern[] = "/tmp/kalvora-full-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    size_t Files() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {}));
    }
};

RowSamples ManySamples() {
    RowSamples row;
    row.samples.resize(2000);
    for (size_t i = 0; i < row.samples.size(); ++i) row.samples[i].x = row.samples[i].y = i;
    row.count = 2000;
    return row;
}

TEST_F(FullDisk, ReplacedFilesKeepTheirContent) {
    const fs::path target = dir / "old.txt";
    const std::string old = "1 2\n3 4\n";
    const RowSamples row = ManySamples();
    plat::Surface picture = plat::CreateSurface(64, 64);
    const std::function<bool()> writes[] = {
        [&] { return WriteFunctionFile(target.wstring(), row); },
        [&] { return WriteReportFile(target.wstring(), std::wstring(5000, L'r')); },
        [&] { return WriteBmp(target.wstring(), picture); },
    };
    for (size_t k = 0; k < std::size(writes); ++k) {
        SCOPED_TRACE(k);
        std::ofstream(target, std::ios::binary) << old;
        EXPECT_EQ(OnFullDisk(4096, writes[k]), 0);
        EXPECT_TRUE(ReadBytes(target) == old) << ReadBytes(target).size() << " bytes";
        EXPECT_EQ(Files(), 1u) << "a temporary file was left";
        // With room the same write replaces the file.
        EXPECT_EQ(OnFullDisk(1 << 24, writes[k]), 1);
        EXPECT_GT(ReadBytes(target).size(), 4096u);
    }
    plat::DestroySurface(picture);
}

TEST_F(FullDisk, NoCutFileIsLeft) {
    const RowSamples row = ManySamples();
    plat::Surface picture = plat::CreateSurface(64, 64);
    EXPECT_EQ(OnFullDisk(4096, [&] { return WriteFunctionFile((dir / "f.txt").wstring(), row); }),
              0);
    EXPECT_EQ(
        OnFullDisk(4096, [&] { return WriteBmp((dir / "Kalvora_1.bmp").wstring(), picture); }), 0);
    EXPECT_EQ(Files(), 0u);
    plat::DestroySurface(picture);
}

TEST_F(FullDisk, ReplacedFilesKeepTheirPermissions) {
    const fs::path target = dir / "shared.txt";
    std::ofstream(target) << "x";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteReportFile(target.wstring(), L"text"));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// What stands at the destination before a write.
enum class Kind { Regular, LinkToFile, DanglingLink, Fifo, Folder };

struct Destination {
    Kind kind;
    const char* name;
    bool written;  // a regular file with the new content is there afterwards
};

const Destination kDestinations[] = {
    {Kind::Regular, "regular file", true},
    {Kind::LinkToFile, "link to a file", true},
    {Kind::DanglingLink, "dangling link", true},
    {Kind::Fifo, "FIFO", false},
    {Kind::Folder, "folder", false},
};

void Prepare(Kind kind, const fs::path& at, const fs::path& victim) {
    switch (kind) {
        case Kind::Regular:
            std::ofstream(at) << "old";
            break;
        case Kind::LinkToFile:
            fs::create_symlink(victim, at);
            break;
        case Kind::DanglingLink:
            fs::create_symlink(victim.string() + ".missing", at);
            break;
        case Kind::Fifo:
            ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
            break;
        case Kind::Folder:
            fs::create_directory(at);
            break;
    }
}

// Every writer of the program, for every kind of destination: a link is
// replaced and never followed (its target keeps its content, a dangling one
// creates nothing), a FIFO or folder is refused at once (no hang, nothing
// written), and nothing but the destination itself is left.
TEST_F(FullDisk, DestinationsOfEveryKind) {
    const RowSamples row = ManySamples();
    plat::Surface picture = plat::CreateSurface(16, 16);
    const fs::path victim = dir / "victim.txt";
    const fs::path store = dir / "store.json";
    struct Writer {
        const char* name;
        std::function<bool(const fs::path&)> write;
    } writers[] = {
        {"function file", [&](const fs::path& p) { return WriteFunctionFile(p.wstring(), row); }},
        {"report file", [&](const fs::path& p) { return WriteReportFile(p.wstring(), L"r"); }},
        {"picture", [&](const fs::path& p) { return WriteBmp(p.wstring(), picture); }},
        {"PNG picture",
         [&](const fs::path& p) { return plat::SaveSurfacePng(picture, p.wstring()); }},
        {"SVG picture",
         [&](const fs::path& p) {
             plat::Surface svg = plat::CreateVectorSurface(p.wstring(), 16, 16, L"t");
             return svg != nullptr && plat::DestroySurfaceChecked(svg);
         }},
    };
    for (const Writer& w : writers) {
        for (const Destination& d : kDestinations) {
            SCOPED_TRACE(std::string(w.name) + " over a " + d.name);
            std::ofstream(victim) << "the user's own file";
            const fs::path at = dir / "target";
            Prepare(d.kind, at, victim);
            // A child: a writer that opened the FIFO would hang, and fail the test by its time.
            EXPECT_EQ(OnFullDisk(1 << 24, [&] { return w.write(at); }), d.written ? 1 : 0);
            EXPECT_EQ(ReadBytes(victim), "the user's own file");
            EXPECT_FALSE(fs::exists(victim.string() + ".missing"));
            if (d.written) {
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at)));
                EXPECT_GT(ReadBytes(at).size(), 0u);
            } else {
                EXPECT_EQ(fs::symlink_status(at).type(),
                          d.kind == Kind::Fifo ? fs::file_type::fifo : fs::file_type::directory);
            }
            EXPECT_EQ(Files(), 2u) << "a temporary file was left";
            fs::remove_all(at);
        }
    }
    plat::DestroySurface(picture);
}

// "Picture" never replaces what stands under its next number (a picture of an
// earlier store, a link, a FIFO, a folder): it takes the first free number,
// and the counter moves on past it. A folder that takes no file is said as before.
TEST_F(FullDisk, NumberedPicturesTakeTheFirstFreeName) {
    plat::Surface picture = plat::CreateSurface(16, 16);
    const fs::path victim = dir / "victim.txt";
    const fs::path first = dir / "Kalvora_1.bmp";
    plat::SetCommandLineOverrides(L"", dir.wstring());
    for (const Destination& d : kDestinations) {
        SCOPED_TRACE(d.name);
        std::ofstream(victim) << "the user's own file";
        Prepare(d.kind, first, victim);
        const fs::file_type before = fs::symlink_status(first).type();
        doc.pictureCounter = 1;
        std::wstring path;
        EXPECT_TRUE(SaveNumberedPicture(picture, doc.pictureCounter, path));
        EXPECT_EQ(fs::path(path), dir / "Kalvora_2.bmp");
        EXPECT_EQ(doc.pictureCounter, 3u);
        EXPECT_EQ(fs::symlink_status(first).type(), before);
        if (d.kind == Kind::Regular) EXPECT_EQ(ReadBytes(first), "old");
        EXPECT_EQ(ReadBytes(victim), "the user's own file");
        EXPECT_EQ(ReadBytes(dir / "Kalvora_2.bmp").substr(0, 2), "BM");
        EXPECT_EQ(Files(), 3u) << "a temporary file was left";
        fs::remove_all(first);
        fs::remove(dir / "Kalvora_2.bmp");
    }
    // Several taken in a row; a free number is simply used.
    for (int n : {4, 5, 7}) std::ofstream(dir / ("Kalvora_" + std::to_string(n) + ".bmp")) << n;
    doc.pictureCounter = 4;
    std::wstring path;
    EXPECT_TRUE(SaveNumberedPicture(picture, doc.pictureCounter, path));
    EXPECT_EQ(fs::path(path), dir / "Kalvora_6.bmp");
    EXPECT_EQ(doc.pictureCounter, 7u);
    EXPECT_TRUE(SaveNumberedPicture(picture, doc.pictureCounter, path));
    EXPECT_EQ(fs::path(path), dir / "Kalvora_8.bmp");
    EXPECT_EQ(doc.pictureCounter, 9u);
    EXPECT_EQ(ReadBytes(dir / "Kalvora_7.bmp"), "7");
    // No folder: not written, named by the counter, whose number is used up.
    plat::SetCommandLineOverrides(L"", (dir / "missing").wstring());
    doc.pictureCounter = 1;
    EXPECT_FALSE(SaveNumberedPicture(picture, doc.pictureCounter, path));
    EXPECT_EQ(fs::path(path), dir / "missing" / "Kalvora_1.bmp");
    EXPECT_EQ(doc.pictureCounter, 2u);
    plat::SetCommandLineOverrides(L"", L"");
    plat::DestroySurface(picture);
}

// Instances that save pictures at the same moment from the same counter each
// get a name of their own: no picture replaces another.
TEST_F(FullDisk, PicturesSavedAtOnceNeverShareAName) {
    constexpr int kWriters = 8;
    plat::SetCommandLineOverrides(L"", dir.wstring());
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t pids[kWriters];
    for (int k = 0; k < kWriters; ++k) {
        pids[k] = fork();
        if (pids[k] == 0) {
            alarm(30);
            close(go[1]);
            plat::Surface picture = plat::CreateSurface(64, 64);
            plat::FillRectColor(picture, {0, 0, 64, 64},
                                plat::Rgb(0, 0, 10 * (k + 1)));  // its own colour
            char byte;
            (void)!read(go[0], &byte, 1);  // all start together, when the pipe closes
            doc.pictureCounter = 1;
            std::wstring path;
            _exit(SaveNumberedPicture(picture, doc.pictureCounter, path) ? 0 : 1);
        }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<char> colours;
    for (int n = 1; n <= kWriters; ++n) {
        const std::string bytes = ReadBytes(dir / ("Kalvora_" + std::to_string(n) + ".bmp"));
        ASSERT_EQ(bytes.size(), 54u + 64 * 64 * 3) << n;
        colours.insert(bytes[54]);  // the blue byte of the first pixel: the writer's colour
    }
    EXPECT_EQ(colours.size(), size_t{kWriters}) << "a picture was replaced";
    EXPECT_EQ(Files(), size_t{kWriters}) << "a temporary file was left";
    plat::SetCommandLineOverrides(L"", L"");
}

// The settings store as destination: read through a link, but replaced by a
// regular file when written; a FIFO, a folder or a device is neither read nor
// written (opening the keys fails, as for a broken store).
TEST_F(FullDisk, StoreDestinationsOfEveryKind) {
    const fs::path store = dir / "store.json";
    const fs::path victim = dir / "victim.txt";
    const std::string valid = R"({"Software\\Kalvora": {}})";
    for (const Destination& d : kDestinations) {
        SCOPED_TRACE(d.name);
        std::ofstream(victim) << valid;
        Prepare(d.kind, store, victim);
        if (d.kind == Kind::Regular) std::ofstream(store) << valid;
        plat::SetCommandLineOverrides(store.wstring(), L"");
        const int result = OnFullDisk(1 << 24, [] {
            plat::RegKey key = nullptr;
            if (!plat::RegOpenKey(L"Software\\Kalvora", key)) return false;
            const bool set = plat::RegSetDword(key, L"Screen", 7);
            plat::RegCloseKey(key);
            return set;
        });
        const bool opens = d.kind == Kind::Regular || d.kind == Kind::LinkToFile;
        EXPECT_EQ(result, opens ? 1 : 0);
        EXPECT_EQ(ReadBytes(victim), valid);
        if (opens) EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(store)));
        EXPECT_EQ(Files(), 2u) << "a temporary file was left";
        fs::remove_all(store);
    }
    plat::SetCommandLineOverrides(L"", L"");
}

// A store that is no settings file: /dev/zero behind a link, a file past 16 MB.
TEST_F(FullDisk, EndlessAndHugeStoresAreNotRead) {
    const fs::path store = dir / "store.json";
    plat::SetCommandLineOverrides(store.wstring(), L"");
    plat::RegKey key = nullptr;
    fs::create_symlink("/dev/zero", store);
    EXPECT_FALSE(plat::RegOpenKey(L"Software", key));
    fs::remove(store);
    {
        std::ofstream out(store);
        out << R"({"Software": {}, "pad": ")" << std::string(17 << 20, 'x') << "\"}";
    }
    EXPECT_FALSE(plat::RegOpenKey(L"Software", key));
    EXPECT_FALSE(plat::RegCreateKey(L"Software", key));
    EXPECT_GT(fs::file_size(store), size_t{16} << 20) << "a store that was not read was written";
    plat::SetCommandLineOverrides(L"", L"");
}

}  // namespace
