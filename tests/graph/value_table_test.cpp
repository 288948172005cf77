// SPDX-License-Identifier: GPL-3.0-or-later
// The table of values: which rows give columns, their cells, the CSV form.
#include "graph/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "expr/compiler.h"
#include "model/parse.h"
#include "state/app_state.h"

namespace {
// Compares whole tables of values, as tab-separated text and as CSV, with texts written out by
// hand. Row fills a slot of this document with compiled formulas, TableColumns picks the columns
// from it, and the text functions evaluate them over a range. The fixture owns the trees in the
// slots and frees them after each test.
AppStateRec doc;  // the document the code under test reads and writes
}  // namespace

namespace {

CompiledExpr* Compile(const std::wstring& text) {
    ParsedText parsed = Parse(text, RowKind::Cartesian);
    EXPECT_TRUE(parsed.accepted());
    // The tree now belongs to the slot that Row puts it in, and TearDown releases it.
    return parsed.compiled.release();
}

struct TableRows : ::testing::Test {
    void SetUp() override {
        for (FunctionSlot& s : doc.Slots) s = FunctionSlot{};
    }
    void TearDown() override {
        for (FunctionSlot& s : doc.Slots) {
            ReleaseExpression(s.tree);
            ReleaseExpression(s.tree2);
            s = FunctionSlot{};
        }
    }
    void Row(int i, int type, const wchar_t* text, const wchar_t* x, const wchar_t* y = nullptr,
             bool selected = true) {
        FunctionSlot& s = doc.Slots[i];
        s.type = type;
        s.text = text;
        s.selected = selected;
        s.tree = Compile(x);
        if (y) s.tree2 = Compile(y);
    }
};

TEST_F(TableRows, ColumnsCellsAndCsv) {
    Row(0, Cartesian, L"J(0,x)", L"J(0,x)");
    Row(1, Parametric, L"cos(x);sin(x)", L"cos(x)", L"sin(x)");
    Row(2, Cartesian, L"1/x", L"1/x", nullptr, false);  // not selected: no column
    Row(3, Polar, L"ln(x)", L"ln(x)");
    const std::vector<TableColumn> columns = TableColumns(doc);
    // Three selected rows give four columns, because the parametric one needs two. The x column is
    // not among them. Headings keep the row's own number, so ln(x) stays 4 although row 3 is left
    // out.
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(TableHeadings(columns), L"x\t1: J(0,x)\t2: x = cos(x)\t2: y = sin(x)\t4: ln(x)");
    // Start, step and number of rows: x is 0 and then 0.5. At 0 the logarithm has no value, and
    // its cell shows the error text without disturbing the rest of the line.
    const TableRange range{0, 0.5, 2};
    EXPECT_EQ(TableText(doc, columns, range),
              L"0\t1\t1\t0\tln error\n"
              L"0.5\t0.938469807240813\t0.8775825618903728\t0.479425538604203\t"
              L"-0.6931471805599453");
    // Only a heading with a comma in it is quoted. Unlike the tabbed text, the last line ends with
    // a line break too.
    EXPECT_EQ(TableCsv(doc, columns, range),
              "x,\"1: J(0,x)\",2: x = cos(x),2: y = sin(x),4: ln(x)\r\n"
              "0,1,1,0,ln error\r\n"
              "0.5,0.938469807240813,0.8775825618903728,0.479425538604203,"
              "-0.6931471805599453\r\n");
}

TEST_F(TableRows, CountIsKeptInRange) {
    Row(0, Cartesian, L"x", L"x");
    const std::vector<TableColumn> columns = TableColumns(doc);
    // A count of 0 is raised to one row.
    EXPECT_EQ(TableText(doc, columns, {5, 1, 0}), L"5\t5");
    const std::wstring many = TableText(doc, columns, {0, 1, kMaxTableRows + 50});
    // Lines are parted but not ended by newlines, so the full kMaxTableRows rows contain one
    // fewer.
    EXPECT_EQ(std::count(many.begin(), many.end(), L'\n'), kMaxTableRows - 1);
}

}  // namespace
