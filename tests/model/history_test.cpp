// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/history.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The document with row `row`'s text set.
Document WithText(Document doc, int row, const std::wstring& text) {
    doc.rows[row].text = text;
    return doc;
}

Document WithView(Document doc, double xMin) {
    doc.view.xMin = xMin;
    return doc;
}

TEST(History, UndoAndRedoWalkTheSteps) {
    const Document a, b = WithText(a, 0, L"x"), c = WithView(b, -5);
    History history(a);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.Undo(), a);  // nothing to undo: the present stays
    history.Record(b);
    history.Record(c);
    history.Record(c);  // no change, no step
    EXPECT_EQ(history.undoSteps(), 2u);
    EXPECT_EQ(history.Undo(), b);
    EXPECT_EQ(history.Undo(), a);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.Redo(), b);
    EXPECT_EQ(history.Redo(), c);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.Redo(), c);

    // A new step after an undo drops what could be redone.
    history.Undo();
    const Document d = WithText(b, 1, L"y");
    history.Record(d);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.Undo(), b);
    EXPECT_EQ(history.Undo(), a);
}

TEST(History, AnEditSessionOfARowIsOneStep) {
    const Document start;
    History history(start);
    Document typed = start;
    for (const wchar_t* text : {L"s", L"si", L"sin", L"sin(x)"}) {
        typed = WithText(typed, 2, text);
        history.EditRow(2, typed);
    }
    EXPECT_EQ(history.present(), typed);
    EXPECT_EQ(history.undoSteps(), 1u);

    // Another row ends the session; so does the focus leaving the row.
    const Document other = WithText(typed, 5, L"x");
    history.EditRow(5, other);
    history.EndRowEdit();
    const Document again = WithText(other, 5, L"x+1");
    history.EditRow(5, again);
    const Document back = WithText(again, 2, L"cos(x)");
    history.EditRow(2, back);
    EXPECT_EQ(history.undoSteps(), 4u);
    EXPECT_EQ(history.Undo(), again);
    EXPECT_EQ(history.Undo(), other);
    EXPECT_EQ(history.Undo(), typed);
    EXPECT_EQ(history.Undo(), start);
}

// Typing in the same row after an undo starts a new step: it must not overwrite
// the step that was undone to.
TEST(History, UndoRedoAndOtherStepsEndASession) {
    const Document start;
    History history(start);
    const Document one = WithText(start, 0, L"1");
    history.EditRow(0, one);
    const Document two = WithText(one, 0, L"12");
    history.EditRow(0, two);
    EXPECT_EQ(history.Undo(), start);
    const Document three = WithText(start, 0, L"3");
    history.EditRow(0, three);
    EXPECT_EQ(history.Undo(), start);
    EXPECT_EQ(history.Redo(), three);

    // Redo, then more typing in the row: a new step after the redone one.
    history.Undo();
    history.Redo();
    const Document four = WithText(three, 0, L"34");
    history.EditRow(0, four);
    EXPECT_EQ(history.Undo(), three);
    history.Redo();

    // A dialog's step between two changes of the same row parts them.
    const Document dialog = WithView(four, 1);
    history.Record(dialog);
    const Document five = WithText(dialog, 0, L"345");
    history.EditRow(0, five);
    EXPECT_EQ(history.Undo(), dialog);
    EXPECT_EQ(history.Undo(), four);
}

// Wheel zoom and panning change the present without a step: undo goes to the
// step before, and redo still goes forward.
TEST(History, ChangesThatAreNoStepKeepUndoAndRedo) {
    const Document a, b = WithText(a, 0, L"x"), c = WithText(b, 1, L"y");
    History history(a);
    history.Record(b);
    history.Record(c);
    history.Undo();
    const Document zoomed = WithView(b, -2);
    history.Update(zoomed);
    EXPECT_EQ(history.present(), zoomed);
    EXPECT_TRUE(history.canRedo());
    EXPECT_EQ(history.Redo(), c);
    EXPECT_EQ(history.Undo(), zoomed);
    EXPECT_EQ(history.Undo(), a);

    // Inside an edit session the row's next change keeps the zoom and joins the session.
    History typing(a);
    typing.EditRow(0, b);
    typing.Update(WithView(b, 3));
    typing.EditRow(0, WithText(WithView(b, 3), 0, L"x+1"));
    EXPECT_EQ(typing.undoSteps(), 1u);
    EXPECT_EQ(typing.present().view.xMin, 3);
}

TEST(History, TheOldestStepsBeyondTheHundredAreDropped) {
    History history(WithView({}, 0));
    for (int i = 1; i <= 105; ++i) history.Record(WithView({}, i));
    EXPECT_EQ(history.undoSteps(), kHistorySteps);
    for (size_t i = 0; i < kHistorySteps; ++i) history.Undo();
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.present().view.xMin, 5);
    for (size_t i = 0; i < kHistorySteps; ++i) history.Redo();
    EXPECT_EQ(history.present().view.xMin, 105);
}

}  // namespace
