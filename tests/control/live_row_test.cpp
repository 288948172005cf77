// SPDX-License-Identifier: GPL-3.0-or-later
// A row checked as typed: accepted texts become the drawn form, refused ones
// keep the last accepted form and say where they went wrong.
#include "control/live_row.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "approx/reader.h"
#include "control/row_links.h"
#include "expr/eval.h"
#include "expr/row_calls.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace {

// Feeds texts to the as-typed check and compares both what it returns and what it leaves in the
// slot: compiled trees, kept text and the points of a data file. Where several texts go into one
// slot, later expectations rest on the form accepted before them, so the order of the calls
// matters. The single-slot tests hold their slot in a guard that releases its data. The last test
// registers a whole document, so that rows can call each other, and clears that registration at
// its end.
struct Slot {
    FunctionSlot slot;
    explicit Slot(int32_t type) { slot.type = type; }
    // A failed ASSERT returns from the test at once; releasing here covers that path too.
    ~Slot() { ReleaseSlotData(slot); }
};

TEST(LiveRow, AnAcceptedTextBecomesTheDrawnFormOfItsKind) {
    struct Case {
        int32_t type;
        const wchar_t* text;
        bool twoHalves;
    } cases[] = {
        {Cartesian, L"sin(x)", false},        {0, L"x^2", false},
        {Polar, L"2*cos(3x)", false},         {Implicit, L"x^2+x-1", false},
        {Parametric, L"cos(x);sin(x)", true},
    };
    for (const Case& c : cases) {
        // A fresh slot for each case, so the change is reported against an empty row and no tree
        // is left from the case before.
        Slot s(c.type);
        const control::LiveCheck check = control::CheckRowAsTyped(s.slot, c.text);
        EXPECT_TRUE(check.accepted()) << c.text;
        EXPECT_TRUE(check.changed) << c.text;
        EXPECT_NE(s.slot.tree, nullptr) << c.text;
        // The semicolon splits a parametric text into two expressions and the second lands in
        // tree2; for the other kinds it must stay null.
        EXPECT_EQ(s.slot.tree2 != nullptr, c.twoHalves) << c.text;
        EXPECT_EQ(s.slot.text, c.text);
    }
}

TEST(LiveRow, ARefusedTextKeepsTheLastAcceptedFormAndNamesTheFaultyCharacter) {
    Slot s(Cartesian);
    ASSERT_TRUE(control::CheckRowAsTyped(s.slot, L"x^2").accepted());
    CompiledExpr* drawn = s.slot.tree;
    struct Case {
        const wchar_t* text;
        ParseProblem problem;
        int position;
    } cases[] = {
        {L"x^2+tann(1)", ParseProblem::UnknownLexeme, 4},
        {L"x^2+(1", ParseProblem::UnclosedBracket, -1},  // its place is the handheld's
        {L"x^2+y", ParseProblem::UnknownLexeme, 4},      // y belongs to implicit rows
    };
    // The slot is not reset between cases, so each refusal must leave it fit for the next.
    // Positions count from 0: in x^2+tann(1) the characters x, ^, 2 and + take 0 to 3, so the
    // unknown name starts at 4.
    for (const Case& c : cases) {
        const control::LiveCheck check = control::CheckRowAsTyped(s.slot, c.text);
        EXPECT_EQ(check.rejection.problem, c.problem) << c.text;
        if (c.position >= 0) {
            EXPECT_EQ(check.rejection.position, c.position) << c.text;
        }
        EXPECT_FALSE(check.changed) << c.text;
        EXPECT_EQ(s.slot.tree, drawn) << c.text;
        EXPECT_EQ(s.slot.text, L"x^2") << c.text;
    }
    // Valid again: the new form replaces the kept one.
    EXPECT_TRUE(control::CheckRowAsTyped(s.slot, L"x^3").changed);
    EXPECT_EQ(s.slot.text, L"x^3");
}

TEST(LiveRow, AParametricRowWithoutItsSemicolonIsRefusedAndAnEmptyRowDrawsNothing) {
    Slot s(Parametric);
    ASSERT_TRUE(control::CheckRowAsTyped(s.slot, L"cos(x);sin(x)").accepted());
    EXPECT_EQ(control::CheckRowAsTyped(s.slot, L"cos(x)").rejection.problem,
              ParseProblem::ParametricWithoutSemicolon);
    EXPECT_NE(s.slot.tree2, nullptr);
    // An empty text is accepted, so unlike a refused one it replaces the kept form and clears both
    // halves.
    const control::LiveCheck emptied = control::CheckRowAsTyped(s.slot, L"");
    EXPECT_TRUE(emptied.accepted());
    EXPECT_TRUE(emptied.changed);
    EXPECT_EQ(s.slot.tree, nullptr);
    EXPECT_EQ(s.slot.tree2, nullptr);
    EXPECT_FALSE(control::CheckRowAsTyped(s.slot, L"").changed);
}

