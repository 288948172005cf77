// SPDX-License-Identifier: GPL-3.0-or-later
// The View Window dialog (the visible range) and the Factor dialog (zoom factors).
#include <cmath>

#include "app/dialog_common.h"
#include "app/dialogs.h"
#include "app/screens.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

// Runs two dialogs that edit the document's ViewWindow, one for the visible range and one for the
// zoom factors. Each fills its fields from the document at creation and writes them back only on
// saving, after its checks have passed; a refusal shows a message and leaves both the document and
// the typed text alone. The range dialog is laid out at creation and again at each Size message.
// Neither procedure handles Destroy itself, so the brushes are released through SharedMessage.
plat::Brush ViewBrush = nullptr;
plat::Brush FactorBrush = nullptr;
// How many pixels the controls are shifted up; FitScroll keeps it in range.
int ViewScroll = 0;
// The last field starts at 22 + 46 * 3 = 160 and is 22 high, so it ends at 182, and 4 pixels are
// left below it. It has to follow the positions in LayoutViewWindow.
constexpr int kViewHeight = 186;  // down to the end of the last field

// The order Xmin, Xmax, Ymin, Ymax is shared with the labels, with values in OnViewInit and with f
// in OnViewSave.
const int kRangeFields[] = {kCtlXmin, kCtlXmax, kCtlYmin, kCtlYmax};
const int kRangeLabels[] = {kCtlXminLabel, kCtlXmaxLabel, kCtlYminLabel, kCtlYmaxLabel};

void LayoutViewWindow(plat::Window dialog) {
    // FitScroll can change ViewScroll, so it has to run before top is taken from it. The width it
    // returns is kept free for the scroll bar.
    const int w =
        plat::GetClientRect(dialog).Width() - dlg::FitScroll(dialog, kViewHeight, ViewScroll);
    const int top = -ViewScroll;
    for (int i = 0; i < 4; ++i) {
        plat::MoveWindow(plat::GetDlgItem(dialog, kRangeLabels[i]), 4, top + 4 + 46 * i, w - 8, 16);
        plat::MoveWindow(plat::GetDlgItem(dialog, kRangeFields[i]), 4, top + 22 + 46 * i, w - 8,
                         22);
    }
}

bool OnViewInit(plat::Window dialog) {
    ViewBrush = dlg::CreateBackgroundBrush();
    // The offset outlives the dialog, so without this the next one would open shifted.
    ViewScroll = 0;
    if (!dlg::InitFullScreenDialog(dialog, kMenuViewWindow, LoadStr(kStrViewWindowTitle)))
        return false;
    const ViewWindow& v = Doc().ViewWindow;
    const double values[] = {v.Xmin, v.Xmax, v.Ymin, v.Ymax};
    for (int i = 0; i < 4; ++i) {
        plat::SetNumericMode(plat::GetDlgItem(dialog, kRangeFields[i]), true);
        dlg::SetFieldNumber(dialog, kRangeFields[i], values[i]);
    }
    dlg::LimitNumberFields(dialog, {kCtlXmin, kCtlXmax, kCtlYmin, kCtlYmax});
    LayoutViewWindow(dialog);
    plat::SetFocus(plat::GetDlgItem(dialog, kCtlXmin));
    return true;
}

// A reversed or empty range would leave the graph without a scale: it is
// refused and the dialog stays open with what was typed.
void OnViewSave(plat::Window dialog) {
    double f[4];
    for (int i = 0; i < 4; ++i) f[i] = dlg::FieldNumber(dialog, kRangeFields[i]);
    // One message at most: the Y range is looked at only when the X range is in order.
    int error = 0;
    // Written as !(a < b) so that a NaN is refused as well. The width is tested because two finite
    // ends can lie too far apart: -1e308 and 1e308 give an infinite difference.
    if (!(f[0] < f[1]) || !std::isfinite(f[1] - f[0]))
        error = kStrXRangeError;
    else if (!(f[2] < f[3]) || !std::isfinite(f[3] - f[2]))
        error = kStrYRangeError;
    if (error != 0) {
        plat::MessageBox(dialog, LoadStr(error), LoadStr(kStrError), plat::MbIconStop);
        return;
    }
    // Reached only when both ranges have passed, so a good X range is not stored beside a refused
    // Y range.
    ViewWindow& v = Doc().ViewWindow;
    v.Xmin = f[0];
    v.Xmax = f[1];
    v.Ymin = f[2];
    v.Ymax = f[3];
    plat::EndDialog(dialog, plat::IdOk);
}

