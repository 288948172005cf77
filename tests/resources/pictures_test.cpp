// SPDX-License-Identifier: GPL-3.0-or-later
// The committed pictures: the graph window draws 149 and 174 with colour keys,
// so their sizes, depth and key colours matter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<uint8_t> ReadFile(const std::string& name) {
    std::ifstream in(std::string(KALVORA_RESOURCES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le(const std::vector<uint8_t>& d, size_t at, int bytes) {
    uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k) v = v << 8 | d[at + k];
    return v;
}

uint32_t Be32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

struct Bmp {
    int width = 0, height = 0;
    std::vector<uint8_t> data;
    // Row 0 is the top row; BMP rows are stored bottom first.
    uint32_t Rgb(int x, int y) const {
        size_t stride = (3 * width + 3) / 4 * 4;
        size_t at = 54 + (height - 1 - y) * stride + 3 * x;
        return uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 1]) << 8 | data[at];
    }
};

Bmp ParseBmp(const std::string& name) {
    Bmp bmp;
    bmp.data = ReadFile(name);
    const auto& d = bmp.data;
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return bmp;
    EXPECT_EQ(Le(d, 2, 4), d.size()) << name;
    EXPECT_EQ(Le(d, 10, 4), 54u) << name;
    EXPECT_EQ(Le(d, 14, 4), 40u) << name;
    EXPECT_EQ(Le(d, 26, 2), 1u) << name;
    EXPECT_EQ(Le(d, 28, 2), 24u) << name;
    EXPECT_EQ(Le(d, 30, 4), 0u) << name;
    bmp.width = int(Le(d, 18, 4));
    bmp.height = int(Le(d, 22, 4));
    EXPECT_EQ(d.size(), 54 + size_t(bmp.height) * ((3 * bmp.width + 3) / 4 * 4)) << name;
    return bmp;
}

TEST(Pictures, BitmapsAreUncompressed24BitOfTheirSizes) {
    const struct {
        const char* file;
        int size;
        uint32_t key;  // colour of the four corners: transparent around the picture
    } cases[] = {
        {"bitmaps/149.bmp", 32, 0xFF0080},
        {"bitmaps/174.bmp", 17, 0xFFFFFF},
        {"bitmaps/152.bmp", 64, 0},
    };
    for (const auto& c : cases) {
        Bmp bmp = ParseBmp(c.file);
        ASSERT_EQ(bmp.width, c.size) << c.file;
        ASSERT_EQ(bmp.height, c.size) << c.file;
        if (c.key == 0) continue;
        const int last = c.size - 1;
        for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
            EXPECT_EQ(bmp.Rgb(x, y), c.key) << c.file << " " << x << "," << y;
        }
        // The picture itself is drawn: there are pixels other than the key.
        int drawn = 0;
        for (int y = 0; y < c.size; ++y) {
            for (int x = 0; x < c.size; ++x) drawn += bmp.Rgb(x, y) != c.key;
        }
        EXPECT_GT(drawn, c.size) << c.file;
    }
    // The cross-hair's lines meet at (7, 8), the pixel put on the traced point.
    Bmp pointer = ParseBmp("bitmaps/174.bmp");
    EXPECT_EQ(pointer.Rgb(7, 0), 0u);
    EXPECT_EQ(pointer.Rgb(0, 8), 0u);
}

TEST(Pictures, IconPngsHaveTheirSizes) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string name = "icons/151-" + std::to_string(size) + ".png";
        std::vector<uint8_t> d = ReadFile(name);
        ASSERT_GT(d.size(), 33u) << name;
        const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), d.begin())) << name;
        EXPECT_EQ(std::string(d.begin() + 12, d.begin() + 16), "IHDR") << name;
        EXPECT_EQ(Be32(d, 16), uint32_t(size)) << name;
        EXPECT_EQ(Be32(d, 20), uint32_t(size)) << name;
        EXPECT_EQ(d[24], 8) << name;  // 8 bits per channel
        EXPECT_EQ(d[25], 6) << name;  // RGBA
    }
    EXPECT_FALSE(ReadFile("icons/151.svg").empty());
}

}  // namespace
