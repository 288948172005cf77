// SPDX-License-Identifier: GPL-3.0-or-later
// "Go to x": the x (or parameter) for the trace pointer, typed as any expression of
// numbers, evaluated as the calculator does.
#include <cmath>
#include <string>

#include "app/device.h"
#include "app/dialog_common.h"
#include "app/dialogs.h"
#include "expr/calcformat.h"
#include "expr/eval.h"
#include "expr/numtext.h"
#include "model/parse.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

// Asks for one number in a small dialog and hands it back only when it is confirmed and finite.
// AskGoToX puts the caller's x into the file-wide GoTo record, OnInit shows it, and on OK
// ReadValue parses and evaluates the text and stores the answer in the same record. A refused text
// gets a message and the dialog stays open. Both buttons leave through Close, which hides the
// input panel that OnInit showed.
constexpr size_t kTextLimit = 99;

struct GoToRec {
    double x = 0;  // shown first, and the answer
    plat::Brush brush = nullptr;
};
GoToRec GoTo;

bool OnInit(plat::Window dialog) {
    GoTo.brush = dlg::CreateBackgroundBrush();
    if (!dlg::InitSmallDialog(dialog)) return false;
    plat::SetDlgItemText(dialog, kCtlGoToField, ShortestNumber(GoTo.x));
    dlg::LimitField(dialog, kCtlGoToField, kTextLimit);
    if (IsPocketPC()) dlg::ShowInputPanelAndButton(true);
    plat::Window field = plat::GetDlgItem(dialog, kCtlGoToField);
    plat::SetFocus(field);
    // 0 to -1 selects the whole text, so the first character typed replaces the old x.
    plat::SetEditSelection(field, 0, -1);
    return true;
}

// The typed value; a message and false when the text is not a number.
bool ReadValue(plat::Window dialog, double& out) {
    std::wstring text = plat::GetDlgItemText(dialog, kCtlGoToField);
    if (text.size() > kTextLimit) {  // never typed: refused rather than cut
        dlg::ShowTextTooLong(dialog, static_cast<int>(kTextLimit));
        return false;
    }
    const std::wstring typed = text;
    const ParsedText parsed = Parse(typed, RowKind::Cartesian);
    std::wstring why;
    if (!parsed.accepted()) {
        why = RejectionWords(parsed.rejection);
    } else {
        // A constant has the same value everywhere, so one evaluation at 0 is enough: 2pi gives
        // about 6.28319.
        const double at = 0;
        const std::vector<EvalResult> r = EvaluateAt(&at, 1, parsed.compiled.get());
        // Only a finite result of kind 0 is taken. Otherwise out is not written, so GoTo.x keeps
        // what it held.
        if (!r.empty() && r[0].kind == 0 && std::isfinite(r[0].value)) {
            out = r[0].value;
            return true;
        }
        // The refused result is put into the message in the calculator's own wording.
        why = r.empty() ? L"" : FormatCalculatorValue(r[0]);
    }
    plat::MessageBox(nullptr, WFormat(LoadStr(kStrGoToNotANumber), typed, why), LoadStr(kStrError),
                     plat::MbIconStop);
    return false;
}

void Close(plat::Window dialog, int result) {
    if (IsPocketPC()) dlg::ShowInputPanelAndButton(false);
    plat::EndDialog(dialog, result);
}

bool GoToProc(plat::Window dialog, plat::Message& msg) {
    switch (msg.kind) {
        case plat::MessageKind::Create:
            return OnInit(dialog);
        case plat::MessageKind::Command:
            if (msg.id == kCtlGoToOk || msg.id == plat::IdOk) {
                if (ReadValue(dialog, GoTo.x)) Close(dialog, plat::IdOk);
            }
            if (msg.id == kCtlGoToCancel || msg.id == plat::IdCancel) Close(dialog, plat::IdCancel);
            return true;
        case plat::MessageKind::Close:
            return true;
        case plat::MessageKind::Destroy:
            plat::DeleteBrush(GoTo.brush);
            GoTo.brush = nullptr;
            return true;
        default:
            return dlg::SharedMessage(msg, GoTo.brush);
    }
}

}  // namespace

bool AskGoToX(plat::Window owner, double& x) {
    GoTo = GoToRec{};
    GoTo.x = x;
    // With any result but IdOk the caller's x stays untouched.
    if (plat::DialogBox(kDlgGoToX, owner, GoToProc) != plat::IdOk) return false;
    x = GoTo.x;
    return true;
}
