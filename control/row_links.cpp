// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/row_links.h"

#include <map>
#include <memory>

#include "expr/checker.h"
#include "expr/row_calls.h"
#include "expr/tokens.h"

namespace control {
namespace {

// Keeps for each document the functions its rows offer to calls and the texts last typed, and
// remembers which document is in use. UseRowsOf binds the Cartesian rows' texts and makes its
// document the current one; RowNumberOf and NoteTypedRow look only at that one, so UseRowsOf has
// to come first. RecheckDependants finds from the typed texts which rows reach a changed one and
// passes them through CheckRowAsTyped.
AppStateRec* g_document = nullptr;

// A document's rows, and the texts last typed into its rows, refused or not: a
// refused row still waits for the rows it calls.
struct DocumentRows {
    RowFunctions rows;
    std::array<std::wstring, SLOT_COUNT> typed;
    std::array<bool, SLOT_COUNT> checked{};
};

DocumentRows& RowsOfDocument(AppStateRec& doc) {
    static std::map<const AppStateRec*, std::unique_ptr<DocumentRows>> rows;
    // The record is made at the first request and held by pointer, so references to it stay good
    // as more documents are added.
    std::unique_ptr<DocumentRows>& r = rows[&doc];
    if (!r) r = std::make_unique<DocumentRows>();
    return *r;
}

RowFunctions& RowsFor(AppStateRec& doc) { return RowsOfDocument(doc).rows; }

unsigned CallsOf(const std::wstring& typed) {
    std::wstring text = typed;
    std::vector<int> origin;
    // Normalize rewrites its argument, hence the copy; `origin` is filled for the call and not
    // used here.
    Normalize(text, CheckMode::Explicit, origin);
    return RowsCalledBy(Tokenize(text));
}

}  // namespace

RowFunctions& UseRowsOf(AppStateRec& doc, const std::array<std::wstring, SLOT_COUNT>& typed) {
    RowFunctions& rows = RowsFor(doc);
    std::array<std::wstring, kCallableRows> texts;
    std::array<bool, kCallableRows> cartesian{};
    for (int i = 0; i < kCallableRows && i < SLOT_COUNT; ++i) {
        // A row of another kind keeps its number but is bound with an empty text and a false flag.
        cartesian[i] = doc.Slots[i].type == Cartesian;
        if (cartesian[i]) texts[i] = typed[i];
    }
    rows.BindAll(texts, cartesian);
    g_document = &doc;
    UseRowFunctions(&rows);
    return rows;
}

RowFunctions& UseRowsOf(AppStateRec& doc) {
    std::array<std::wstring, SLOT_COUNT> texts;
    for (int i = 0; i < SLOT_COUNT; ++i) texts[i] = doc.Slots[i].text;
    return UseRowsOf(doc, texts);
}

int RowNumberOf(const FunctionSlot& slot) {
    if (!g_document) return 0;
    // Slots are compared by address: a copy of a slot is no row and gives 0.
    for (int i = 0; i < SLOT_COUNT && i < kCallableRows; ++i)
        if (&g_document->Slots[i] == &slot) return i + 1;
    return 0;
}

void NoteTypedRow(const FunctionSlot& slot, const std::wstring& typed) {
    const int row = RowNumberOf(slot);
    if (row == 0) return;
    DocumentRows& rows = RowsOfDocument(*g_document);
    rows.typed[row - 1] = typed;
    rows.checked[row - 1] = true;
}

std::vector<std::pair<int, LiveCheck>> RecheckDependants(AppStateRec& doc, int row) {
    std::vector<std::pair<int, LiveCheck>> out;
    UseRowsOf(doc);
    DocumentRows& rows = RowsOfDocument(doc);
    // The rows whose typed texts reach `row`, found by widening the set until it holds.
    unsigned calls[SLOT_COUNT + 1] = {};
    for (int r = 1; r <= SLOT_COUNT && r <= kCallableRows; ++r)
        if (doc.Slots[r - 1].type == Cartesian || rows.checked[r - 1])
            calls[r] = CallsOf(rows.checked[r - 1] ? rows.typed[r - 1] : doc.Slots[r - 1].text);
    // Bit r stands for row r. With Y2 calling Y1 and Y3 calling Y2, a change of row 1 starts at 2
    // and grows to 6, then 14. Bits are only added, so rows calling in a circle still end the
    // loop.
    unsigned reach = 1u << row;
    for (bool grew = true; grew;) {
        grew = false;
        for (int r = 1; r <= SLOT_COUNT; ++r)
            if (!(reach >> r & 1u) && (calls[r] & reach)) reach |= 1u << r, grew = true;
    }
    for (int d = 1; d <= SLOT_COUNT; ++d) {
        if (d == row || !(reach >> d & 1u)) continue;
        FunctionSlot& slot = doc.Slots[d - 1];
        // A copy, because the check may replace slot.text while it still reads the text.
        const std::wstring text = rows.checked[d - 1] ? rows.typed[d - 1] : slot.text;
        out.emplace_back(d, CheckRowAsTyped(slot, text));
    }
    return out;
}

}  // namespace control
