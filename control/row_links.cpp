// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/row_links.h"

#include <map>
#include <memory>

#include "expr/row_calls.h"

namespace control {
namespace {

AppStateRec* g_document = nullptr;

RowFunctions& RowsFor(AppStateRec& doc) {
    static std::map<const AppStateRec*, std::unique_ptr<RowFunctions>> rows;
    std::unique_ptr<RowFunctions>& r = rows[&doc];
    if (!r) r = std::make_unique<RowFunctions>();
    return *r;
}

}  // namespace

RowFunctions& UseRowsOf(AppStateRec& doc, const std::array<std::wstring, SLOT_COUNT>& typed) {
    RowFunctions& rows = RowsFor(doc);
    std::array<std::wstring, kCallableRows> texts;
    std::array<bool, kCallableRows> cartesian{};
    for (int i = 0; i < kCallableRows && i < SLOT_COUNT; ++i) {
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
    for (int i = 0; i < SLOT_COUNT && i < kCallableRows; ++i)
        if (&g_document->Slots[i] == &slot) return i + 1;
    return 0;
}

std::vector<std::pair<int, LiveCheck>> RecheckDependants(AppStateRec& doc, int row) {
    std::vector<std::pair<int, LiveCheck>> out;
    RowFunctions& rows = UseRowsOf(doc);
    for (int d : rows.Dependants(row)) {
        FunctionSlot& slot = doc.Slots[d - 1];
        const std::wstring text = slot.text;
        out.emplace_back(d, CheckRowAsTyped(slot, text));
    }
    return out;
}

}  // namespace control
