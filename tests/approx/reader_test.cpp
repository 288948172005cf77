// SPDX-License-Identifier: GPL-3.0-or-later
// Data files: the line grammar, files that are awkward or hostile, and the
// checks of "Draw" that follow the reading.
#include "approx/reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "approx/checks.h"
#include "graph/view_state.h"
#include "platform/headless/headless.h"
#include "state/app_state.h"

namespace {
// Every test that goes through ReadDataFiles or the row checks shares this one record. The fixture
// resets its Slots before and after each test, and nothing else in it, so a test that changes
// another field has to restore that field itself.
AppStateRec doc;  // the document the code under test reads and writes
}  // namespace

namespace fs = std::filesystem;

namespace {

// Tests reach the reader in two ways. Write or Read feeds one file straight to ReadDataFile, while
// UseFile points a row of doc at a file and ReadDataFiles(doc) then loads the selected rows, after
// which the checks work on the points stored there.
class DataFiles : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run side by side, or one after
        // another in one process, out of each other's directory.
        dir_ = fs::temp_directory_path() /
               ("kalvora_approx_" + std::to_string(getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // Messages are cleared here so that a later check for an empty list sees only what the
        // running test caused.
        plat::HeadlessClearMessages();
        for (FunctionSlot& s : doc.Slots) s = FunctionSlot();
    }
    void TearDown() override {
        for (FunctionSlot& s : doc.Slots) s = FunctionSlot();
        // The error_code overloads report instead of throwing. That matters because "locked"
        // exists only in the test of unreadable files; in the others the permission call fails and
        // its error is ignored.
        std::error_code ec;
        fs::permissions(dir_ / "locked", fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    // Binary mode and a std::string with its own length put carriage returns and NUL bytes on disk
    // unchanged. The temporary stream is destroyed at the end of its statement, so the file is
    // flushed and closed before the path is returned. Writing a name again replaces the earlier
    // file.
    std::wstring Write(const std::string& name, const std::string& content) {
        fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.wstring();
    }
    // Takes a zero-based slot, while results name one-based rows: slot 2 is reported as row 3.
    // Points, pointCount and approxVal are left alone, so a row pointed at another file still
    // holds its old points until a reading succeeds, and approxVal has to be set separately.
    void UseFile(int slot, const std::wstring& path, ApproximationMethod method = SplineLinear) {
        FunctionSlot& s = doc.Slots[slot];
        s.type = File;
        s.selected = 1;
        s.approx = method;
        s.expr = path;
        s.text = fs::path(path).filename().wstring();
    }
    // Each call overwrites the same data.txt. A wrong status is recorded without ending the test,
    // and the points are returned either way.
    std::vector<DataPoint> Read(const std::string& content, int expect = DataFileOk) {
        std::vector<DataPoint> points;
        EXPECT_EQ(ReadDataFile(Write("data.txt", content), points), expect);
        return points;
    }
    fs::path dir_;
};

}  // namespace

TEST(DataLine, Grammar) {
    // The x text runs up to the first blank and the y text starts after the last one, so "1 2 3"
    // gives (1, 3). An empty text counts as 0, as in " 5" and "1 2 ", but a text of only a tab is
    // refused. Lines with a NUL pass an explicit length, since a plain literal would end at that
    // byte.
    struct Case {
        std::string line;
        bool ok;
        double x, y;
    } cases[] = {
        {"0 1.5", true, 0, 1.5},
        {"1.25 -2e-1", true, 1.25, -0.2},
        {"2   3", true, 2, 3},
        {"1 2 3", true, 1, 3},  // the middle is ignored
        {"1 junk 3", true, 1, 3},
        {"1 2 ", true, 1, 0},  // nothing after the last blank reads as 0
        {" 5", true, 0, 5},    // empty x
        {"+1 -2", true, 1, -2},
        {"\t1 2", true, 1, 2},  // leading white space of a number
        {"1 \t2", true, 1, 2},
        {"1\t2", false, 0, 0},   // a tab is no separator
        {"1,5 2", false, 0, 0},  // "." is the decimal point, whatever the locale
        {"1 2,5", false, 0, 0},
        {"1 2x", false, 0, 0},
        {"x 2", false, 0, 0},
        {"- 2", false, 0, 0},
        {"1 \t", false, 0, 0},
        {std::string("1\0 2", 4), false, 0, 0},
        {std::string("1 2\0", 4), false, 0, 0},
    };
    for (const Case& c : cases) {
        // No case expects -7, so an output that the parser leaves unwritten shows up as a
        // mismatch.
        double x = -7, y = -7;
        EXPECT_EQ(ParseDataLine(c.line, &x, &y), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(x, c.x) << c.line;
        EXPECT_EQ(y, c.y) << c.line;
    }
}

TEST_F(DataFiles, LinesAndLineEnds) {
    // A line of at most one character before its line feed is passed over without being parsed,
    // which is why "x" and "1" do no harm here. The byte-order mark stands in a literal of its own
    // because a hex escape takes every hex digit that follows, and would swallow the 4 of "4 5".
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::pair<double, double>> points;
    } cases[] = {
        {"example", "0 1.5\n1.25 -2e-1\n2   3\n", {{0, 1.5}, {1.25, -0.2}, {2, 3}}},
        {"extra empty line", "0 1\n1 2\n\n", {{0, 1}, {1, 2}}},
        {"no final line feed", "0 1\n1 2", {{0, 1}, {1, 2}}},
        {"carriage returns", "0 1\r\n1 2\r\n\r\n", {{0, 1}, {1, 2}}},
        {"short lines between", "0 1\n\n1 2\nx\n\n2 3\n", {{0, 1}, {1, 2}, {2, 3}}},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "4 5\n",
         {{4, 5}}},
        {"empty", "", {}},
        {"only short lines", "\n\n1\n", {}},
        {"trailing blank", "1 2 \n", {{1, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<DataPoint> points = Read(c.content);
        // This has to be an ASSERT: the loop below indexes the expected points by the size of the
        // points read.
        ASSERT_EQ(points.size(), c.points.size()) << c.name;
        for (size_t k = 0; k < points.size(); ++k) {
            EXPECT_EQ(points[k].x, c.points[k].first) << c.name << " " << k;
            EXPECT_EQ(points[k].y, c.points[k].second) << c.name << " " << k;
        }
    }
}

// Undefined samples (1e30) and numbers that are not finite are no points: the
// curve has a gap between their defined neighbours, as across a pole.
TEST_F(DataFiles, UndefinedAndInfiniteSamplesBecomeGaps) {
    // Neighbouring undefined samples merge into one gap: with x = 1 and 2 undefined, the gap runs
    // from 0 to 3. A gap with no point on one side reaches to infinity there. A pole adds a gap
    // without dropping a point. Rising |y| on both sides of a sign change is not enough for one:
    // 0.3, 0.4, 0.5 followed by -0.5, -0.4 stays joined.
    struct Case {
        const char* name;
        std::string content;
        std::vector<double> xs;  // of the points read
        std::vector<std::pair<double, double>> gaps;
    } cases[] = {
        {"none", "0 1\n1 2\n", {0, 1}, {}},
        {"undefined mark", "0 1\n1 1e30\n2 1e30\n3 4\n", {0, 3}, {{0, 3}}},
        {"fixed form of 1e30",
         "0 1\n1 1000000000000000019884624838656.00000000000000000\n2 3\n",
         {0, 2},
         {{0, 2}}},
        {"inf, nan, overflow",
         "0 1\n1 inf\n2 2\n3 -nan\n4 -1e999\n5 5\nnan 1\n6 6\n",
         {0, 2, 5, 6},
         {{0, 2}, {2, 5}, {5, 6}}},
        {"at both ends", "0 inf\n1 1\n2 nan\n", {1}, {{-INFINITY, 1}, {1, INFINITY}}},
        {"all undefined", "0 1e30\n1 1e30\n", {}, {{-INFINITY, INFINITY}}},
        // Written samples of 1/x and tg(x): |y| rises towards a sign change.
        {"pole of 1/x",
         "-0.5 -2\n-0.3 -3.333\n-0.1 -10\n0.1 10\n0.3 3.333\n",
         {-0.5, -0.3, -0.1, 0.1, 0.3},
         {{-0.1, 0.1}}},
        {"smooth sign change", "-2 -1\n-1 -0.9\n1 0.9\n2 1\n", {-2, -1, 1, 2}, {}},
        {"finite jump", "0 0.3\n1 0.4\n2 0.5\n3 -0.5\n4 -0.4\n", {0, 1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        std::vector<DataPoint> points;
        std::vector<DataGap> gaps;
        // The third argument, for the number of a bad line, may be null; the gaps are asked for
        // separately through the fourth.
        ASSERT_EQ(ReadDataFile(Write("gaps.txt", c.content), points, nullptr, &gaps), DataFileOk)
            << c.name;
        ASSERT_EQ(points.size(), c.xs.size()) << c.name;
        for (size_t k = 0; k < points.size(); ++k) EXPECT_EQ(points[k].x, c.xs[k]) << c.name;
        ASSERT_EQ(gaps.size(), c.gaps.size()) << c.name;
        for (size_t k = 0; k < gaps.size(); ++k) {
            EXPECT_EQ(gaps[k].from, c.gaps[k].first) << c.name << " " << k;
            EXPECT_EQ(gaps[k].to, c.gaps[k].second) << c.name << " " << k;
        }
    }
}

TEST_F(DataFiles, MalformedLineNamesItsNumberAndKeepsPoints) {
    // The vector starts with two points so that a failed read can be seen to leave it as it was:
    // the good line "0 1" before the bad one must not get into it.
    std::vector<DataPoint> points(2);
    long long line = 0;
    std::wstring path = Write("bad.txt", "0 1\n\n1,5 2\n3 4\n");
    EXPECT_EQ(ReadDataFile(path, points, &line), DataFileMalformed);
    // Passed-over lines count too: the empty second line makes "1,5 2" the third.
    EXPECT_EQ(line, 3);
    EXPECT_EQ(points.size(), 2u);
    // Three NUL bytes and a line feed are too long to be passed over as a short line, so the line
    // is parsed and refused. The length 8 keeps the literal from ending at the first NUL.
    Read(std::string("1 2\n\0\0\0\n", 8), DataFileMalformed);
    Read("12\n", DataFileMalformed);  // three characters with its line feed: no blank
}

TEST_F(DataFiles, LongLinesAreReadWhole) {
    // More than a million blanks separate the two numbers, so the line has to be held or scanned
    // whole for 2 to be found as y.
    std::string line = "1" + std::string(1 << 20, ' ') + "2\n";
    // A 3 with 300 zeros is 3e300, still within the range of a double, so it is an ordinary point
    // and not a skipped overflow.
    std::vector<DataPoint> points = Read(line + "3" + std::string(300, '0') + " 4\n");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 1);
    EXPECT_EQ(points[0].y, 2);
    EXPECT_EQ(points[1].x, 3e300);
}

TEST_F(DataFiles, ManyLines) {
    // A file of nothing but empty lines reads as DataFileOk with no points; it is not an error.
    std::string blank(1000000, '\n');
    EXPECT_TRUE(Read(blank).empty());
    std::string content;
    for (int i = 0; i < 200000; ++i) content += std::to_string(i) + " 1\n";
    EXPECT_EQ(Read(content).size(), 200000u);
}

TEST_F(DataFiles, FilesThatCannotBeRead) {
    std::vector<DataPoint> points;
    EXPECT_EQ(ReadDataFile((dir_ / "missing.txt").wstring(), points), DataFileCannotOpen);
    EXPECT_EQ(ReadDataFile(dir_.wstring(), points), DataFileCannotOpen);
    // This device opens without trouble but never reaches an end of file, so it has to be refused
    // without reading it through.
    EXPECT_EQ(ReadDataFile(L"/dev/zero", points), DataFileCannotOpen);
    if (geteuid() != 0) {  // root reads everything
        std::wstring locked = Write("locked", "1 2\n");
        fs::permissions(dir_ / "locked", fs::perms::none);
        EXPECT_EQ(ReadDataFile(locked, points), DataFileCannotOpen);
    }
    std::ofstream(dir_ / "d\xC3\xA4ta.txt") << "1 2\n";  // names are UTF-8 on disk
    // The wide ä must turn into the two bytes C3 A4 written above, or the file is not found.
    std::wstring unicode = dir_.wstring() + L"/d\u00e4ta.txt";
    EXPECT_EQ(ReadDataFile(unicode, points), DataFileOk);
    EXPECT_EQ(points.size(), 1u);
}

TEST_F(DataFiles, ReadDataFilesFillsSelectedFileRows) {
    UseFile(0, Write("a.txt", "0 1\n1 2\n"));
    UseFile(2, Write("b.txt", "5 5\n"));
    // The copy is made before anything is read, so it starts with no points, and a pointCount of 0
    // later shows that the unselected row was left out.
    doc.Slots[1] = doc.Slots[0];
    doc.Slots[1].selected = 0;
    doc.Slots[1].expr = (dir_ / "missing").wstring();  // not selected: not read
    ASSERT_TRUE(ReadDataFiles(doc));
    EXPECT_EQ(doc.Slots[0].pointCount, 2);
    EXPECT_EQ(doc.Slots[0].points[1].y, 2);
    EXPECT_EQ(doc.Slots[2].pointCount, 1);
    EXPECT_EQ(doc.Slots[1].pointCount, 0);

    // A bad file stops the reading and keeps that row's previous points; the
    // reading names the row and the line.
    UseFile(2, Write("c.txt", "1 2\noops\n"));
    UseFile(4, Write("d.txt", "1 nan\n"));  // not read: the reading stopped before
    DataFilesReading reading = ReadDataFiles(doc);
    EXPECT_FALSE(reading);
    EXPECT_EQ(reading.failedRow, 3);
    EXPECT_EQ(reading.badLine, 2);
    // The nan line of d.txt would be listed here had the reading gone on to row 5.
    EXPECT_TRUE(reading.skipped.empty());
    EXPECT_EQ(doc.Slots[2].pointCount, 1);
    UseFile(2, (dir_ / "gone.txt").wstring());
    reading = ReadDataFiles(doc);
    EXPECT_EQ(reading.status, DataFileCannotOpen);
    EXPECT_EQ(reading.failedRow, 3);
    EXPECT_TRUE(plat::HeadlessMessages().empty());  // the reading tells; the function list shows
}

// A line either is a point, or holds numbers that are not finite (a missing
// reading: skipped, and the rows that had such lines are told once), or is an
// error that names its line.
TEST_F(DataFiles, LinesThatAreNoPointAreSkippedOrNamed) {
    // The tested line is always the second of three, hence badLine 2. A skipped line leaves the
    // two outer points and is counted, whereas 1e30 also leaves two points but is not reported,
    // since it marks an undefined sample and not a missing reading.
    struct Case {
        const char* name;
        std::string line;
        bool ok;
        size_t points;  // of "0 0", the line, "2 2"
        long long skipped;
    } cases[] = {
        {"nan", "1 nan", true, 2, 1},
        {"inf", "1 inf", true, 2, 1},
        {"-inf", "1 -inf", true, 2, 1},
        {"1e999", "1 1e999", true, 2, 1},
        {"x not finite", "-1e999 1", true, 2, 1},
        {"undefined sample of a function file", "1 1e30", true, 2, 0},
        {"tab", "1\t5", false, 0, 0},
        {"NUL", std::string("1 5\0", 4), false, 0, 0},
        {"decimal comma", "1,5", false, 0, 0},
        {"decimal comma in y", "1 1,5", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed reading keeps a row's earlier points, so without this reset the expected count
        // of 0 would meet points of the case before.
        for (FunctionSlot& s : doc.Slots) s = FunctionSlot();
        UseFile(1, Write("t.txt", "0 0\n" + c.line + "\n2 2\n"));
        const DataFilesReading reading = ReadDataFiles(doc);
        EXPECT_EQ(static_cast<bool>(reading), c.ok);
        if (!c.ok) {
            EXPECT_EQ(reading.failedRow, 2);
            EXPECT_EQ(reading.badLine, 2);
            EXPECT_EQ(doc.Slots[1].pointCount, 0);
            continue;
        }
        EXPECT_EQ(doc.Slots[1].pointCount, static_cast<int>(c.points));
        if (c.skipped == 0) {
            EXPECT_TRUE(reading.skipped.empty());
            EXPECT_EQ(DataFilesNoticeText(reading), L"");
        } else {
            ASSERT_EQ(reading.skipped.size(), 1u);
            EXPECT_EQ(reading.skipped[0].row, 2);
            EXPECT_EQ(reading.skipped[0].lines, c.skipped);
            EXPECT_EQ(DataFilesNoticeText(reading),
                      L"In function 2:\n1 line was skipped: not a finite number");
        }
    }
    // Several such lines, in two rows: one notice, a line for each row.
    UseFile(1, Write("a.txt", "0 0\n1 nan\n2 inf\n3 -inf\n4 4\n"));
    // Slot 6 appears in the notice as function 7. Slot 7 has only finite numbers and so gets no
    // entry.
    UseFile(6, Write("b.txt", "nan 1\n0 0\n"));
    UseFile(7, Write("c.txt", "0 0\n1 1\n"));
    const DataFilesReading reading = ReadDataFiles(doc);
    ASSERT_TRUE(reading);
    EXPECT_EQ(doc.Slots[1].pointCount, 2);
    EXPECT_EQ(DataFilesNoticeText(reading),
              L"In function 2:\n3 lines were skipped: not finite numbers\n"
              L"In function 7:\n1 line was skipped: not a finite number");
    EXPECT_TRUE(plat::HeadlessMessages().empty());
}

// The checks of "Draw" return the first row that stops it and what they would
// ask; the function list shows the boxes (tests/app/file_checks_test.cpp).
TEST_F(DataFiles, LeastSquaresTermCheck) {
    std::wstring three = Write("3.txt", "0 0\n1 1\n2 4\n");
    std::wstring four = Write("4.txt", "0 0\n1 1\n2 4\n3 9\n");
    // Four terms on four points are allowed, so this row passes; the same four terms on the three
    // points of slot 4 are too many.
    UseFile(1, four, LeastSquares);
    doc.Slots[1].approxVal = 4;
    UseFile(4, three, LeastSquares);
    doc.Slots[4].approxVal = 4;
    UseFile(2, Write("e.txt", "0 0\n1 1\n2 2\n3 3\n"),
            SplineQuadratic);  // its data is checked after
    ASSERT_TRUE(ReadDataFiles(doc));
    EXPECT_EQ(FirstBadTermsRow(doc), 5);
    // The number of terms is checked over all rows before any row's data. Row 3 has an even number
    // of points and comes earlier, yet row 5 is reported first.
    FileRowsProblem problem = FirstFileRowsProblem(doc);
    EXPECT_EQ(problem.row, 5);
    EXPECT_TRUE(problem.badTerms);
    // The checks use the points already in doc, so changing a setting needs no new reading.
    doc.Slots[4].approxVal = 3;
    problem = FirstFileRowsProblem(doc);
    EXPECT_EQ(problem.row, 3);
    EXPECT_FALSE(problem.badTerms);
    EXPECT_EQ(problem.data.issue, MethodDataIssue::EvenPoints);
    doc.Slots[2].selected = 0;
    // Rows count from 1, which leaves 0 to mean that no row has a problem.
    EXPECT_EQ(FirstFileRowsProblem(doc).row, 0);
    // Zero terms are refused as well as too many.
    doc.Slots[1].approxVal = 0;
    EXPECT_EQ(FirstBadTermsRow(doc), 2);
    EXPECT_TRUE(plat::HeadlessMessages().empty());
}

TEST_F(DataFiles, QuestionAboveFiftyPoints) {
    // Exactly fifty points, x from 0 to 49, raise no question; the fifty-first does.
    std::string fifty, fiftyOne;
    for (int i = 0; i < 50; ++i) fifty += std::to_string(i) + " 0\n";
    fiftyOne = fifty + "50 0\n";
    UseFile(0, Write("fifty.txt", fifty));
    UseFile(3, Write("big.txt", fiftyOne));
    UseFile(5, Write("big2.txt", fiftyOne), Lagrange);
    ASSERT_TRUE(ReadDataFiles(doc));
    const std::vector<ManyPointsQuestion> questions = ManyPointsQuestions(doc, 240);
    ASSERT_EQ(questions.size(), 2u);  // every large file is asked about
    EXPECT_EQ(questions[0].row, 4);
    EXPECT_EQ(questions[0].file, L"big.txt");
    EXPECT_EQ(questions[0].operations, 0);  // linear: no estimate
    EXPECT_EQ(questions[1].row, 6);
    EXPECT_EQ(questions[1].file, L"big2.txt");
    EXPECT_EQ(questions[1].operations, 240.0 * 51 * 51);
    // 240 * 51 * 51 is 624240 operations, about 0.003 seconds at 2e8 a second.
    EXPECT_NEAR(questions[1].seconds, 240.0 * 51 * 51 / 2e8, 1e-12);
    EXPECT_TRUE(plat::HeadlessMessages().empty());
    // Lagrange on ten million points: years.
    doc.Slots[0].approx = Lagrange;
    // Only the count is raised and no points are added, so the estimate has to come from
    // pointCount alone: 240 * 1e7 * 1e7 is 2.4e16.
    doc.Slots[0].pointCount = 10000000;
    EXPECT_GT(PictureOperations(doc.Slots[0], 240), 1e16);
}

TEST_F(DataFiles, MethodDataCheckedBeforeDrawing) {
    // What first and second hold depends on the issue. For EqualAbscissas they are the one-based
    // numbers of the two points, so x = 0, 1, 0 gives 1 and 3. For NotIncreasing, first is the
    // point that fails to exceed the one before it. For EvenPoints it is the number of points. For
    // TooFewPoints and FewDistinct, first is the number needed and second the number present.
    struct Case {
        const char* name;
        ApproximationMethod method;
        std::string content;
        MethodDataProblem problem;
    } cases[] = {
        {"dif repeated",
         DividedDifferences,
         "0 1\n1 2\n0 3\n",
         {MethodDataIssue::EqualAbscissas, 1, 3}},
        {"lagrange repeated", Lagrange, "0 1\n2 2\n2 3\n", {MethodDataIssue::EqualAbscissas, 2, 3}},
        {"dif fine", DividedDifferences, "0 1\n2 2\n1 3\n", {}},
        {"quadratic even",
         SplineQuadratic,
         "0 1\n1 2\n2 3\n3 4\n",
         {MethodDataIssue::EvenPoints, 4}},
        {"quadratic order",
         SplineQuadratic,
         "0 1\n1 2\n1 3\n",
         {MethodDataIssue::NotIncreasing, 3}},
        {"hermite order", CubicHermite, "0 1\n2 2\n1 3\n", {MethodDataIssue::NotIncreasing, 3}},
        {"overhauser order",
         Overhauser,
         "0 1\n1 2\n1 3\n2 2\n",
         {MethodDataIssue::NotIncreasing, 3}},
        {"uniform two", OverhauserUniform, "0 1\n1 2\n", {MethodDataIssue::TooFewPoints, 3, 2}},
        {"linear one", SplineLinear, "0 1\n", {MethodDataIssue::TooFewPoints, 2, 1}},
        {"constant one", SplineConstant, "0 1\n", {}},
        {"b spline any order", BSpline, "2 1\n0 2\n", {}},
    };
    // An expected value of {} stands for no problem, and members left out of a braced value are
    // compared at their defaults.
    const auto expect = [](const MethodDataProblem& got, const MethodDataProblem& want) {
        EXPECT_EQ(got.issue, want.issue);
        EXPECT_EQ(got.first, want.first);
        EXPECT_EQ(got.second, want.second);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseFile(6, Write("m.txt", c.content), c.method);
        ASSERT_TRUE(ReadDataFiles(doc));
        expect(CheckMethodData(doc.Slots[6]), c.problem);
    }
    // Least squares: distinct abscissas against the number of terms.
    UseFile(6, Write("l.txt", "1 1\n1 2\n2 3\n"), LeastSquares);
    doc.Slots[6].approxVal = 3;
    ASSERT_TRUE(ReadDataFiles(doc));
    expect(CheckMethodData(doc.Slots[6]), {MethodDataIssue::FewDistinct, 3, 2});
    // Through the origin the abscissa 0 does not count: two terms need two others.
    UseFile(6, Write("o.txt", "0 0\n1 2\n1 3\n"), LeastSquares);
    doc.Slots[6].approxVal = 2;
    ASSERT_TRUE(ReadDataFiles(doc));
    expect(CheckMethodData(doc.Slots[6]), {});
    // The flag counts at the time of the check, with no new reading: x = 0, 1, 1 has two distinct
    // values, but only one once 0 is left out.
    doc.Slots[6].throughOrigin = true;
    expect(CheckMethodData(doc.Slots[6]), {MethodDataIssue::FewDistinct, 2, 1});
    doc.Slots[6].throughOrigin = false;
    // The cubic spline's boundary flags, found for row 7.
    doc.Slots[6].approx = SplineCubic;
    // The row still holds x = 0, 1, 1 from o.txt, yet the boundary flag is what gets reported.
    doc.Slots[6].approxVal = 2;
    doc.Slots[6].approxVal2 = 5;
    const FileRowsProblem problem = FirstFileRowsProblem(doc);
    EXPECT_EQ(problem.row, 7);
    EXPECT_FALSE(problem.badTerms);
    expect(problem.data, {MethodDataIssue::BoundaryFlag});
    EXPECT_TRUE(plat::HeadlessMessages().empty());
}
