// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "analysis/report.h"
#include "approx/reader.h"
#include "samples.h"

namespace fs = std::filesystem;

namespace {

// Writes report texts and sampled curves to real files and checks what lands on disk, byte by byte
// or by reading the file back through ReadDataFile. Every test works in its own temporary folder,
// named after the process id and the test, so that runs side by side do not meet. SetUp clears and
// creates that folder, Path builds the wide paths the writers take, and TearDown deletes it.
// Failing targets and the replacement of an existing file are covered as well.
struct ExportFixture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kalvora_export_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // FailedWritesAreReported takes the owner's write permission away; without it back,
        // remove_all could not delete the folder's entries.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::wstring Path(const char* name) const { return (dir / name).wstring(); }
};

// Binary mode keeps line ends and zero bytes as they are; a file that does not open gives an empty
// string.
std::string ReadBytes(const std::wstring& path) {
    std::ifstream in{fs::path(path), std::ios::binary};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ExportFixture, ReportFileIsUtf16LittleEndianWithBom) {
    const std::wstring path = Path("report.txt");
    ASSERT_TRUE(WriteReportFile(path, L"a\r\n\u00e9\U0001D465"));
    // The length 14 is given because the text holds zero bytes: 2 for the mark, then six code
    // units of 2 bytes, as U+1D465 takes the surrogate pair D835 DC65. The literal is split after
    // \xFE since the "a" would otherwise be read as another hex digit.
    EXPECT_EQ(ReadBytes(path), std::string("\xFF\xFE"
                                           "a\0\r\0\n\0\xE9\0\x35\xD8\x65\xDC",
                                           14));
}

TEST_F(ExportFixture, ReportFileHoldsTheSinglePage) {
    AnalysisResultRec r;
    r.low = -1;
    r.high = 1;
    FunctionSlot slot;
    slot.text = L"sin(x)";
    const std::wstring text = ReportSinglePageText(AppStateRec{}, r, slot);
    const std::wstring path = Path("report.kv");
    ASSERT_TRUE(WriteReportFile(path, text));
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 2 + 2 * text.size());
    std::wstring back;
    // Starts behind the mark and joins the low byte first; the unsigned casts stop bytes from 0x80
    // up from being sign-extended into the high half.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        back += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    EXPECT_EQ(back, text);
    EXPECT_NE(back.find(L"(See below)\r\n"), std::wstring::npos);
}

TEST_F(ExportFixture, FunctionFileReadsBackAsData) {
    RowSamples row;
    row.samples = PlotSamples([](double x) { return x < 0 ? 1e30 : 1000 * std::sqrt(x) - 7; },
                              PlotView{-10, 10, -10, 10});
    row.count = static_cast<int>(row.samples.size());
    const std::wstring path = Path("f.txt");
    ASSERT_TRUE(WriteFunctionFile(path, row));

    std::istringstream in(ReadBytes(path));
    std::string line;
    int i = 0;
    bool sawUndefined = false;
    while (std::getline(in, line)) {
        ASSERT_LT(i, row.count);
        const size_t blank = line.find(' ');
        ASSERT_NE(blank, std::string::npos) << line;
        EXPECT_EQ(line.find(' ', blank + 1), std::string::npos) << line;
        // Searching from the blank finds the point of y, not of x, so this counts the decimals of
        // y.
        EXPECT_EQ(line.size() - line.find('.', blank) - 1, 17u) << line;
        const double x = std::strtod(line.substr(0, blank).c_str(), nullptr);
        const double y = std::strtod(line.substr(blank + 1).c_str(), nullptr);
        EXPECT_NEAR(x, row.samples[i].x, 1e-16) << line;
        // From 1 up, 17 decimals give at least 18 significant digits, enough to restore a double
        // exactly; smaller values may lose some.
        if (std::fabs(row.samples[i].y) >= 1) {
            EXPECT_EQ(y, row.samples[i].y) << line;
        }
        if (row.samples[i].y == 1e30) {
            EXPECT_EQ(line.substr(blank + 1), "1000000000000000019884624838656.00000000000000000");
            sawUndefined = true;
        }
        ++i;
    }
    EXPECT_EQ(i, row.count);
    EXPECT_TRUE(sawUndefined);
    // getline also accepts a last line without its line end, so that is checked apart.
    EXPECT_EQ(ReadBytes(path).back(), '\n');
}