TEST(LiveRow, AFileRowReadsItsFileAndKeepsThePointsReadLastWhenTheNextCannotBeRead) {
    const std::string path = ::testing::TempDir() + "live_row_points.txt";
    {
        // The inner scope closes the stream, so the three points are written out before the row
        // reads them.
        std::ofstream out(path);
        out << "0 0\n1 1\n2 4\n";
    }
    Slot s(File);
    const std::wstring wide(path.begin(), path.end());
    const control::LiveCheck read = control::CheckRowAsTyped(s.slot, wide);
    EXPECT_EQ(read.dataFile, DataFileOk);
    EXPECT_TRUE(read.changed);
    EXPECT_EQ(s.slot.pointCount, 3);
    EXPECT_EQ(s.slot.text, L"live_row_points.txt");  // the file's name, as the handheld shows it
    EXPECT_EQ(control::CheckText(read), L"");
    EXPECT_FALSE(control::CheckRowAsTyped(s.slot, wide).changed);  // the same file: read once

    // Nothing was written under this longer name. The failure shows in dataFile, and the three
    // points stay.
    const control::LiveCheck missing = control::CheckRowAsTyped(s.slot, wide + L".missing");
    EXPECT_EQ(missing.dataFile, DataFileCannotOpen);
    EXPECT_FALSE(missing.changed);
    EXPECT_EQ(s.slot.pointCount, 3);
    EXPECT_EQ(control::CheckText(missing), LoadStr(kStrErrorInFile));
    std::remove(path.c_str());
}

TEST(LiveRow, TheMessageIsTheHandheldsWordsWithThePlaceCountedFromOne) {
    // Position 4 counts from 0, so the message says character 5; a position of -1 adds no second
    // line.
    const Rejection unknown{ParseProblem::UnknownLexeme, 4, 4};
    EXPECT_EQ(control::RejectionText(unknown),
              LoadStr(ProblemMessageId(ParseProblem::UnknownLexeme)) + L"\nAt character 5.");
    const Rejection placeless{ParseProblem::ParametricWithoutSemicolon, -1, 0};
    EXPECT_EQ(control::RejectionText(placeless), LoadStr(kStrParametricOne));
    EXPECT_EQ(control::RejectionText(Rejection{}), L"");
}

}  // namespace

// Rows of one document calling each other as they are typed: a cycle is refused
// and leaves the callers drawing the last accepted form; the rows that call a
// changed row are checked again.
TEST(LiveRow, RowsCallingRowsAreCheckedAgainstTheDocumentsRows) {
    // Static storage keeps the rows alive even when a failed ASSERT leaves the test before its
    // cleanup.
    static AppStateRec doc;
    for (FunctionSlot& s : doc.Slots) s.type = Cartesian;
    control::UseRowsOf(doc);
    const auto at = [](const FunctionSlot& s, double x) { return EvaluateAt(&x, 1, s.tree)[0]; };
    ASSERT_TRUE(control::CheckRowAsTyped(doc.Slots[0], L"x^2").accepted());
    ASSERT_TRUE(control::CheckRowAsTyped(doc.Slots[1], L"Y1'(x)").accepted());
    // Row 2 is the derivative of row 1, so 2x at 3 gives 6.
    EXPECT_EQ(at(doc.Slots[1], 3).value, 6);

    const control::LiveCheck cycle = control::CheckRowAsTyped(doc.Slots[0], L"Y2(x)");
    EXPECT_EQ(cycle.rejection.problem, ParseProblem::RowCycle);
    EXPECT_EQ(control::RejectionText(cycle.rejection),
              L"The rows call each other in a cycle: Y1 -> Y2 -> Y1\nAt character 1.");
    EXPECT_EQ(at(doc.Slots[1], 3).value, 6);  // row 1 still draws x^2

    // A row calling a later row waits for it.
    const control::LiveCheck early = control::CheckRowAsTyped(doc.Slots[2], L"Y4(x)+1");
    EXPECT_EQ(control::RejectionText(early.rejection),
              L"Row 4 has no valid function\nAt character 1.");
    ASSERT_TRUE(control::CheckRowAsTyped(doc.Slots[3], L"2*x").accepted());
    // Rows count from 1 here: 4 means Slots[3], and the 3 that comes back means Slots[2], which
    // then gives 2*5+1 = 11 at 5.
    const auto redone = control::RecheckDependants(doc, 4);
    ASSERT_EQ(redone.size(), 1u);
    EXPECT_EQ(redone[0].first, 3);
    EXPECT_TRUE(redone[0].second.accepted());
    EXPECT_EQ(at(doc.Slots[2], 5).value, 11);

    // Row 1 changes: row 2 follows without a compile of its own.
    ASSERT_TRUE(control::CheckRowAsTyped(doc.Slots[0], L"x^3").accepted());
    // 3x^2 at 2 is 12: row 2 reads row 1's present form when it is evaluated.
    EXPECT_EQ(at(doc.Slots[1], 2).value, 12);
    for (FunctionSlot& s : doc.Slots) ReleaseSlotData(s);
    UseRowFunctions(nullptr);
}
