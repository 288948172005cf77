// Files the user asks for (function and report files, pictures) on a disk that
// fills up: the write fails, the file it was to replace keeps its content and no
// cut file is left that would read back as data.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "analysis/export.h"
#include "graph/picture.h"
#include "platform/surface.h"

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

FunctionSlot ManySamples() {
    FunctionSlot slot;
    slot.samples.resize(2000);
    for (size_t i = 0; i < slot.samples.size(); ++i) slot.samples[i].x = slot.samples[i].y = i;
    slot.sampleCount = 2000;
    return slot;
}

TEST_F(FullDisk, ReplacedFilesKeepTheirContent) {
    const fs::path target = dir / "old.txt";
    const std::string old = "1 2\n3 4\n";
    const FunctionSlot slot = ManySamples();
    plat::Surface picture = plat::CreateSurface(64, 64);
    const std::function<bool()> writes[] = {
        [&] { return WriteFunctionFile(target.wstring(), slot); },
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
    const FunctionSlot slot = ManySamples();
    plat::Surface picture = plat::CreateSurface(64, 64);
    EXPECT_EQ(OnFullDisk(4096, [&] { return WriteFunctionFile((dir / "f.txt").wstring(), slot); }),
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
    // A link keeps pointing at its file, which gets the new content.
    fs::create_symlink(target, dir / "link.txt");
    ASSERT_TRUE(WriteReportFile((dir / "link.txt").wstring(), L"again"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(ReadBytes(target).size(), 2u + 2 * 5);
}

}  // namespace
