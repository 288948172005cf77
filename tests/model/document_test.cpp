// SPDX-License-Identifier: GPL-3.0-or-later
// The model driven as the screens will drive it, with no window system: a
// document loaded from a store, a row edited, parsed, undone and redone, and
// saved back.
#include "model/document.h"

#include <gtest/gtest.h>

#include "model/history.h"
#include "model/parse.h"
#include "model/store.h"

namespace {

TEST(DocumentModel, LoadEditParseUndoAndSave) {
    MemoryStore store = MemoryStore::Installed();
    Document stored;
    stored.rows[0] = {L"sin(x)", GraphKind::Cartesian, 1, false, {}, {}};
    stored.rows[1] = {
        L"/data/points.txt", GraphKind::DataFile, 2, false, ApproximationMethod::SplineCubic, {}};
    stored.view = {-10, 10, -10, 10, 2, 2};
    ASSERT_TRUE(SaveDocument(store, stored).ok());
    ASSERT_TRUE(SaveMainValue(store, L"Screen", 1));  // the picture counter, beside it

    const LoadResult loaded = LoadDocument(store);
    ASSERT_TRUE(loaded.status.complete());
    EXPECT_EQ(DataPath(loaded.document.rows[1]), L"/data/points.txt");
    EXPECT_EQ(DataPath(loaded.document.rows[0]), L"");
    History history(loaded.document);

    // Row 1 typed as "2x+", then "2x+1": one step, and a text that parses.
    Document edited = history.present();
    edited.rows[0].text = L"2x+";
    history.EditRow(0, edited);
    EXPECT_FALSE(Parse(history.present().rows[0].text, RowKind::Cartesian).accepted());
    edited.rows[0].text = L"2x+1";
    history.EditRow(0, edited);
    history.EndRowEdit();
    const ParsedText parsed = Parse(history.present().rows[0].text, RowKind::Cartesian);
    ASSERT_TRUE(parsed.accepted());
    EXPECT_EQ(parsed.normalized, L"2*x+1");

    EXPECT_EQ(history.Undo().rows[0].text, L"sin(x)");
    EXPECT_TRUE(Parse(history.present().rows[0].text, RowKind::Cartesian).accepted());
    EXPECT_EQ(history.Redo().rows[0].text, L"2x+1");

    ASSERT_TRUE(SaveDocument(store, history.present()).ok());
    EXPECT_EQ(LoadDocument(store).document, history.present());
}

}  // namespace
