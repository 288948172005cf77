// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/live_row.h"

#include "approx/reader.h"
#include "control/row_links.h"
#include "expr/compiler.h"
#include "expr/row_calls.h"
#include "model/store.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace control {
namespace {

void Replace(CompiledExpr*& tree, CompiledRow& compiled) {
    ReleaseExpression(tree);
    tree = compiled.release();
}

// A File row's text is its data path; it shows the file name.
void TakeFilePath(FunctionSlot& slot, const std::wstring& typed) {
    slot.expr = typed;
    size_t slash = typed.rfind(L'\\');
    if (slash == std::wstring::npos) slash = typed.rfind(L'/');
    slot.text = slash == std::wstring::npos ? typed : typed.substr(slash + 1);
}

}  // namespace

LiveCheck CheckRowAsTyped(FunctionSlot& slot, const std::wstring& typed) {
    LiveCheck out;
    // The rows that calls read take this text first, so that a call back to it is a
    // cycle and the rows calling it read what it is now.
    const int row = RowNumberOf(slot);
    RowFunctions* const rows = row > 0 ? RowFunctionsInUse() : nullptr;
    if (rows) {
        NoteTypedRow(slot, typed);
        rows->Bind(row, slot.type == Cartesian ? typed : std::wstring(), slot.type == Cartesian);
    }
    if (typed.empty()) {
        out.changed = slot.tree != nullptr || slot.tree2 != nullptr || !slot.text.empty();
        ReleaseSlotData(slot);
        slot.text.clear();
        slot.expr.clear();
        return out;
    }
    if (!EquationFitsStore(typed)) {
        out.rejection = {ParseProblem::TooManySymbols, -1, 0};
        return out;
    }
    if (slot.type == File) {
        const bool sameFile = slot.expr == typed && slot.pointCount > 0;
        TakeFilePath(slot, typed);
        if (sameFile) return out;
        // A file that cannot be read leaves the points read last, as a refused
        // formula leaves its last valid form.
        out.dataFile = ReadSlotDataFile(slot);
        out.changed = out.dataFile == DataFileOk;
        return out;
    }
    if (slot.type == Parametric) {
        ParsedParametric parsed = ParseParametric(typed);
        out.rejection = parsed.rejection;
        if (!parsed.accepted()) return out;
        slot.text = typed;
        slot.expr2Text = typed;
        slot.expr = parsed.x.normalized;
        slot.expr2 = parsed.y.normalized;
        Replace(slot.tree, parsed.x.compiled);
        Replace(slot.tree2, parsed.y.compiled);
        out.changed = true;
        return out;
    }
    const RowKind kind = slot.type == Implicit ? RowKind::Implicit
                         : slot.type == Polar  ? RowKind::Polar
                                               : RowKind::Cartesian;
    const CheckingRow checking(row);
    ParsedText parsed = Parse(typed, kind);
    out.rejection = parsed.rejection;
    if (!parsed.accepted()) {
        // The rows that call it go on with its last accepted form, as it is drawn.
        if (rows)
            rows->Bind(row, slot.type == Cartesian ? slot.text : std::wstring(),
                       slot.type == Cartesian);
        return out;
    }
    slot.text = typed;
    slot.expr = parsed.normalized;
    Replace(slot.tree, parsed.compiled);
    ReleaseExpression(slot.tree2);
    slot.tree2 = nullptr;
    out.changed = true;
    return out;
}

std::wstring RejectionText(const Rejection& rejection) {
    if (rejection.problem == ParseProblem::None) return {};
    std::wstring text = RejectionWords(rejection);
    if (rejection.position >= 0)
        text += L"\n" + WFormat(LoadStr(kStrAtCharacter), rejection.position + 1);
    return text;
}

std::wstring CheckText(const LiveCheck& check) {
    if (check.dataFile != DataFileOk) return LoadStr(kStrErrorInFile);
    return RejectionText(check.rejection);
}

}  // namespace control
