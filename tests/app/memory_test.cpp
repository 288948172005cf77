// SPDX-License-Identifier: GPL-3.0-or-later
// Allocations that fail (a huge data file under a memory limit) are caught where
// the work starts: the row is reported with the points it needed, the other rows
// still read and draw, and nothing ends the program. Allocations above a size
// set by the test fail, as they would under a limit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "app/controllers.h"
#include "app/graph_window.h"
#include "app/screens.h"
#include "approx/reader.h"
#include "graph/viewport.h"
#include "platform/surface.h"
#include "state/app_state.h"

namespace {
size_t gFailAbove = static_cast<size_t>(-1);
}

void* operator new(size_t n) {
    if (n > gFailAbove) throw std::bad_alloc();
    if (void* p = malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }

namespace {

namespace fs = std::filesystem;

constexpr int W = 240, H = 280;
constexpr size_t kLimit = 1 << 20;  // no single allocation above 1 MB
constexpr int kBigPoints = 100000;  // 100000 points of 48 bytes and more

struct MemoryShort : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        char pattern[] = "/tmp/kalvora-memory-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        for (FunctionSlot& s : Doc().Slots) s = FunctionSlot{};
        Graph().clientWidth = W, Graph().clientHeight = H;
        Doc().ViewWindow.Xmin = Doc().ViewWindow.Ymin = -10;
        Doc().ViewWindow.Xmax = Doc().ViewWindow.Ymax = 10;
        UpdateViewScale(Graph(), W, H);
        MemoryShortRows.clear();
    }
    void TearDown() override {
        gFailAbove = static_cast<size_t>(-1);
        for (FunctionSlot& s : Doc().Slots) s = FunctionSlot{};
        fs::remove_all(dir);
    }
    // A selected File row with a data file of n points on a line.
    void FileRow(int i, int n) {
        const fs::path file = dir / ("data" + std::to_string(i) + ".txt");
        std::ofstream out(file);
        for (int k = 0; k < n; ++k) out << k * 1e-3 << " " << k * 2e-3 << "\n";
        FunctionSlot& s = Doc().Slots[i];
        s.type = File;
        s.selected = 1;
        s.approx = SplineLinear;
        s.expr = file.wstring();
    }
};

TEST_F(MemoryShort, ReadingLeavesOutTheRowAndReadsTheOthers) {
    FileRow(0, kBigPoints);
    FileRow(1, 10);
    gFailAbove = kLimit;
    const DataFilesReading reading = ReadDataFiles(Doc());
    gFailAbove = static_cast<size_t>(-1);
    EXPECT_TRUE(reading);
    ASSERT_EQ(reading.noMemory.size(), 1u);  // the function list says it
    EXPECT_EQ(reading.noMemory[0].row, 1);
    EXPECT_EQ(reading.noMemory[0].points, kBigPoints);
    EXPECT_EQ(Doc().Slots[0].selected, 0);
    EXPECT_EQ(Doc().Slots[0].pointCount, 0);
    EXPECT_EQ(Doc().Slots[1].pointCount, 10);
}

TEST_F(MemoryShort, DrawingReportsTheRowAndDrawsTheOthers) {
    FileRow(0, kBigPoints);
    FileRow(1, 10);
    ASSERT_TRUE(ReadDataFiles(Doc()));  // with room to read, not to approximate
    plat::Surface screen = plat::CreateSurface(W, H);
    gFailAbove = kLimit / 4;  // the abscissas of 100000 points (800 KB) do not fit
    DrawScene(nullptr, screen);
    gFailAbove = static_cast<size_t>(-1);
    ASSERT_EQ(MemoryShortRows.size(), 1u);
    EXPECT_EQ(MemoryShortRows[0].row, 0);
    EXPECT_EQ(MemoryShortRows[0].points, kBigPoints);
    EXPECT_EQ(Graph().rows[0].count, 0);
    EXPECT_EQ(Graph().rows[1].count, W);
    EXPECT_NE(BackBuffer, nullptr);
    plat::DestroySurface(screen);
}

}  // namespace
