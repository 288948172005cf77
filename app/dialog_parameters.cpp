// SPDX-License-Identifier: GPL-3.0-or-later
// "Parameters...": the document's parameters in the order they were made, the
// chosen one's value, range and step in fields. "Apply" takes the fields as one
// change, refused whole with a message; "Delete" removes the chosen one; Left and
// Right in the list step the value.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/controllers.h"
#include "app/device.h"
#include "app/dialog_common.h"
#include "app/dialogs.h"
#include "app/graph_window.h"
#include "expr/eval.h"
#include "expr/numtext.h"
#include "model/parameters.h"
#include "model/parse.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

// Edits the document's parameters through the ParameterController: a list of names, and four
// fields for the chosen one. Params.chosen ties the two together as an index into
// Controller().List(), and code that reads a parameter through it checks the range first. Apply,
// Delete and Step ask the controller for the change and go on only if it reports no problem; Apply
// and Step then redraw the graph. Play merely notes a name and closes the dialog, and
// ShowParametersDialog returns that name to its caller.
constexpr size_t kFieldLimit = 60;
// The order value, minimum, maximum, step is shared with the arrays in ShowFields and Apply; the
// three must change together.
constexpr int kFields[] = {kCtlParamValue, kCtlParamMin, kCtlParamMax, kCtlParamStep};

struct ParametersRec {
    int chosen = -1;  // index into the document's list
    plat::Brush brush = nullptr;
};
ParametersRec Params;
// Kept apart from Params, because Destroy resets Params before the name is returned.
std::wstring PlayAsked;  // Play: the one to play once the dialog has closed

control::ParameterController& Controller() { return HandheldControllers().parameters; }

void ShowFields(plat::Window dialog) {
    const std::vector<Parameter>& list = Controller().List();
    const bool any = Params.chosen >= 0 && Params.chosen < static_cast<int>(list.size());
    // With nothing chosen a default Parameter fills the array below, but its numbers are not
    // shown: the fields are emptied instead.
    const Parameter p = any ? list[Params.chosen] : Parameter{};
    const double values[] = {p.value, p.min, p.max, p.step};
    for (int k = 0; k < 4; ++k)
        plat::SetDlgItemText(dialog, kFields[k], any ? ShortestNumber(values[k]) : L"");
}

void ShowList(plat::Window dialog) {
    plat::Window list = plat::GetDlgItem(dialog, kCtlParamList);
    plat::ListReset(list);
    // Names go in by the order of the document's list, because the selection index of the box is
    // used directly as Params.chosen.
    for (const Parameter& p : Controller().List()) plat::ListAddString(list, p.name);
    plat::ListSetCurSel(list, Params.chosen);
    ShowFields(dialog);
}

// A field as a number: any expression of numbers, read as the language reads
// them whatever the locale ("-10", "2pi").
bool ReadNumber(plat::Window dialog, int id, double& out) {
    const ParsedText parsed = Parse(plat::GetDlgItemText(dialog, id), RowKind::Cartesian);
    if (!parsed.accepted()) return false;
    const double at = 0;
    const std::vector<EvalResult> r = EvaluateAt(&at, 1, parsed.compiled.get());
    // A result of another kind than 0 is refused, and out keeps its old value.
    if (r.empty() || r[0].kind != 0) return false;
    out = r[0].value;
    return true;
}

void Refuse(ParameterProblem problem, const std::wstring& name) {
    plat::MessageBox(nullptr, ParameterMessage(problem, name), LoadStr(kStrError),
                     plat::MbIconStop);
}

void Apply(plat::Window dialog) {
    const std::vector<Parameter>& list = Controller().List();
    if (Params.chosen < 0 || Params.chosen >= static_cast<int>(list.size())) return;
    // Works on a copy, so a refusal leaves the document alone: if the step cannot be read, the new
    // value, minimum and maximum already taken from the fields are dropped with the copy.
    Parameter p = list[Params.chosen];
    double* fields[] = {&p.value, &p.min, &p.max, &p.step};
    for (int k = 0; k < 4; ++k)
        if (!ReadNumber(dialog, kFields[k], *fields[k])) {
            Refuse(ParameterProblem::NotFinite, p.name);
            return;
        }
    const ParameterProblem problem = Controller().Replace(p);
    if (problem != ParameterProblem::None) return Refuse(problem, p.name);
    // Reads the stored numbers back, so a field typed as 2pi now shows its digits.
    ShowFields(dialog);
    RedrawForNewValues();
}

