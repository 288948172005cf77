// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings dialogs, the calculator and the information boxes share.
#include "app/dialog_common.h"

#include <algorithm>

#include "app/device.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"
#include "state/settings.h"

namespace dlg {
namespace {

// Fields and lists keep their own colours; texts and check boxes sit on the background.
bool IsStaticText(ControlKind kind) {
    switch (kind) {
        case ControlKind::Static:
        case ControlKind::TooltipLabel:
        case ControlKind::CheckBox:
        case ControlKind::TooltipCheckBox:
        case ControlKind::GroupBox:
        case ControlKind::Picture:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The caller owns the brush and normally hands it to SharedMessage, which deletes it on Destroy.
// The colour must match bkColor in AnswerColorRequest, or texts would stand out from the dialog
// behind them.
plat::Brush CreateBackgroundBrush() {
    return plat::CreateSolidBrush(plat::GetSysColor(plat::SysColor::ScrollBar));
}

// A null control means the request is for the dialog itself, which is always answered. False
// leaves a field or list with its own colours.
bool AnswerColorRequest(plat::Message& msg, plat::Brush brush) {
    if (msg.control != nullptr && !IsStaticText(plat::GetControlKind(msg.control))) return false;
    msg.textColor = plat::Rgb(0, 0, 0);
    msg.bkColor = plat::GetSysColor(plat::SysColor::ScrollBar);
    msg.transparentBk = msg.control != nullptr;
    msg.brush = brush;
    return true;
}

// The result tells the dialog procedure whether the message was dealt with. The brush is taken by
// reference so that Destroy can clear the caller's variable along with deleting the brush.
bool SharedMessage(plat::Message& msg, plat::Brush& brush) {
    switch (msg.kind) {
        case plat::MessageKind::KeyUp:
            DeliverBackKey(msg.key);
            return true;
        case plat::MessageKind::ColorRequest:
            return AnswerColorRequest(msg, brush);
        case plat::MessageKind::Notify:
            if (msg.code != plat::NotifyMaxText) return false;
            // For this notice msg.x carries the character limit to show, and the field's parent is
            // the dialog that owns the box.
            ShowTextTooLong(plat::GetParent(msg.control), msg.x);
            return true;
        case plat::MessageKind::Destroy:
            plat::DeleteBrush(brush);
            brush = nullptr;
            return true;
        default:
            return false;
    }
}

// False means the dialog has already been ended with -1 because its soft key bar could not be
// made; the caller must stop setting it up.
bool InitFullScreenDialog(plat::Window dialog, int menuId, const std::wstring& title) {
    if (plat::CreateSoftKeyBar(dialog, menuId) == nullptr) {
        plat::EndDialog(dialog, -1);
        return false;
    }
    plat::SetWindowText(dialog, title);
    return true;
}

bool InitSmallDialog(plat::Window dialog) {
    // A touch-screen device gets no soft key bar here, so this step cannot fail there.
    if (IsPocketPC()) return true;
    if (plat::CreateSoftKeyBar(dialog, kMenuSmallDialog) == nullptr) {
        plat::EndDialog(dialog, -1);
        return false;
    }
    return true;
}

void DeliverBackKey(int key, int cancelId) {
    if (key != plat::KeyBack) return;
    plat::Window focus = plat::GetFocus();
    // On a touch-screen device Back is always a backspace for whatever has the focus. Elsewhere a
    // field holding "12" gets the backspace, while an empty field falls through to the cancel
    // command.
    if (IsPocketPC() || (plat::IsTextField(focus) && !plat::GetWindowText(focus).empty())) {
        if (focus != nullptr) plat::SendChar(focus, L'\b');
        return;
    }
    // Away from a field, or in an empty one, a keypad's Back goes back: the dialog
    // closes as by Cancel.
    plat::Window dialog = plat::GetActiveWindow();
    if (dialog == nullptr) return;
    // Sent as an ordinary command, so the dialog's own cancel handling runs. The calculator passes
    // its own button's id for this reason.
    plat::Message cancel;
    cancel.kind = plat::MessageKind::Command;
    cancel.id = cancelId;
    plat::SendMessage(dialog, cancel);
}

// True marks Escape as consumed after the beep; other keys stay free for further handling.
bool BeepOnEscape(int key) {
    if (key != plat::KeyEscape) return false;
    plat::MessageBeep();
    return true;
}

void LimitField(plat::Window dialog, int id, size_t characters) {
    plat::SetEditLimit(plat::GetDlgItem(dialog, id), static_cast<int>(characters));
}

void LimitNumberFields(plat::Window dialog, std::initializer_list<int> ids) {
    for (int id : ids) LimitField(dialog, id, kNumberChars);
}

void ShowTextTooLong(plat::Window owner, int limit) {
    plat::MessageBox(owner, WFormat(LoadStr(kStrTextTooLong), limit), LoadStr(kStrError),
                     plat::MbIconStop);
}

// Reads with the store's number reader, the counterpart of the store's writer used by
// SetFieldNumber.
double FieldNumber(plat::Window dialog, int id) {
    return StoredNumber(plat::GetDlgItemText(dialog, id));
}

void SetFieldNumber(plat::Window dialog, int id, double value) {
    // As the store writes it: "%f" where that is the value, else its exact
    // exponent form, so that "Save" keeps a deep zoom.
    plat::SetDlgItemText(dialog, id, StoredNumberText(value));
}

// Returns the width the scroll bar takes from the content, 0 when everything fits. Call it again
// when either height changes, since pos may then be out of range.
int FitScroll(plat::Window dialog, int contentHeight, int& pos) {
    const int h = plat::GetClientRect(dialog).Height();
    if (contentHeight <= h) {
        pos = 0;
        plat::SetScrollInfo(dialog, plat::ScrollInfo{});
        return 0;
    }
    // With content 500 high in a window of 200, the largest position is 300; an old 350 is pulled
    // back so that no blank strip shows below the content.
    pos = std::clamp(pos, 0, contentHeight - h);
    // The range includes its last value, hence contentHeight - 1: content of 500 gives 0 to 499
    // with a page of 200.
    plat::SetScrollInfo(dialog, plat::ScrollInfo{0, contentHeight - 1, h, pos});
    return plat::GetSystemMetric(plat::SysMetric::VScrollWidth);
}

// Moves pos and the scroll bar but not the content. True means pos changed and the caller has to
// lay out or repaint.
bool ScrollBy(plat::Window dialog, const plat::Message& msg, int contentHeight, int& pos) {
    constexpr int kLine = 16;
    const int h = plat::GetClientRect(dialog).Height();
    int target = pos;
    switch (msg.code) {
        case plat::ScrollLineUp:
            target -= kLine;
            break;
        case plat::ScrollLineDown:
            target += kLine;
            break;
        case plat::ScrollPageUp:
            target -= h;
            break;
        case plat::ScrollPageDown:
            target += h;
            break;
        case plat::ScrollThumbTrack:
        case plat::ScrollThumbPosition:
            // Dragging reports an absolute position, unlike the relative line and page steps.
            target = msg.x;
            break;
        default:
            return false;
    }
    // The inner max keeps the upper bound from going below 0 when the content is shorter than the
    // window, since std::clamp requires ordered bounds.
    target = std::clamp(target, 0, std::max(contentHeight - h, 0));
    // At the end, a line down from 300 gives 316, is clamped to 300 again and reports no change.
    if (target == pos) return false;
    pos = target;
    plat::SetScrollPos(dialog, pos);
    return true;
}

void FitAboveInputPanel(plat::Window dialog) {
    plat::FitDialogToScreen(dialog);
    plat::InputPanelInfo info;
    if (!plat::GetInputPanelInfo(info) || !info.visible) return;
    const plat::Rect r = plat::GetWindowRect(dialog);
    // Only a panel whose top edge lies inside the dialog shortens it: a dialog from 40 to 300 with
    // the panel at 220 becomes 180 high. A panel starting at or above the dialog's top would leave
    // no height, so the dialog stays as it is.
    if (info.panel.top > r.top && info.panel.top < r.bottom)
        plat::MoveWindow(dialog, r.left, r.top, r.Width(), info.panel.top - r.top);
}

void ShowInputPanelAndButton(bool show) {
    plat::ShowInputPanel(show);
    plat::ShowInputPanelButton(show);
}

}  // namespace dlg
