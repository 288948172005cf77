// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/report.h"

#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <string>

namespace {
// Pins the wording, number formats and line order of the analysis pages. Each test starts from the
// small result that SetUp puts into r and slot, changes the fields it is about, and compares a
// whole page or searches it for a phrase. The single page and the intersections page also take
// doc, from which the names of the other curves come. Unlike the fixture's members, doc outlives a
// test, so a test that fills its slots has to empty them again.
AppStateRec doc;  // the document the code under test reads and writes
}  // namespace

namespace {

// Roots at 0.5, one maximum, no minima on (-1, 2).
struct ReportFixture : ::testing::Test {
    AnalysisResultRec r;
    FunctionSlot slot;
    // Also called in the middle of a test to go back to the plain numbers. It assigns only the
    // fields below, so flags and other lists a test has set stay as they are.
    void SetUp() override {
        r.low = -1;
        r.high = 2;
        r.roots = {0.5};
        // The counts are kept beside the lists, so a test that empties or grows a list sets its
        // count too.
        r.rootCount = 1;
        CurveSample top;
        top.x = 1;
        top.y = 2;
        r.maxima = {top};
        r.maximumCount = 1;
        r.maxValue = 2;
        r.minValue = -1.25;
        r.mean = 0.25;
        r.integral = 1.5;
        r.integralError = 2.5e-15;
        slot.text = L"x^2";
        slot.type = Cartesian;
    }
};

// Ends without a line break, because the integral's sentence brings its own; for a File slot the
// page stops right here.
const std::wstring TABBED_SUMMARY =
    L"On the interval (-1.000000,2.000000)\r\nx^2 has:\r\n  1 roots (See 'Roots Tab')\r\n"
    L"  1 maximums (See 'Maximums Tab')\r\n  0 minimums  (See 'Minimums Tab')\r\n\r\n"
    L"x^2 reaches a maximum:\r\n  y=2.000000\r\nx^2 reaches a minimum:\r\n  y=-1.250000\r\n"
    L"\r\nMean value of function: 0.250000";

TEST_F(ReportFixture, GeneralPageOfEachKind) {
    EXPECT_EQ(ReportGeneralText(r, slot),
              TABBED_SUMMARY +
                  L"\r\nThe integral of a function x^2\r\nin the range of -1.000000 to 2.000000 "
                  L"is 1.500000\r\nThe estimated error of the integral is 2.5e-15.");
    // The flag outranks the numbers: integral still holds 1.5, yet neither it nor its error is
    // printed.
    r.integralUndefined = true;
    EXPECT_EQ(ReportGeneralText(r, slot),
              TABBED_SUMMARY +
                  L"\r\nThe integral of a function x^2\r\nin the range of -1.000000 to 2.000000 "
                  L"is not defined.");
    // integralUndefined is still set, so this also shows that a File page leaves out the "not
    // defined" sentence, not just the value.
    slot.type = File;
    EXPECT_EQ(ReportGeneralText(r, slot), TABBED_SUMMARY);
}

// Numbers keep the digits that matter: positions as many decimals as a narrow
// interval needs, small values their own digits, and noise below the curve's
// scale or the integral's error is 0, not "-0.000000" or 4e-16.
TEST_F(ReportFixture, NumbersShowTheirDigits) {
    // The interval is 3e-7 wide, with its leading digit in the seventh decimal; positions get six
    // more, 13 in all. Six decimals would print both ends and the root as 0.000000.
    r.low = 1e-7;
    r.high = 4e-7;
    r.roots = {2.5e-7};
    r.maxima[0].x = 3.25e-7;
    r.maxima[0].y = 3e-9;
    r.maxValue = 3e-9;
    r.minValue = -1e-9;
    r.mean = 1.2e-9;
    r.integral = 3.6e-16;
    r.integralError = 1e-30;
    EXPECT_EQ(ReportRootsText(r, slot),
              L"The roots of x^2\r\non the interval (0.0000001000000,0.0000004000000):\r\n"
              L"  x=0.0000002500000\r\n");
    EXPECT_EQ(ReportMaximumsText(r, slot),
              L"The maximums of x^2\r\non the interval (0.0000001000000,0.0000004000000):\r\n"
              L"  x=0.0000003250000  y=3.00000e-9\r\n");
    // Brings back the interval (-1,2) and the greatest value 2, the scale against which the tiny
    // numbers below count as noise.
    SetUp();
    r.mean = -5.9e-18;  // a sum that cancels to rounding noise
    // Smaller than its error of 1e-14, so not even the sign is known and the page must show a
    // plain 0.000000.
    r.integral = -1.1e-16;
    r.integralError = 1e-14;
    r.maxima[0].y = 4.4e-16;  // 0 beside a maximum of 2
    const std::wstring general = ReportGeneralText(r, slot);
    EXPECT_NE(general.find(L"Mean value of function: 0.000000"), std::wstring::npos) << general;
    // The 2.000000 is the end of "to 2.000000" in the integral's sentence, which ties the match to
    // the integral and not to the mean.
    EXPECT_NE(general.find(L"2.000000 is 0.000000"), std::wstring::npos) << general;
    EXPECT_NE(ReportMaximumsText(r, slot).find(L"y=0.000000"), std::wstring::npos);
}

TEST_F(ReportFixture, ListPages) {
    EXPECT_EQ(ReportRootsText(r, slot),
              L"The roots of x^2\r\non the interval (-1.000000,2.000000):\r\n  x=0.500000\r\n");
    EXPECT_EQ(ReportMaximumsText(r, slot),
              L"The maximums of x^2\r\non the interval (-1.000000,2.000000):\r\n"
              L"  x=1.000000  y=2.000000\r\n");
    // An empty list gets a one-line sentence in place of the two-line heading.
    EXPECT_EQ(ReportMinimumsText(r, slot),
              L"Minimums of x^2 on the interval (-1.000000,2.000000) not found.\r\n");
    r.roots.clear();
    r.rootCount = 0;
    r.maxima.clear();
    r.maximumCount = 0;
    EXPECT_EQ(ReportRootsText(r, slot),
              L"Roots of x^2 on the interval (-1.000000,2.000000) not found.\r\n");
    EXPECT_EQ(ReportMaximumsText(r, slot),
              L"Maximums of x^2 on the interval (-1.000000,2.000000) not found.\r\n");
}

TEST_F(ReportFixture, SinglePageHasNoIntegral) {
    // The four lists follow the summary in the order roots, maximums, minimums, intersections.
    // Unlike on the tabbed page, no blank line stands before the mean.
    const std::wstring expected =
        L"On the interval (-1.000000,2.000000)\r\nx^2 has:\r\n  1 roots (See below)\r\n"
        L"  1 maximums (See below)\r\n  0 minimums  (See below)\r\n\r\n"
        L"x^2 reaches a maximum:\r\n  y=2.000000\r\nx^2 reaches a minimum:\r\n  y=-1.250000\r\n"
        L"Mean value of function: 0.250000\r\n"
        L"The roots of x^2\r\non the interval (-1.000000,2.000000):\r\n  x=0.500000\r\n"
        L"The maximums of x^2\r\non the interval (-1.000000,2.000000):\r\n"
        L"  x=1.000000  y=2.000000\r\n"
        L"Minimums of x^2 on the interval (-1.000000,2.000000) not found.\r\n"
        L"Intersections of x^2 on the interval (-1.000000,2.000000) not found.\r\n";
    EXPECT_EQ(ReportSinglePageText(doc, r, slot), expected);
    // The slot's kind makes no difference here, since the integral is the part a File page drops
    // and this page has none.
    slot.type = File;
    EXPECT_EQ(ReportSinglePageText(doc, r, slot), expected);
}

// What the refinement finds follows the standing lines of each text, which keep
// their formats: an unbounded function shows inf, an undefined mean nan.
TEST_F(ReportFixture, FindingsFollowTheStandingLines) {
    slot.text = L"1/x";
    r.maxUnbounded = r.minUnbounded = true;
    r.maxValue = std::numeric_limits<double>::infinity();
    r.minValue = -r.maxValue;
    r.poles = {0};
    r.integralUndefined = r.meanUndefined = true;
    r.mean = std::numeric_limits<double>::quiet_NaN();
    // The same position as in roots, so the page gives it twice: once in the list and once in the
    // note on tangency.
    r.tangentRoots = {0.5};
    r.zeroRuns = {{1, 2}};
    // With another curve present the summary reports its meetings even when there are 0; the other
    // summaries here, which leave this field alone, have no such line.
    r.otherCurveCount = 1;
    EXPECT_EQ(
        ReportGeneralText(r, slot),
        L"On the interval (-1.000000,2.000000)\r\n1/x has:\r\n  1 roots (See 'Roots Tab')\r\n"
        L"  1 maximums (See 'Maximums Tab')\r\n  0 minimums  (See 'Minimums Tab')\r\n\r\n"
        L"1/x reaches a maximum:\r\n  y=inf\r\n1/x reaches a minimum:\r\n  y=-inf\r\n"
        L"\r\nMean value of function: nan\r\nThe integral of a function 1/x\r\n"
        L"in the range of -1.000000 to 2.000000 is not defined.\r\n"
        L"1/x has no greatest value on the interval: it grows without bound near x=0.000000.\r\n"
        L"1/x has no least value on the interval: it falls without bound near x=0.000000.\r\n"
        L"1/x has a pole at x=0.000000.\r\n"
        L"The mean value is not defined, since the integral is not.\r\n"
        L"1/x meets the other curves at 0 points (See 'Intersections Tab')");
    EXPECT_EQ(ReportRootsText(r, slot),
              L"The roots of 1/x\r\non the interval (-1.000000,2.000000):\r\n  x=0.500000\r\n"
              L"  x=0.500000 is a tangent root: the curve touches the x axis there.\r\n"
              L"1/x is 0 on the whole of (1.000000,2.000000).\r\n");
    const std::wstring single = ReportSinglePageText(doc, r, slot);
    // Without an integral between them, the findings follow the mean directly.
    EXPECT_NE(single.find(L"Mean value of function: nan\r\n1/x has no greatest value"),
              std::wstring::npos);
    EXPECT_NE(single.find(L"(See below)\r\nThe roots of 1/x"), std::wstring::npos);
}

// An extremum's x shows the digits down to its uncertainty's leading one, and the
// uncertainty, rounded up, covers the rounding of the position shown too; within
// half a unit of the last decimal every digit stands.
TEST_F(ReportFixture, UncertainPositionsShowTheirSureDigits) {
    // The shown uncertainty is dx plus the shift from rounding x, rounded up to one digit. For
    // 1.2345678 and 0.00095, showing 1.235 shifts x by 0.00043; the sum 0.00138 becomes 0.002. For
    // 12.5 and 3.2, showing 13 shifts by 0.5 and 3.7 becomes 4.
    struct Row {
        double x, dx;
        const wchar_t* shown;
    };
    const Row rows[] = {
        {0.29977606, 0.0021923, L"0.300\u00B10.003"},
        {0.29977606, 0.0039, L"0.300\u00B10.005"},  // 0.3 is 0.00022 off 0.29978
        {1.2345678, 0.00095, L"1.235\u00B10.002"},
        {-0.0000121, 0.0004, L"0.0000\u00B10.0005"},
        {12.5, 3.2, L"13\u00B14"},
        {1.5707963, 4.2e-8, L"1.570796"},  // sure to the sixth decimal
        {1.5, 4.9e-7, L"1.500000"},
        {1.5, 5.1e-7, L"1.500000\u00B10.000001"},  // never more decimals than "%f"
        {1.5, 0.12, L"1.5\u00B10.2"},
    };
    for (const Row& row : rows) {
        CurveSample top;
        top.x = row.x;
        top.y = 2;
        r.maxima = {top};
        // Runs parallel to maxima, one uncertainty for each position; tests that leave it empty
        // get plain positions.
        r.maximaDx = {row.dx};
        const std::wstring page = ReportMaximumsText(r, slot);
        // The text on both sides is part of the match, so an extra digit or a stray uncertainty
        // behind the position fails.
        EXPECT_NE(page.find(L"  x=" + std::wstring(row.shown) + L"  y=2.000000\r\n"),
                  std::wstring::npos)
            << row.x << " " << row.dx;
    }
}

// No value anywhere: one sentence for the summary on both forms, nothing of nan.
TEST_F(ReportFixture, NoValueSummary) {
    // Throws away the root and the maximum from SetUp; slot keeps its text, which the sentence
    // needs.
    r = AnalysisResultRec{};
    r.low = -1;
    r.high = 2;
    r.noValue = r.integralUndefined = r.meanUndefined = true;
    r.maxValue = r.minValue = r.mean = std::numeric_limits<double>::quiet_NaN();
    const std::wstring sentence =
        L"On the interval (-1.000000,2.000000)\r\nx^2 has no value at any point: it has no "
        L"roots, maximums, minimums, greatest or least value, mean value or integral there.";
    EXPECT_EQ(ReportGeneralText(r, slot), sentence);
    // The 2 is the line break and the 8 the length of "Roots of": the lists must follow the
    // sentence at once, with no summary lines between.
    EXPECT_EQ(ReportSinglePageText(doc, r, slot).substr(0, sentence.size() + 2 + 8),
              sentence + L"\r\nRoots of");
    EXPECT_EQ(ReportSinglePageText(doc, r, slot).find(L"nan"), std::wstring::npos);
}

// Piled-up roots, a divergent integral, one out of budget and an improper one: each
// its own line, the accumulation once on each page that lists roots.
TEST_F(ReportFixture, AccumulationAndIntegralReasons) {
    // Position, uncertainty, then the two ends of the stretch. The position is shown as 0.0000, a
    // shift of 0.00001; 0.0004 plus that is 0.00041, rounded up to 0.0005.
    r.accumulations = {{0.00001, 0.0004, -0.05, 0.05}};
    const std::wstring pile =
        L"Roots accumulate near x=0.0000\u00B10.0005: infinitely many lie between -0.050000 and "
        L"0.050000, where the samples cannot tell them apart; the roots, maximums and minimums "
        L"listed lie outside.";
    EXPECT_NE(ReportGeneralText(r, slot).find(L"\r\n" + pile), std::wstring::npos);
    EXPECT_NE(ReportRootsText(r, slot).find(L"  x=0.500000\r\n" + pile + L"\r\n"),
              std::wstring::npos);
    const std::wstring single = ReportSinglePageText(doc, r, slot);
    // Summary and roots list share this page, and each would bring the line on its own page; equal
    // first and last places rule out a second copy.
    EXPECT_EQ(single.find(pile), single.rfind(pile));
    r.integralUndefined = true;
    r.integralDivergent = true;
    r.divergentAt = 1;
    EXPECT_NE(ReportGeneralText(r, slot).find(
                  L"\r\nThe integral diverges: x^2 is not integrable near x=1.000000."),
              std::wstring::npos);
    // integralUndefined stays set while the reason changes, so the sentence has to come from the
    // reason's flag.
    r.integralDivergent = false;
    r.integralExhausted = true;
    EXPECT_NE(ReportGeneralText(r, slot).find(L"\r\nThe integral could not be computed within "
                                              L"the 200000 evaluations of the function allowed "
                                              L"for it; it need not diverge."),
              std::wstring::npos);
    // An improper integral that converges has a value, so the undefined flag must go before the
    // value, its error and the note can appear together.
    r.integralExhausted = r.integralUndefined = false;
    r.improperAt = {0};
    EXPECT_NE(ReportGeneralText(r, slot).find(
                  L"is 1.500000\r\nThe estimated error of the integral is 2.5e-15.\r\n"
                  L"The integral is improper at x=0.000000, where x^2 is unbounded or has no "
                  L"value; it converges there."),
              std::wstring::npos);
}

TEST_F(ReportFixture, IntersectionsPage) {
    // Slots count from 0 and the page from 1: index 2 is printed as 3, index 5 as 6.
    doc.Slots[2].text = L"2*x-1";
    doc.Slots[5].text = L"x*x";
    // Each entry is x, y and the index of the other curve's slot; a coincidence holds the two ends
    // of the stretch and then the slot.
    r.intersections = {{0.5, 0.25, 2}, {1, 1, 2}};
    r.intersectionCount = 2;
    r.coincidences = {{-1, 2, 5}};
    EXPECT_EQ(ReportIntersectionsText(doc, r, slot),
              L"The intersections of x^2\r\non the interval (-1.000000,2.000000):\r\n"
              L"  x=0.500000  y=0.250000  with 3: 2*x-1\r\n"
              L"  x=1.000000  y=1.000000  with 3: 2*x-1\r\n"
              L"  coincides with 6: x*x on (-1.000000,2.000000)\r\n");
    const std::wstring single = ReportSinglePageText(doc, r, slot);
    // Compares just the tail of the single page, which must be the intersections page unchanged.
    EXPECT_EQ(single.substr(single.size() - ReportIntersectionsText(doc, r, slot).size()),
              ReportIntersectionsText(doc, r, slot));
    r.intersections[0].slot = 42;  // a row that does not exist names nothing
    EXPECT_NE(ReportIntersectionsText(doc, r, slot).find(L"with 43: \r\n"), std::wstring::npos);
    // The next test shares doc and would otherwise find these curves in it.
    doc.Slots[2] = FunctionSlot{};
    doc.Slots[5] = FunctionSlot{};
}

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty: it would match at every position and the loop
// would not end.
std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to) {
    for (size_t at = text.find(from); at != std::wstring::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(ReportFixture, LongFunctionTextIsNeverCut) {
    const std::wstring shortGeneral = ReportGeneralText(r, slot);
    const std::wstring shortSingle = ReportSinglePageText(doc, r, slot);
    // At 3002 characters the name outgrows any modest fixed buffer. The expected pages are the
    // short ones with x^2 swapped for it, so a cut at any of its places shows.
    const std::wstring name = std::wstring(3000, L'y') + L"+1";
    slot.text = name;
    EXPECT_EQ(ReportGeneralText(r, slot), ReplaceAll(shortGeneral, L"x^2", name));
    EXPECT_EQ(ReportSinglePageText(doc, r, slot), ReplaceAll(shortSingle, L"x^2", name));
}

// A decimal comma in the user's locale must not reach the texts.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};
// Narrow and wide streams look up separate facets, so both are replaced to cover numbers formatted
// either way.
struct CommaPointW : std::numpunct<wchar_t> {
    wchar_t do_decimal_point() const override { return L','; }
};

TEST_F(ReportFixture, NumbersIgnoreTheLocale) {
    // The locale takes ownership of the two facets, which is why nothing deletes them. Streams
    // created from here on start with the comma, and the call returns the former locale for the
    // way back.
    const std::locale before = std::locale::global(
        std::locale(std::locale(std::locale::classic(), new CommaPoint), new CommaPointW));
    const std::wstring text = ReportRootsText(r, slot);
    // Restored before the check, so that a failure message and the tests after it are not printed
    // with commas.
    std::locale::global(before);
    EXPECT_NE(text.find(L"x=0.500000"), std::wstring::npos);
}

}  // namespace