// Rows that use it are refused at their next "Draw", as any unknown name.
void Delete(plat::Window dialog) {
    const std::vector<Parameter>& list = Controller().List();
    if (Params.chosen < 0 || Params.chosen >= static_cast<int>(list.size())) return;
    // A copy, since the entry that holds the name is about to be removed.
    const std::wstring name = list[Params.chosen].name;
    if (Controller().Remove(name) != ParameterProblem::None) return;
    // Keeps the position, which now holds the next parameter, unless the end was cut off: removing
    // the last of three moves chosen from 2 to 1, and removing the only one gives -1, nothing
    // chosen.
    Params.chosen = std::min(Params.chosen, static_cast<int>(list.size()) - 1);
    ShowList(dialog);
}

// One step of the chosen one, held inside its range.
void Step(plat::Window dialog, int direction) {
    const std::vector<Parameter>& list = Controller().List();
    if (Params.chosen < 0 || Params.chosen >= static_cast<int>(list.size())) return;
    const Parameter& p = list[Params.chosen];
    // With value 9.5, step 1 and range 0 to 10, Right gives 10 and not 10.5. std::clamp needs a
    // minimum that is not above the maximum, so this relies on the stored range being in order.
    const double value = std::clamp(p.value + direction * p.step, p.min, p.max);
    if (Controller().Set(p.name, value) != ParameterProblem::None) return;
    ShowFields(dialog);
    RedrawForNewValues();
}

// Takes only Left and Right; for other keys, such as Up and Down, it answers false and leaves them
// to the list.
bool ListKeys(plat::Window list, plat::Message& msg) {
    if (msg.kind != plat::MessageKind::KeyDown) return false;
    if (msg.key != plat::KeyLeft && msg.key != plat::KeyRight) return false;
    // The handler is given the list's window, while Step needs the dialog that holds the fields.
    Step(plat::GetParent(list), msg.key == plat::KeyLeft ? -1 : 1);
    return true;
}

bool OnInit(plat::Window dialog) {
    Params.brush = dlg::CreateBackgroundBrush();
    if (!dlg::InitSmallDialog(dialog)) return false;
    for (int id : kFields) dlg::LimitField(dialog, id, kFieldLimit);
    Params.chosen = Controller().List().empty() ? -1 : 0;
    ShowList(dialog);
    plat::SetControlHandler(plat::GetDlgItem(dialog, kCtlParamList), ListKeys);
    if (IsPocketPC()) dlg::ShowInputPanelAndButton(true);
    plat::SetFocus(plat::GetDlgItem(dialog, kCtlParamList));
    return true;
}

// The result is the same whichever way the dialog ends; what the caller learns is in PlayAsked.
void Close(plat::Window dialog) {
    if (IsPocketPC()) dlg::ShowInputPanelAndButton(false);
    plat::EndDialog(dialog, plat::IdCancel);
}

// Only the name is noted. Fields that were changed but not applied are dropped with the dialog.
void Play(plat::Window dialog) {
    const std::vector<Parameter>& list = Controller().List();
    if (Params.chosen < 0 || Params.chosen >= static_cast<int>(list.size())) return;
    PlayAsked = list[Params.chosen].name;
    Close(dialog);
}

bool ParametersProc(plat::Window dialog, plat::Message& msg) {
    switch (msg.kind) {
        case plat::MessageKind::Create:
            return OnInit(dialog);
        case plat::MessageKind::Command:
            if (msg.id == kCtlParamApply || msg.id == plat::IdOk) Apply(dialog);
            if (msg.id == kCtlParamDelete) Delete(dialog);
            if (msg.id == kCtlParamPlay) Play(dialog);
            if (msg.id == kCtlParamClose || msg.id == plat::IdCancel) Close(dialog);
            return true;
        case plat::MessageKind::Notify:
            // Must come before the list's case: the false below would otherwise swallow the
            // message that a field's limit was reached.
            if (msg.code == plat::NotifyMaxText) return dlg::SharedMessage(msg, Params.brush);
            if (msg.id == kCtlParamList && msg.code == plat::NotifySelChange) {
                Params.chosen = plat::ListGetCurSel(plat::GetDlgItem(dialog, kCtlParamList));
                // The fields now show the stored numbers of the new choice, in place of anything
                // typed and not applied.
                ShowFields(dialog);
            }
            return false;
        case plat::MessageKind::Close:
            return true;
        case plat::MessageKind::Destroy:
            plat::DeleteBrush(Params.brush);
            Params = ParametersRec{};
            return true;
        default:
            return dlg::SharedMessage(msg, Params.brush);
    }
}

}  // namespace

std::wstring ShowParametersDialog(plat::Window owner) {
    Params = ParametersRec{};
    // Forgets the name from an earlier run, so an empty result means that Play was not chosen.
    PlayAsked.clear();
    plat::DialogBox(kDlgParameters, owner, ParametersProc);
    // PlayAsked is a global, so a plain return would copy it. Whatever the move leaves behind is
    // cleared by the next call.
    return std::move(PlayAsked);
}
