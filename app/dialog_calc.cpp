// The calculator: evaluates a typed expression at x = 1.
#include <string>

#include "app/dialog_common.h"
#include "app/dialogs.h"
#include "expr/calcformat.h"
#include "expr/checker.h"
#include "expr/compiler.h"
#include "expr/eval.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

constexpr size_t kCalcTextLimit = 99;

struct CalculatorRec {
    std::wstring text;  // the working text
    double x = 1.0;     // the argument of an expression in x
    EvalResult last;    // the last result
    bool fieldFocused = false;
    plat::Brush brush = nullptr;
};
CalculatorRec Calc;

bool OnCalcInit(plat::Window dialog) {
    Calc = CalculatorRec{};
    Calc.brush = dlg::CreateBackgroundBrush();
    if (!dlg::InitSmallDialog(dialog)) return false;
    plat::SetDlgItemText(dialog, kCtlCalcField, LoadStr(kStrCalcPrompt));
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
    Calc.text = plat::GetDlgItemText(dialog, kCtlCalcField).substr(0, kCalcTextLimit);
    const std::wstring typed = Calc.text;
    NormalizeExplicit(Calc.text);
    const CheckResult check = CheckExpression(Calc.text, CheckMode::Explicit);
    if (check.code < 0) {
        // Where it went wrong, and that token selected in the field afterwards.
        const TypedPlace place = PlaceInTyped(typed, CheckMode::Explicit, check);
        std::wstring text = WFormat(LoadStr(kStrCalcError),
                                    std::wstring(check.message != nullptr ? check.message : L""));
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
    CompiledExpr* tree = CompileExpression(Calc.text);
    const std::vector<EvalResult> results = EvaluateAt(&Calc.x, 1, tree);
    ReleaseExpression(tree);
    if (results.empty()) return;
    Calc.last = results[0];
    plat::SetDlgItemText(dialog, kCtlCalcField, FormatCalculatorValue(Calc.last));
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
            if (msg.id == kCtlCalcCancel) OnCalcCancel(dialog);
            return true;
        case plat::MessageKind::Notify:
            if (msg.id == kCtlCalcField && msg.code == plat::NotifySetFocus)
                OnCalcFieldFocus(dialog);
            return false;
        case plat::MessageKind::Close:
            return true;
        case plat::MessageKind::Destroy:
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
