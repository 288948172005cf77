// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator: evaluates a typed expression at x = 1.
#include <algorithm>
#include <string>
#include <vector>

#include "app/controllers.h"
#include "app/device.h"
#include "app/dialog_common.h"
#include "app/dialogs.h"
#include "app/screens.h"
#include "app/store_messages.h"
#include "control/row_links.h"
#include "expr/calcformat.h"
#include "expr/eval.h"
#include "model/parameters.h"
#include "model/parse.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "platform/window.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"
#include "state/settings.h"

namespace {

constexpr size_t kCalcTextLimit = 99;  // the working text's room, less its end

struct CalculatorRec {
    std::wstring text;  // the working text
    double x = 1.0;     // the argument of an expression in x
    EvalResult last;    // the last result
    bool hasResult = false;
    bool fieldFocused = false;
    plat::Brush brush = nullptr;
    std::vector<HistoryEntry> history;  // oldest first
    int recalled = -1;                  // the entry Up/Down show; -1: none
    bool historyChanged = false;
};
CalculatorRec Calc;

// An assignment shows what it set: "a = 2".
std::wstring HistoryLine(const HistoryEntry& e) {
    const ParameterAssignment a = SplitAssignment(e.expression);
    return (a.assigns() ? a.name : e.expression) + L" = " + e.result;
}

void ShowHistory(plat::Window dialog) {
    plat::Window list = plat::GetDlgItem(dialog, kCtlCalcHistory);
    plat::ListReset(list);
    for (const HistoryEntry& e : Calc.history) plat::ListAddString(list, HistoryLine(e));
    if (!Calc.history.empty()) plat::ListSetCurSel(list, static_cast<int>(Calc.history.size()) - 1);
}

// An entry's expression back in the field, ready to edit.
void Recall(plat::Window dialog, int index) {
    if (index < 0 || index >= static_cast<int>(Calc.history.size())) return;
    Calc.recalled = index;
    Calc.fieldFocused = true;  // the prompt is gone
    plat::Window field = plat::GetDlgItem(dialog, kCtlCalcField);
    plat::SetWindowText(field, Calc.history[index].expression);
    plat::SetEditSelection(field, -1, -1);
    plat::ListSetCurSel(plat::GetDlgItem(dialog, kCtlCalcHistory), index);
}

// Up and Down in the field walk the history, as in a terminal.
bool FieldKeys(plat::Window field, plat::Message& msg) {
    if (msg.kind != plat::MessageKind::KeyDown) return false;
    if (msg.key != plat::KeyUp && msg.key != plat::KeyDown) return false;
    const int n = static_cast<int>(Calc.history.size());
    if (n == 0) return true;
    int i = Calc.recalled < 0 ? n : Calc.recalled;
    i = msg.key == plat::KeyUp ? std::max(i - 1, 0) : std::min(i + 1, n - 1);
    Recall(plat::GetParent(field), i);
    return true;
}

bool OnCalcInit(plat::Window dialog) {
    Calc = CalculatorRec{};
    Calc.brush = dlg::CreateBackgroundBrush();
    if (!dlg::InitSmallDialog(dialog)) return false;
    plat::SetDlgItemText(dialog, kCtlCalcField, LoadStr(kStrCalcPrompt));
    dlg::LimitField(dialog, kCtlCalcField, kCalcTextLimit);
    Calc.history = LoadHistory();
    ShowHistory(dialog);
    plat::SetControlHandler(plat::GetDlgItem(dialog, kCtlCalcField), FieldKeys);
    if (IsPocketPC()) dlg::ShowInputPanelAndButton(true);
    // The prompt stays readable until the user goes to the field.
    plat::SetFocus(plat::GetDlgItem(dialog, kCtlCalcButton));
    return true;
}

void OnCalcFieldFocus(plat::Window dialog) {
    if (Calc.fieldFocused) return;
    Calc.fieldFocused = true;
    plat::SetDlgItemText(dialog, kCtlCalcField, L"");
}

void OnCalculate(plat::Window dialog) {
    Calc.text = plat::GetDlgItemText(dialog, kCtlCalcField);
    // Only a text the program put there (an entry of an older history) can be
    // longer: it is refused rather than cut, so what is shown is what is evaluated.
    if (Calc.text.size() > kCalcTextLimit) {
        dlg::ShowTextTooLong(dialog, static_cast<int>(kCalcTextLimit));
        return;
    }
    const std::wstring typed = Calc.text;
    // "a=2" sets the document's parameter a to the value of the right side.
    const ParameterAssignment assignment = SplitAssignment(typed);
    control::UseRowsOf(Doc());  // row calls read the rows as last drawn
    ParsedText parsed =
        Parse(std::wstring_view(typed).substr(assignment.start), RowKind::Cartesian);
    Calc.text = parsed.normalized;
    if (!parsed.accepted()) {
        // Where it went wrong, and that token selected in the field afterwards.
        Rejection place = parsed.rejection;
        if (place.position >= 0) place.position += static_cast<int>(assignment.start);
        std::wstring text = WFormat(LoadStr(kStrCalcError), RejectionWords(place));
        if (place.position >= 0)
            text += L"\n" + WFormat(LoadStr(kStrAtCharacter), place.position + 1);
        plat::MessageBox(nullptr, text, LoadStr(kStrError), plat::MbIconStop);
        if (place.position >= 0) {
            plat::Window field = plat::GetDlgItem(dialog, kCtlCalcField);
            plat::SetFocus(field);
            plat::SetEditSelection(field, place.position, place.position + place.length);
        }
        return;
    }
    const std::vector<EvalResult> results = EvaluateAt(&Calc.x, 1, parsed.compiled.get());
    if (results.empty()) return;
    if (assignment.assigns() && results[0].kind == 0) {
        const ParameterProblem problem =
            HandheldControllers().parameters.Assign(assignment.name, results[0].value);
        if (problem != ParameterProblem::None) {
            plat::MessageBox(nullptr, ParameterMessage(problem, assignment.name),
                             LoadStr(kStrError), plat::MbIconStop);
            return;
        }
    }
    Calc.last = results[0];
    Calc.hasResult = true;
    plat::SetDlgItemText(dialog, kCtlCalcField, FormatCalculatorValue(Calc.last));
    Calc.history.push_back({typed, FormatExactValue(Calc.last)});
    if (Calc.history.size() > kHistoryEntries) Calc.history.erase(Calc.history.begin());
    Calc.historyChanged = true;
    Calc.recalled = -1;
    ShowHistory(dialog);
}

// The last result with every digit, so it can be pasted elsewhere.
void OnCopy() {
    if (Calc.hasResult) plat::SetClipboardText(FormatExactValue(Calc.last));
}

// One store write for the session's new entries; a store without the key keeps
// none (nothing to write, nothing to report).
void SaveNewHistory() {
    if (!Calc.historyChanged) return;
    StoreTransaction writes;
    SaveHistory(Calc.history);
    if (!writes.End()) ReportSaveFailure(nullptr, plat::MbIconStop);
}

void OnCalcCancel(plat::Window dialog) {
    dlg::ShowInputPanelAndButton(false);
    plat::EndDialog(dialog, plat::IdCancel);
}

bool CalculatorProc(plat::Window dialog, plat::Message& msg) {
    switch (msg.kind) {
        case plat::MessageKind::Create:
            return OnCalcInit(dialog);
        case plat::MessageKind::Command:
            if (msg.id == kCtlCalcButton) OnCalculate(dialog);
            if (msg.id == kCtlCalcCopy) OnCopy();
            if (msg.id == kCtlCalcCancel) OnCalcCancel(dialog);
            return true;
        case plat::MessageKind::Notify:
            if (msg.code == plat::NotifyMaxText) return dlg::SharedMessage(msg, Calc.brush);
            if (msg.id == kCtlCalcField && msg.code == plat::NotifySetFocus)
                OnCalcFieldFocus(dialog);
            if (msg.id == kCtlCalcHistory && msg.code == plat::NotifySelChange)
                Recall(dialog, plat::ListGetCurSel(plat::GetDlgItem(dialog, kCtlCalcHistory)));
            return false;
        case plat::MessageKind::Close:
            return true;
        case plat::MessageKind::Destroy:
            SaveNewHistory();
            plat::DeleteBrush(Calc.brush);
            Calc = CalculatorRec{};
            return true;
        default:
            return dlg::SharedMessage(msg, Calc.brush);
    }
}

}  // namespace

void ShowCalculatorDialog(plat::Window owner) {
    plat::DialogBox(kDlgCalculator, owner, CalculatorProc);
}