bool ViewWindowProc(plat::Window dialog, plat::Message& msg) {
    switch (msg.kind) {
        case plat::MessageKind::Create:
            return OnViewInit(dialog);
        case plat::MessageKind::Command:
            if (msg.id == kCmdViewSave) OnViewSave(dialog);
            if (msg.id == kCmdViewCancel || msg.id == plat::IdCancel)
                plat::EndDialog(dialog, plat::IdCancel);
            return true;
        case plat::MessageKind::Size:
            LayoutViewWindow(dialog);
            return true;
        case plat::MessageKind::InputPanel:
            dlg::FitAboveInputPanel(dialog);
            return true;
        default:
            return dlg::SharedMessage(msg, ViewBrush);
    }
}

bool OnFactorInit(plat::Window dialog) {
    FactorBrush = dlg::CreateBackgroundBrush();
    if (!dlg::InitSmallDialog(dialog)) return false;
    dlg::SetFieldNumber(dialog, kCtlXfactor, Doc().ViewWindow.Xfactor);
    dlg::SetFieldNumber(dialog, kCtlYfactor, Doc().ViewWindow.Yfactor);
    dlg::LimitNumberFields(dialog, {kCtlXfactor, kCtlYfactor});
    dlg::ShowInputPanelAndButton(true);
    return true;
}

// A factor of 0 or below would turn zooming into a collapse or a mirror.
void OnFactorSave(plat::Window dialog) {
    const double x = dlg::FieldNumber(dialog, kCtlXfactor);
    const double y = dlg::FieldNumber(dialog, kCtlYfactor);
    // !(x > 0) also catches NaN, which leaves infinity to the isfinite tests. A field without a
    // number reads as 0 and is refused here too.
    if (!(x > 0) || !(y > 0) || !std::isfinite(x) || !std::isfinite(y)) {
        plat::MessageBox(dialog, LoadStr(kStrFactorError), LoadStr(kStrError), plat::MbIconStop);
        return;
    }
    // Hidden only once the factors are accepted; after a refusal the panel is still needed for
    // typing.
    dlg::ShowInputPanelAndButton(false);
    Doc().ViewWindow.Xfactor = x;
    Doc().ViewWindow.Yfactor = y;
    plat::EndDialog(dialog, plat::IdOk);
}

bool FactorProc(plat::Window dialog, plat::Message& msg) {
    switch (msg.kind) {
        case plat::MessageKind::Create:
            return OnFactorInit(dialog);
        case plat::MessageKind::Command:
            if (msg.id == kCtlFactorSave) OnFactorSave(dialog);
            // IdCancel is not answered here, and Escape and Close do not end the dialog either, so
            // the panel is hidden on each way out.
            if (msg.id == kCtlFactorCancel) {
                dlg::ShowInputPanelAndButton(false);
                plat::EndDialog(dialog, plat::IdCancel);
            }
            return true;
        case plat::MessageKind::KeyDown:
            return dlg::BeepOnEscape(msg.key);
        case plat::MessageKind::Close:
            return true;
        default:
            return dlg::SharedMessage(msg, FactorBrush);
    }
}

}  // namespace

// The result of DialogBox is dropped; a saved range is found in Doc().ViewWindow.
void ShowViewWindowDialog(plat::Window owner) {
    plat::DialogBox(kDlgViewWindow, owner, ViewWindowProc);
}

void ShowFactorDialog(plat::Window owner) { plat::DialogBox(kDlgFactor, owner, FactorProc); }
