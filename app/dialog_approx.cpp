// SPDX-License-Identifier: GPL-3.0-or-later
// The three "Options" dialogs of a File row's approximation method: terms of
// the least-squares polynomial, the beta-spline parameters and the boundary
// conditions of the cubic spline. They work on slot Screens().EditSlot.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cwchar>

#include "app/dialog_common.h"
#include "app/dialogs.h"
#include "app/screens.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

// Fills the controls of three option dialogs from one function slot and writes them back when a
// Save command arrives. The three share ApproxProc, which gets the template id from a thin wrapper
// and uses it to choose what to fill; on saving, the id of the pressed button decides what is
// stored. Screens().EditSlot must be set before a dialog opens, since the slot is looked up again
// at each step. This brush is made on Create, lent to dlg::SharedMessage for painting, and deleted
// and cleared there on Destroy.
plat::Brush ApproxBrush = nullptr;

// An index at or past SLOT_COUNT falls back to slot 0. The result refers to the document's own
// slot, so assignments in OnApproxSave change the document directly.
FunctionSlot& EditedSlot() {
    return Doc().Slots[Screens().EditSlot < SLOT_COUNT ? Screens().EditSlot : 0];
}

// The standard wide-string-to-long reading, kept inside the 32-bit range so
// that a huge count is refused by "Draw" instead of wrapping to a small one.
int32_t FieldLong(plat::Window dialog, int id) {
    const std::wstring text = plat::GetDlgItemText(dialog, id);
    // Text without leading digits reads as 0, and "12abc" as 12.
    const long v = std::wcstol(text.c_str(), nullptr, 10);
    // Where long has 64 bits, a plain cast would turn 4294967297 into 1; here it becomes
    // 2147483647.
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A flag doubles as its position in the list. Any other number, say 7, shows as entry 0.
int FlagIndex(int32_t flag) { return flag == 1 || flag == 2 ? flag : 0; }

void FillFlagList(plat::Window dialog, int id, int32_t flag) {
    plat::Window list = plat::GetDlgItem(dialog, id);
    // The template's height includes the opened list; closed it is one line.
    const plat::Rect r = plat::GetWindowRect(list);
    // The rectangle comes in screen coordinates, but the list is placed relative to the dialog.
    const plat::Point at = plat::ScreenToClient(dialog, plat::Point{r.left, r.top});
    plat::MoveWindow(list, at.x, at.y, r.Width(), dlg::kFieldHeight + 2);
    plat::ListReset(list);
    // The three string ids must stay consecutive and in this order: entry n has to be flag n for
    // FlagIndex and OnFlagListClosed.
    for (int s = kStrFlag0; s <= kStrFlag2; ++s) plat::ListAddString(list, LoadStr(s));
    plat::ListSetCurSel(list, FlagIndex(flag));
}

// "0", "1" or "2" from the list's text; anything else counts as 0.
int32_t FlagOfList(plat::Window dialog, int id) {
    plat::Window list = plat::GetDlgItem(dialog, id);
    const int sel = plat::ListGetCurSel(list);
    // With nothing selected there is no entry to ask for. Comparing texts rather than positions
    // keeps the stored flag tied to the wording the user saw.
    const std::wstring text = sel < 0 ? std::wstring() : plat::ListGetText(list, sel);
    if (text == LoadStr(kStrFlag1)) return 1;
    if (text == LoadStr(kStrFlag2)) return 2;
    return 0;
}

// approxVal is the left flag here but the number of terms in the least-squares dialog. A slot
// holding 5 terms therefore opens with entry 0 on the left and its value field disabled; FlagIndex
// decides both, so list and field agree.
void InitCubicSpline(plat::Window dialog, const FunctionSlot& slot) {
    FillFlagList(dialog, kCtlLeftFlag, slot.approxVal);
    FillFlagList(dialog, kCtlRightFlag, slot.approxVal2);
    dlg::SetFieldNumber(dialog, kCtlApproxValue, slot.beta1);
    dlg::SetFieldNumber(dialog, kCtlApproxValue2, slot.beta2);
    plat::EnableWindow(plat::GetDlgItem(dialog, kCtlApproxValue), FlagIndex(slot.approxVal) != 0);
    plat::EnableWindow(plat::GetDlgItem(dialog, kCtlApproxValue2), FlagIndex(slot.approxVal2) != 0);
}

bool OnApproxInit(plat::Window dialog, int templateId) {
    ApproxBrush = dlg::CreateBackgroundBrush();
    // On failure InitSmallDialog has already ended the dialog, so there is nothing left to fill.
    if (!dlg::InitSmallDialog(dialog)) return false;
    const FunctionSlot& slot = EditedSlot();
    dlg::LimitNumberFields(dialog, {kCtlApproxValue, kCtlApproxValue2});
    if (templateId == kDlgLeastSquares) {
        // The number of terms is a whole number, so it is written with the integer format and read
        // back by FieldLong, not by dlg::FieldNumber.
        plat::SetDlgItemText(dialog, kCtlApproxValue,
                             WFormat(LoadStr(kStrFormatInt), slot.approxVal));
        plat::SetChecked(plat::GetDlgItem(dialog, kCtlLeastOrigin), slot.throughOrigin);
    }
    if (templateId == kDlgBetaSpline) {
        dlg::SetFieldNumber(dialog, kCtlApproxValue, slot.beta1);
        dlg::SetFieldNumber(dialog, kCtlApproxValue2, slot.beta2);
    }
    if (templateId == kDlgCubicSpline) InitCubicSpline(dialog, slot);
    return true;
}

void OnApproxSave(plat::Window dialog, int command) {
    FunctionSlot& slot = EditedSlot();
    if (command == kCtlLeastSave) {
        slot.approxVal = FieldLong(dialog, kCtlApproxValue);
        slot.throughOrigin = plat::IsChecked(plat::GetDlgItem(dialog, kCtlLeastOrigin));
    }
    // Both splines keep their two numbers in beta1 and beta2, so saving one dialog changes what
    // the other shows next. A disabled boundary field is stored as well, which keeps its number
    // for when the flag is switched back.
    if (command == kCtlBetaSave || command == kCtlCubicSave) {
        slot.beta1 = dlg::FieldNumber(dialog, kCtlApproxValue);
        slot.beta2 = dlg::FieldNumber(dialog, kCtlApproxValue2);
    }
    if (command == kCtlCubicSave) {
        slot.approxVal = FlagOfList(dialog, kCtlLeftFlag);
        slot.approxVal2 = FlagOfList(dialog, kCtlRightFlag);
    }
    plat::EndDialog(dialog, plat::IdOk);
}

// The value field of a boundary list is usable only for flags 1 and 2.
void OnFlagListClosed(plat::Window dialog, int listId) {
    const int field = listId == kCtlLeftFlag ? kCtlApproxValue : kCtlApproxValue2;
    const int sel = plat::ListGetCurSel(plat::GetDlgItem(dialog, listId));
    // Position 0 is flag 0. Disabling leaves the field's text alone, so it is still there when
    // flag 1 or 2 is chosen again.
    plat::EnableWindow(plat::GetDlgItem(dialog, field), sel != 0);
}

bool ApproxProc(plat::Window dialog, plat::Message& msg, int templateId) {
    switch (msg.kind) {
        case plat::MessageKind::Create:
            return OnApproxInit(dialog, templateId);
        case plat::MessageKind::Command:
            if (msg.id == kCtlLeastSave || msg.id == kCtlBetaSave || msg.id == kCtlCubicSave)
                OnApproxSave(dialog, msg.id);
            return true;
        case plat::MessageKind::Notify:
            // This case returns before the default branch, so the too-long notice has to be passed
            // on to SharedMessage explicitly.
            if (msg.code == plat::NotifyMaxText) return dlg::SharedMessage(msg, ApproxBrush);
            if (msg.code == plat::NotifyDropDownClosed &&
                (msg.id == kCtlLeftFlag || msg.id == kCtlRightFlag))
                OnFlagListClosed(dialog, msg.id);
            return false;
        case plat::MessageKind::KeyDown:
            return dlg::BeepOnEscape(msg.key);
        case plat::MessageKind::Close:
            return true;
        default:
            return dlg::SharedMessage(msg, ApproxBrush);
    }
}

// A dialog procedure receives only the window and the message, so each wrapper supplies the
// template id that ApproxProc needs.
bool LeastSquaresProc(plat::Window d, plat::Message& m) {
    return ApproxProc(d, m, kDlgLeastSquares);
}
bool BetaSplineProc(plat::Window d, plat::Message& m) { return ApproxProc(d, m, kDlgBetaSpline); }
bool CubicSplineProc(plat::Window d, plat::Message& m) { return ApproxProc(d, m, kDlgCubicSpline); }

}  // namespace

// An id other than these three opens nothing. No result is returned: a saved change is already in
// the slot when the dialog ends.
void ShowApproxOptionsDialog(int templateId, plat::Window owner) {
    if (templateId == kDlgLeastSquares) plat::DialogBox(templateId, owner, LeastSquaresProc);
    if (templateId == kDlgBetaSpline) plat::DialogBox(templateId, owner, BetaSplineProc);
    if (templateId == kDlgCubicSpline) plat::DialogBox(templateId, owner, CubicSplineProc);
}
