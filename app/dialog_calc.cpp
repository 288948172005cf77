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
#include "control/calculation.h"
#include "control/row_links.h"
#include "expr/ball_eval.h"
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
    EvalResult last;    // the last result
    bool hasResult = false;
    bool fieldFocused = false;       // the prompt is gone
    bool focusSinceOpening = false;  // the field has had the focus since the dialog opened
    plat::Brush brush = nullptr;
    std::vector<HistoryEntry> history;  // oldest first
    int recalled = -1;                  // the entry Up/Down show; -1: none
    bool historyChanged = false;
};
CalculatorRec Calc;

void ShowHistory(plat::Window dialog) {
    plat::Window list = plat::GetDlgItem(dialog, kCtlCalcHistory);
    plat::ListReset(list);
    for (const HistoryEntry& e : Calc.history)
        plat::ListAddString(list, control::CalculatorHistoryLine(e));
    if (!Calc.history.empty()) plat::ListSetCurSel(list, static_cast<int>(Calc.history.size()) - 1);
}

// An entry's expression back in the field, ready to edit.
void Recall(plat::Window dialog, int index) {
    // Also catches the negative index of a list without a selection.
    if (index < 0 || index >= static_cast<int>(Calc.history.size())) return;
    Calc.recalled = index;
    // Without this, the field's first focus would make OnCalcFieldFocus wipe the recalled
    // expression.
    Calc.fieldFocused = true;  // the prompt is gone
    plat::Window field = plat::GetDlgItem(dialog, kCtlCalcField);
    plat::SetWindowText(field, Calc.history[index].expression);
    plat::SetEditSelection(field, -1, -1);
    plat::ListSetCurSel(plat::GetDlgItem(dialog, kCtlCalcHistory), index);
}

void ClearPrompt(plat::Window field) {
    if (Calc.fieldFocused) return;
    Calc.fieldFocused = true;
    plat::SetWindowText(field, L"");
}

// Up and Down in the field walk the history, as in a terminal. The field has the
// focus from the start, so the prompt goes with the first key or tap there.
bool FieldKeys(plat::Window field, plat::Message& msg) {
    if (msg.kind == plat::MessageKind::StylusDown) ClearPrompt(field);
    if (msg.kind != plat::MessageKind::KeyDown) return false;
    if (msg.key != plat::KeyUp && msg.key != plat::KeyDown) {
        ClearPrompt(field);
        return false;
    }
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
    // Typing lands in the field at once; the prompt stays readable, selected, until
    // the first key.
    plat::Window field = plat::GetDlgItem(dialog, kCtlCalcField);
    Calc.focusSinceOpening = true;
    plat::SetFocus(field);
    plat::SetEditSelection(field, 0, -1);
    return true;
}

void OnCalcFieldFocus(plat::Window dialog, int code) {
    if (code == plat::NotifyKillFocus) Calc.focusSinceOpening = false;
    if (code != plat::NotifySetFocus || Calc.focusSinceOpening) return;
    ClearPrompt(plat::GetDlgItem(dialog, kCtlCalcField));
}

void OnCalculate(plat::Window dialog) {
    // The prompt is no expression of the user's.
    Calc.text = Calc.fieldFocused ? plat::GetDlgItemText(dialog, kCtlCalcField) : L"";
    // Only a text the program put there (an entry of an older history) can be
    // longer: it is refused rather than cut, so what is shown is what is evaluated.
    if (Calc.text.size() > kCalcTextLimit) {
        dlg::ShowTextTooLong(dialog, static_cast<int>(kCalcTextLimit));
        return;
    }
    const std::wstring typed = Calc.text;
    control::UseRowsOf(Doc());  // row calls read the rows as last drawn
    const control::Calculation c = control::Calculate(typed, HandheldControllers().parameters);
    if (!c.done) {
        if (c.error.empty()) return;
        plat::MessageBox(nullptr, c.error, LoadStr(kStrError), plat::MbIconStop);
        // The refused token selected in the field afterwards.
        if (c.place.position >= 0) {
            plat::Window field = plat::GetDlgItem(dialog, kCtlCalcField);
            plat::SetFocus(field);
            plat::SetEditSelection(field, c.place.position, c.place.position + c.place.length);
        }
        return;
    }
    Calc.last = c.result;
    const ProvenResult& proof = c.proof;
    Calc.hasResult = true;
    // Where the balls cannot decide, only the digits they prove.
    const bool open = proof.status == ProofStatus::Undecided;
    const std::wstring digits = proof.digits.empty()
                                    ? LoadStr(kStrCalcUndecided)
                                    : std::wstring(proof.digits.begin(), proof.digits.end());
    plat::SetDlgItemText(dialog, kCtlCalcField, open ? digits : FormatCalculatorValue(Calc.last));
    Calc.history.push_back({typed, open ? digits : FormatExactValue(Calc.last)});
    if (Calc.history.size() > kHistoryEntries) Calc.history.erase(Calc.history.begin());
    Calc.historyChanged = true;
    Calc.recalled = -1;
    ShowHistory(dialog);
}

// The last result with every digit, so it can be pasted elsewhere.
void OnCopy() {
    // A failed check doesn't clear the last result, so it can still be copied after an error
    // message.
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

// Closing this way still keeps the new entries, since they are saved on Destroy and not here.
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
            if (msg.id == kCtlCalcField) OnCalcFieldFocus(dialog, msg.code);
            if (msg.id == kCtlCalcHistory && msg.code == plat::NotifySelChange)
                Recall(dialog, plat::ListGetCurSel(plat::GetDlgItem(dialog, kCtlCalcHistory)));
            return false;
        case plat::MessageKind::KeyUp:  // a keypad's Back goes back as "Cancel" (Escape does not)
            dlg::DeliverBackKey(msg.key, kCtlCalcCancel);
            return true;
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
