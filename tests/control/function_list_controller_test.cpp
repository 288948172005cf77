// SPDX-License-Identifier: GPL-3.0-or-later
// The function list's current row and selection without its dialog.
#include "control/function_list_controller.h"

#include <gtest/gtest.h>

#include "state/app_state.h"

namespace {
AppStateRec doc;  // the document the code under test reads and writes
}  // namespace

namespace {

class ListSelection : public ::testing::Test {
protected:
    control::FunctionListController list{doc};
    // Stand-ins for the rows' fields: only their addresses are compared.
    char fields[SLOT_COUNT + 1] = {};
    plat::Window rowEdits[SLOT_COUNT] = {};

    plat::Window Field(int i) { return reinterpret_cast<plat::Window>(&fields[i]); }
    void SetUp() override {
        for (int i = 0; i < SLOT_COUNT; ++i) {
            doc.Slots[i] = FunctionSlot{};
            rowEdits[i] = Field(i);
        }
    }
    void TearDown() override {
        for (FunctionSlot& slot : doc.Slots) slot = FunctionSlot{};
    }
};

TEST_F(ListSelection, TheCurrentRowIsTheOneWhoseFieldHasTheFocus) {
    for (int i = 0; i < SLOT_COUNT; ++i) EXPECT_EQ(list.RowOfField(Field(i), rowEdits), i);
    EXPECT_EQ(list.RowOfField(nullptr, rowEdits), -1);
    EXPECT_EQ(list.RowOfField(Field(SLOT_COUNT), rowEdits), -1);  // no row's field
    rowEdits[4] = nullptr;  // a row without a field is never current
    EXPECT_EQ(list.RowOfField(nullptr, rowEdits), -1);
}

TEST_F(ListSelection, SelectToggleOnlyTheRowAndUnselectAllClearsEveryRow) {
    EXPECT_FALSE(list.AnySelected());
    EXPECT_TRUE(list.ToggleSelection(0));
    EXPECT_TRUE(list.ToggleSelection(8));
    EXPECT_TRUE(list.AnySelected());
    for (int i = 0; i < SLOT_COUNT; ++i)
        EXPECT_EQ(doc.Slots[i].selected != 0, i == 0 || i == 8) << i;
    EXPECT_TRUE(list.ToggleSelection(0));  // again: unselected
    EXPECT_EQ(doc.Slots[0].selected, 0u);
    // No current row, or none there: nothing changes.
    EXPECT_FALSE(list.ToggleSelection(-1));
    EXPECT_FALSE(list.ToggleSelection(SLOT_COUNT));
    for (int i = 0; i < SLOT_COUNT; ++i) EXPECT_EQ(doc.Slots[i].selected != 0, i == 8) << i;
    list.UnselectAll();
    EXPECT_FALSE(list.AnySelected());
}

}  // namespace
