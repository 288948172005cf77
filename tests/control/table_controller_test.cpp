// SPDX-License-Identifier: GPL-3.0-or-later
// The table of values without its dialog: opening on the selected rows, the
// start, step and count the user types, and the row clamp.
#include "control/table_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "expr/compiler.h"
#include "model/parse.h"
#include "state/app_state.h"

namespace {
AppStateRec doc;  // the document the code under test reads and writes
}  // namespace

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class Table : public ::testing::Test {
protected:
    control::TableController table{doc};

    void SetUp() override {
        for (FunctionSlot& s : doc.Slots) s = FunctionSlot{};
        doc.ViewWindow = ViewWindow{};
        doc.ViewWindow.Xmin = -10, doc.ViewWindow.Xmax = 10;
    }
    void TearDown() override {
        for (FunctionSlot& s : doc.Slots) {
            ReleaseExpression(s.tree);
            s = FunctionSlot{};
        }
    }
    void Row(int i, const wchar_t* text) {
        FunctionSlot& s = doc.Slots[i];
        s.type = Cartesian;
        s.text = text;
        s.selected = 1;
        s.tree = Parse(text, RowKind::Cartesian).compiled.release();
    }
    static int Lines(const std::wstring& text) {
        return text.empty() ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.end(), L'\n'));
    }
};

TEST_F(Table, OpensOnTheSelectedRowsOverTheView) {
    EXPECT_FALSE(table.Open());  // nothing selected: no table
    EXPECT_TRUE(table.Columns().empty());
    Row(3, L"x*x");
    ASSERT_TRUE(table.Open());
    ASSERT_EQ(table.Columns().size(), 1u);
    EXPECT_EQ(table.Range().start, -10);
    EXPECT_EQ(table.Range().step, 1);
    EXPECT_EQ(table.Range().count, 21);
    EXPECT_EQ(table.Headings(), L"x\t4: x*x");
    EXPECT_EQ(Lines(table.Text()), 21);
    EXPECT_EQ(table.ClipboardText(), table.Headings() + L"\n" + table.Text() + L"\n");
}

// The count typed is kept within 1 .. kMaxTableRows whatever it was, and the
// table shows exactly that many lines.
TEST_F(Table, TheRowCountIsClamped) {
    Row(0, L"x");
    ASSERT_TRUE(table.Open());
    struct Case {
        double typed;
        int rows;
    } cases[] = {
        {5, 5},
        {20.9, 20},  // whole rows
        {0, 1},
        {-7, 1},
        {kMaxTableRows, kMaxTableRows},
        {kMaxTableRows + 1.0, kMaxTableRows},
        {1e12, kMaxTableRows},  // beyond an int
        {INFINITY, 1},
        {kNaN, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(table.Update(0, 0.5, c.typed)) << c.typed;
        EXPECT_EQ(table.Range().count, c.rows) << c.typed;
        EXPECT_EQ(Lines(table.Text()), c.rows) << c.typed;
    }
}

TEST_F(Table, AStepOfZeroOrAnUndefinedNumberIsRefused) {
    Row(0, L"x");
    ASSERT_TRUE(table.Open());
    ASSERT_TRUE(table.Update(2, 0.25, 4));
    const std::wstring shown = table.Text();
    for (const auto& [start, step] :
         {std::pair{1.0, 0.0}, {1.0, kNaN}, {1.0, INFINITY}, {kNaN, 1.0}, {-INFINITY, 1.0}}) {
        EXPECT_FALSE(table.Update(start, step, 10)) << start << " " << step;
        EXPECT_EQ(table.Range().start, 2);
        EXPECT_EQ(table.Range().step, 0.25);
        EXPECT_EQ(table.Range().count, 4);
        EXPECT_EQ(table.Text(), shown);
    }
    ASSERT_TRUE(table.Update(1, -0.5, 3));  // a negative step counts down
    EXPECT_EQ(table.Text(), L"1\t1\n0.5\t0.5\n0\t0");
}

}  // namespace
