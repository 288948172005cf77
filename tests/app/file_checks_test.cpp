// SPDX-License-Identifier: GPL-3.0-or-later
// The boxes and questions of File functions, from what the reading, the checks
// of "Draw" and the methods found, in order and in the program's words.
#include "app/file_checks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/controllers.h"
#include "app/screens.h"
#include "platform/headless/headless.h"
#include "platform/msgbox.h"
#include "state/app_state.h"

namespace fs = std::filesystem;

namespace {

// Rows of the global document are pointed at small data files written for the test,
// ReadAndTellDataFiles reads them, and DrawCheckFileFunctions then tells whether drawing may go
// on. The boxes shown on the way are collected by the headless platform, where the tests compare
// their text, caption and flags; a queued answer stands for the user's click. In the drawing tests
// the reading comes first, since the checks depend on the points it found. Rows and boxes are
// shared by the whole process, so the fixture resets the rows around a test and the boxes before
// it.
class FileChecks : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs that go on at the same time out of each
        // other's files.
        dir_ = fs::temp_directory_path() /
               ("kalvora_file_checks_" + std::to_string(getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        plat::HeadlessClearMessages();
        for (FunctionSlot& s : Doc().Slots) s = FunctionSlot();
    }
    void TearDown() override {
        for (FunctionSlot& s : Doc().Slots) s = FunctionSlot();
        // With an error code remove_all does not throw on a failure, so a folder that cannot be
        // removed does not fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The slot counts from 0, while the boxes count functions from 1. The parameters approxVal and
    // approxVal2 are not touched here, so a test that needs them sets them itself.
    void UseFile(int slot, const std::string& name, const std::string& content,
                 ApproximationMethod method = SplineLinear) {
        const fs::path p = dir_ / name;
        // The stream is a temporary and closes at the end of this statement, so the content is in
        // the file before the reading opens it.
        std::ofstream(p, std::ios::binary) << content;
        FunctionSlot& s = Doc().Slots[slot];
        s.type = File;
        s.selected = 1;
        s.approx = method;
        s.expr = p.wstring();
        s.text = p.filename().wstring();
    }
    // The abscissas run from 0 to n - 1, strictly increasing, so n is the number of points and no
    // two of them share an X.
    static std::string Lines(int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += std::to_string(i) + " 0\n";
        return text;
    }
    static const std::vector<plat::HeadlessMessage>& Boxes() { return plat::HeadlessMessages(); }
    fs::path dir_;
};

// The file name is part of the text, so this matches only questions about a file called big.txt.
// The cost tests also use it as the prefix before an estimate.
const std::wstring kManyLines =
    L"The file big.txt has very many lines, the construction schedule can take a very long "
    L"time. Continue?";

}  // namespace

// Slot 1 has four terms on four points and passes; slot 4 has four terms on three points and is
// refused, which the box reports as function 5.
TEST_F(FileChecks, LeastSquaresTermsAreRefusedNamingTheRow) {
    UseFile(1, "4.txt", "0 0\n1 1\n2 4\n3 9\n", LeastSquares);
    Doc().Slots[1].approxVal = 4;
    UseFile(4, "3.txt", "0 0\n1 1\n2 4\n", LeastSquares);
    Doc().Slots[4].approxVal = 4;
    // With 60 points this row would bring a question, so a single box shows that the refusal comes
    // before the questions.
    UseFile(6, "big.txt", Lines(60));
    ASSERT_TRUE(ReadAndTellDataFiles(nullptr));
    EXPECT_FALSE(DrawCheckFileFunctions(240));
    ASSERT_EQ(Boxes().size(), 1u);  // nothing is asked after the refusal
    EXPECT_EQ(Boxes()[0].text,
              L"In function 5:\nThe number of terms to use in the approximating polynomial, must "
              L"be at least 1 and it must less than the number of input points.");
    EXPECT_EQ(Boxes()[0].caption, L"Warning!");
    EXPECT_EQ(Boxes()[0].flags, unsigned(plat::MbIconExclamation));
}

TEST_F(FileChecks, MethodDataIsRefusedNamingTheRowAndTheProblem) {
    UseFile(6, "m.txt", "0 1\n1 2\n2 3\n", SplineCubic);
    Doc().Slots[6].approxVal = 2;
    // The first flag, 2, is in range and the second, 5, is not: one bad flag is enough. The
    // reading still succeeds, as the flags are judged when drawing.
    Doc().Slots[6].approxVal2 = 5;
    ASSERT_TRUE(ReadAndTellDataFiles(nullptr));
    EXPECT_FALSE(DrawCheckFileFunctions(240));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text,
              L"In function 7:\nThe boundary conditions of the cubic spline must be 0, 1 or 2.");
    EXPECT_EQ(Boxes()[0].caption, L"Warning!");
    EXPECT_EQ(Boxes()[0].flags, unsigned(plat::MbIconExclamation));
}

