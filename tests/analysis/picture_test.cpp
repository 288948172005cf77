// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/surface.h"

namespace fs = std::filesystem;

namespace {

// Checks the bitmap writer by drawing on a platform surface, writing it out and comparing the
// bytes on disk with the expected header fields, row order and padding. The fixture gives each of
// its tests an empty folder and removes it afterwards. The helpers decode little-endian fields at
// an offset without a bounds check, so a test must assert the file size before using them.
uint32_t At32(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
           static_cast<unsigned char>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint32_t At16(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

struct PictureFixture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("kalvora_bmp_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(PictureFixture, HeadersAndBottomUpPaddedRows) {
    // 5 pixels wide: 15 bytes of pixels padded to 16 per row.
    plat::Surface s = plat::CreateSurface(5, 3);
    plat::SetPixel(s, 0, 0, plat::Rgb(10, 20, 30));    // top left
    plat::SetPixel(s, 4, 2, plat::Rgb(200, 100, 50));  // bottom right
    const fs::path path = dir / "p.bmp";
    ASSERT_TRUE(WriteBmp(path.wstring(), s));
    plat::DestroySurface(s);

    const std::string b = Read(path);
    // 54 header bytes plus three rows of 16 make 102. It is an assertion because the reads below
    // index into the string.
    ASSERT_EQ(b.size(), 54u + 16 * 3);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(At32(b, 2), 54u + 48);
    EXPECT_EQ(At32(b, 6), 0u);
    EXPECT_EQ(At32(b, 10), 54u);
    EXPECT_EQ(At32(b, 14), 40u);
    EXPECT_EQ(At32(b, 18), 5u);
    EXPECT_EQ(At32(b, 22), 3u);
    EXPECT_EQ(At16(b, 26), 1u);
    EXPECT_EQ(At16(b, 28), 24u);
    EXPECT_EQ(At32(b, 30), 0u);
    EXPECT_EQ(At32(b, 34), 48u);
    EXPECT_EQ(At32(b, 38), 3780u);
    EXPECT_EQ(At32(b, 42), 3780u);
    EXPECT_EQ(At32(b, 46), 0u);
    EXPECT_EQ(At32(b, 50), 0u);
    // The first stored row is the bottom one, blue green red.
    EXPECT_EQ(b.substr(54 + 12, 3), "\x32\x64\xC8");
    // Nothing was drawn at the bottom left, so this expects a new surface to start white.
    EXPECT_EQ(b.substr(54, 3), "\xFF\xFF\xFF");
    // The top row is stored last, 2 * 16 = 32 bytes into the pixels.
    EXPECT_EQ(b.substr(54 + 32, 3), "\x1E\x14\x0A");
    for (int row = 0; row < 3; ++row) EXPECT_EQ(b[54 + 16 * row + 15], '\0') << row;
}

TEST_F(PictureFixture, HandheldScreenSize) {
    plat::Surface s = plat::CreateSurface(240, 268);
    const fs::path path = dir / "Kalvora_0.bmp";
    std::ofstream(path) << std::string(300000, 'x');  // an older picture is replaced
    ASSERT_TRUE(WriteBmp(path.wstring(), s));
    plat::DestroySurface(s);
    // A row takes 240 * 3 = 720 bytes and needs no padding, so the size is 54 + 720 * 268 =
    // 193014. Leftovers of the longer old file would show here.
    EXPECT_EQ(fs::file_size(path), 193014u);
}

TEST_F(PictureFixture, UnwritablePicturesFail) {
    plat::Surface s = plat::CreateSurface(4, 4);
    EXPECT_FALSE(WriteBmp((dir / "missing" / "p.bmp").wstring(), s));
    EXPECT_FALSE(WriteBmp(dir.wstring(), s));
    if (fs::exists("/dev/full")) {
        // This device opens normally and fails on writing, so write errors must be reported as
        // well as open errors.
        EXPECT_FALSE(WriteBmp(L"/dev/full", s));
    }
    plat::DestroySurface(s);
    EXPECT_FALSE(WriteBmp((dir / "none.bmp").wstring(), nullptr));
    EXPECT_FALSE(fs::exists(dir / "none.bmp"));
}

TEST(PictureName, NumberedInTheDocumentsFolder) {
    EXPECT_EQ(PictureFileName(L"/home/ann/Documents", 0), L"/home/ann/Documents/Kalvora_0.bmp");
    EXPECT_EQ(PictureFileName(L"/home/ann/Documents/", 17), L"/home/ann/Documents/Kalvora_17.bmp");
}

}  // namespace