// Every function file reads back as the curve that was written: defined samples
// as points with their exact values, undefined and infinite ones as gaps.
TEST_F(ExportFixture, FunctionFileReadsBackAsTheWrittenCurve) {
    const std::vector<double> xs = {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6};
    const std::vector<double> ys = {
        1e-300, INFINITY, NAN, 1e30, -2.5, 1e300, -INFINITY, -1.7976931348623157e308, 0.1, 7};
    RowSamples row;
    row.samples = RawSamples(xs, ys);
    row.count = static_cast<int>(xs.size());
    const std::wstring path = Path("f.txt");
    ASSERT_TRUE(WriteFunctionFile(path, row));
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.find("inf"), std::string::npos);
    EXPECT_EQ(bytes.find("nan"), std::string::npos);

    std::vector<DataPoint> points;
    std::vector<DataGap> gaps;
    ASSERT_EQ(ReadDataFile(path, points, nullptr, &gaps), DataFileOk);
    // The entry {0, 0} stands for the 1e30 sample and is skipped below, so seven entries make six
    // points.
    const std::vector<std::pair<double, double>> defined = {
        {-3, 1e-300}, {0, 0}, {1, -2.5}, {2, 1e300}, {4, -1.7976931348623157e308},
        {5, 0.1},     {6, 7}};
    ASSERT_EQ(points.size(), 6u);
    size_t k = 0;
    for (const auto& [x, y] : defined) {
        if (x == 0) continue;  // the undefined mark
        EXPECT_EQ(points[k].x, x);
        EXPECT_EQ(points[k].y, y) << x;
        ++k;
    }
    // A gap runs between the defined neighbours: the samples at -2, -1 and 0 merge into one from
    // -3 to 1, the one at 3 gives 2 to 4.
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_EQ(gaps[0].from, -3);
    EXPECT_EQ(gaps[0].to, 1);
    EXPECT_EQ(gaps[1].from, 2);
    EXPECT_EQ(gaps[1].to, 4);
}

TEST_F(ExportFixture, FailedWritesAreReported) {
    RowSamples row;
    row.samples = RawSamples({0, 1}, {2, 3});
    row.count = 2;
    const std::wstring missing = (dir / "no such folder" / "f.txt").wstring();
    EXPECT_FALSE(WriteFunctionFile(missing, row));
    EXPECT_FALSE(WriteReportFile(missing, L"text"));
    EXPECT_FALSE(fs::exists(dir / "no such folder"));
    EXPECT_FALSE(WriteReportFile(dir.wstring(), L"text"));  // a folder, not a file
    // 0x110000 is one past the last Unicode code point, so the name has no valid encoding.
    const std::wstring unencodable = dir.wstring() + L"/" + wchar_t(0x110000) + L".txt";
    EXPECT_FALSE(WriteReportFile(unencodable, L"text"));
    // This device opens normally and refuses the data, so the failure shows up only when buffered
    // output is flushed.
    if (fs::exists("/dev/full")) {
        EXPECT_FALSE(WriteFunctionFile(L"/dev/full", row));
        EXPECT_FALSE(WriteReportFile(L"/dev/full", L"text"));
    }
    // Root ignores the folder's permissions and the write would succeed.
    if (geteuid() != 0) {
        fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(WriteFunctionFile(Path("ro.txt"), row));
    }
}

TEST_F(ExportFixture, ExistingFileIsReplaced) {
    const std::wstring path = Path("f.kv");
    // The temporary stream closes at the end of the statement, so all 5000 bytes are on disk
    // before the shorter file replaces them.
    std::ofstream(fs::path(path)) << std::string(5000, 'z');
    RowSamples row;
    row.samples = RawSamples({1}, {-2});
    row.count = 1;
    ASSERT_TRUE(WriteFunctionFile(path, row));
    EXPECT_EQ(ReadBytes(path), "1.00000000000000000 -2.00000000000000000\n");
}

}  // namespace