TEST_F(FileChecks, MethodDataTexts) {
    // The numbers after the issue fill the text in order: for TooFewPoints 3 is what the method
    // needs and 2 what the file has, for EqualAbscissas both are point numbers.
    const struct {
        MethodDataProblem problem;
        const wchar_t* text;
    } cases[] = {
        {{MethodDataIssue::TooFewPoints, 3, 2},
         L"The method needs at least 3 data points, but the file has 2."},
        {{MethodDataIssue::NotIncreasing, 3},
         L"The abscissas must be strictly increasing for this method (data point 3)."},
        {{MethodDataIssue::EqualAbscissas, 1, 3}, L"Data points 1 and 3 have the same abscissa."},
        {{MethodDataIssue::FewDistinct, 3, 2},
         L"The number of distinct X values must be at least the number of terms (3), but the "
         L"data has only 2."},
        {{MethodDataIssue::EvenPoints, 4},
         L"The quadratic spline needs an odd number of data points; the file has 4."},
        {{MethodDataIssue::BoundaryFlag},
         L"The boundary conditions of the cubic spline must be 0, 1 or 2."},
    };
    for (const auto& c : cases) EXPECT_EQ(MethodDataText(c.problem), c.text);
}

// Every file of more than 50 points is asked about, also after a No; any No stops.
TEST_F(FileChecks, QuestionAboveFiftyPoints) {
    // Exactly 50 points bring no question and 51 do, so two boxes are expected from three files.
    UseFile(0, "fifty.txt", Lines(50));
    UseFile(3, "big.txt", Lines(51));
    UseFile(5, "big2.txt", Lines(51));
    ASSERT_TRUE(ReadAndTellDataFiles(nullptr));
    plat::HeadlessAnswerNext(plat::IdNo);
    EXPECT_FALSE(DrawCheckFileFunctions(240));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, kManyLines);
    EXPECT_EQ(Boxes()[0].caption, L"Warning!");
    EXPECT_EQ(Boxes()[0].flags, unsigned(plat::MbYesNo | plat::MbIconInformation));
    EXPECT_EQ(Boxes()[1].text,
              L"The file big2.txt has very many lines, the construction schedule can take a "
              L"very long time. Continue?");
    // The first run's boxes must go before the second run is counted. No answer is queued this
    // time, and the true result shows that such a box counts as Yes.
    plat::HeadlessClearMessages();
    EXPECT_TRUE(DrawCheckFileFunctions(240));  // Yes to both
    EXPECT_EQ(Boxes().size(), 2u);
}

// For the quadratic methods the question says what a picture costs.
TEST_F(FileChecks, QuestionStatesTheCostOfQuadraticMethods) {
    const struct {
        ApproximationMethod method;
        const wchar_t* cost;  // empty: no estimate
    } cases[] = {
        {Lagrange, L"about 9.6e+08 operations, about 4 seconds."},
        {DividedDifferences, L"about 2.5e+06 operations, less than a second."},
        {SplineCubic, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method));
        // With 2000 points and the 240 passed to the check, 240 * 2000 * 2000 gives the 9.6e+08
        // expected for Lagrange.
        UseFile(0, "big.txt", Lines(2000), c.method);
        ASSERT_TRUE(ReadAndTellDataFiles(nullptr));
        // Boxes of the previous method would otherwise stay at index 0 and be compared in this
        // round.
        plat::HeadlessClearMessages();
        plat::HeadlessAnswerNext(plat::IdNo);
        EXPECT_FALSE(DrawCheckFileFunctions(240));
        ASSERT_EQ(Boxes().size(), 1u);
        const std::wstring text = Boxes()[0].text;
        EXPECT_EQ(text.substr(0, kManyLines.size()), kManyLines);
        // An empty cost asks for the bare question, so an estimate appended for the cubic spline
        // would fail the comparison.
        if (*c.cost)
            EXPECT_NE(text.find(c.cost), std::wstring::npos)
                << std::string(text.begin(), text.end());
        else
            EXPECT_EQ(text, kManyLines);
    }
    // Lagrange on ten million points: the question says years.
    const ManyPointsQuestion huge{1, L"big.txt", 2.4e16, 1.2e8};
    // 1.2e8 seconds are about 3.8 years.
    EXPECT_NE(ManyPointsText(huge).find(L"years"), std::wstring::npos);
}

TEST_F(FileChecks, AFileThatIsNoDataStopsTheDrawing) {
    // The first line is a valid point; the second has no numbers and makes the whole reading fail.
    UseFile(2, "c.txt", "1 2\noops\n");
    EXPECT_FALSE(ReadAndTellDataFiles(nullptr));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, L"Error in file!");
    EXPECT_EQ(Boxes()[0].caption, L"Warning!");
    EXPECT_EQ(Boxes()[0].flags, unsigned(plat::MbIconExclamation));
}

// Least squares that cannot fit is said once per reading of the data files, not at
// every repaint; other failures say nothing.
TEST_F(FileChecks, LeastSetFailureIsSaidOncePerReading) {
    UseFile(0, "l.txt", "1 1\n1 2\n2 3\n", LeastSquares);
    ASSERT_TRUE(ReadAndTellDataFiles(nullptr));
    // These two failures show no box and do not use up the one message of this reading, since
    // FewDistinct still gets its box below.
    TellApproxFailure(ApproxFailure::None);
    TellApproxFailure(ApproxFailure::Unusable);
    EXPECT_TRUE(Boxes().empty());
    TellApproxFailure(ApproxFailure::FewDistinct);
    TellApproxFailure(ApproxFailure::FewDistinct);  // the next repaint
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, L"LEAST_SET - Fatal error!");
    EXPECT_EQ(Boxes()[0].caption, L"error");
    EXPECT_EQ(Boxes()[0].flags, 0u);
    // A new reading allows the message again. The boxes are not cleared here, so the count goes
    // from 1 to 2.
    ASSERT_TRUE(ReadAndTellDataFiles(nullptr));
    TellApproxFailure(ApproxFailure::FewDistinct);
    EXPECT_EQ(Boxes().size(), 2u);
}
