// SPDX-License-Identifier: GPL-3.0-or-later
// The Options dialog: display options and the parameter range.
#include "app/dialogs.h"

#include <algorithm>

#include "app/dialog_common.h"
#include "app/screens.h"
#include "app/store_messages.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"
#include "state/settings.h"

namespace {

// Moves settings between the document and the controls of one modal dialog. OptionsProc receives
// the messages: Create loads the values from Doc() and lays the controls out, Size lays them out
// again, and Save writes them back. Saving applies and stores the options first, and closes the
// dialog only if the parameter range is valid; Cancel just closes it. The brush and the scroll
// offset live at file level because the handlers share them between messages, so they serve one
// open dialog at a time.
plat::Brush OptionsBrush = nullptr;
int OptionsScroll = 0;
// Tied to the positions in LayoutOptions: the check box starts at 250 and is 18 high, so it ends
// at 268.
constexpr int kOptionsHeight = 270;  // down to the smooth-drawing check box

// Ties a check box to its document flag by member pointer, so loading and saving run over the same
// table.
struct OptionCheck {
    int control;
    bool AppStateRec::*option;
};
// An entry here is both loaded and saved; its position is set separately in LayoutOptions.
const OptionCheck kOptionChecks[] = {
    {kCtlAxes, &AppStateRec::showAxes},        {kCtlLabel, &AppStateRec::showNames},
    {kCtlGrid, &AppStateRec::showGrid},        {kCtlCoord, &AppStateRec::showCoordinates},
    {kCtlDiff, &AppStateRec::traceDerivative}, {kCtlColorText, &AppStateRec::coloredTexts},
    {kCtlSmooth, &AppStateRec::smooth},
};

// Also the base of the list index: entry 0 is size 8, so size 12 is entry 4 and size 29 is entry
// 21.
constexpr int kFirstTextSize = 8;
constexpr int kLastTextSize = 29;

// Used both to fill the size list and to recognise the choice on saving, so the two texts cannot
// differ.
std::wstring TextSizeText(int n) {
    return WFormat(LoadStr(kStrTextSizeFormat), n, LoadStr(kStrPt));
}

// Fills list `id` with the strings first..last and selects entry `sel` (-1: none).
void FillList(plat::Window dialog, int id, int first, int last, int sel) {
    plat::Window list = plat::GetDlgItem(dialog, id);
    plat::ListReset(list);
    // Relies on the string ids from first to last being consecutive and in display order.
    for (int s = first; s <= last; ++s) plat::ListAddString(list, LoadStr(s));
    plat::ListSetCurSel(list, sel);
}

// Turns 1.0 to 4.0 into entries 0 to 3. The exact comparison works because small whole numbers are
// exact in a double; 2.5 gives -1, which selects nothing.
int AngleIndex(double maxAngle) {
    for (int i = 0; i < 4; ++i)
        if (maxAngle == i + 1.0) return i;
    return -1;
}

void FillOptionLists(plat::Window dialog) {
    const uint32_t w = Doc().lineWidth;
    // A width other than 1 or 2 leaves the list without a selection instead of showing a wrong
    // one.
    FillList(dialog, kCtlLineWidth, kStrLineWidth1, kStrLineWidth2,
             w == 1 || w == 2 ? int(w) - 1 : -1);
    FillList(dialog, kCtlMaxAngle, kStrAngle2Pi, kStrAngle8Pi, AngleIndex(Doc().polarTurns));
    const uint32_t it = Doc().interpolation;
    FillList(dialog, kCtlInterpolation, kStrLinear, kStrQuadratic, it <= 1 ? int(it) : -1);
    plat::Window sizes = plat::GetDlgItem(dialog, kCtlTextSize);
    plat::ListReset(sizes);
    for (int n = kFirstTextSize; n <= kLastTextSize; ++n)
        plat::ListAddString(sizes, TextSizeText(n));
    const uint32_t ts = Doc().textSize;
    plat::ListSetCurSel(
        sizes, ts >= kFirstTextSize && ts <= kLastTextSize ? int(ts) - kFirstTextSize : -1);
}

// Check boxes across the whole width, lists and fields against the right edge.
void LayoutOptions(plat::Window dialog) {
    const int w =
        plat::GetClientRect(dialog).Width() - dlg::FitScroll(dialog, kOptionsHeight, OptionsScroll);
    // Scrolling moves every control up: with an offset of 20, the row at 24 lands at 4.
    const int top = -OptionsScroll;
    const int listW = 76;
    // A width of 240 puts the fields at 160 and leaves 152 for the labels. The minimum of 84 keeps
    // labels at least 76 wide in a narrow window, where the fields then run past the right edge.
    const int listX = std::max(w - listW - 4, 84);
    const int labelW = listX - 8;
    struct Row {
        int label, field, y;
    };
    const Row rows[] = {
        {kCtlLineWidthLabel, kCtlLineWidth, 2}, {kCtlMaxAngleLabel, kCtlMaxAngle, 24},
        {kCtlTextSizeLabel, kCtlTextSize, 46},  {kCtlMinParamLabel, kCtlMinParam, 68},
        {kCtlMaxParamLabel, kCtlMaxParam, 90},  {kCtlInterpolationLabel, kCtlInterpolation, 272}};
    for (const Row& r : rows) {
        plat::MoveWindow(plat::GetDlgItem(dialog, r.label), 4, top + r.y + 2, labelW, 16);
        plat::MoveWindow(plat::GetDlgItem(dialog, r.field), listX, top + r.y, listW,
                         dlg::kFieldHeight);
    }
    plat::MoveWindow(plat::GetDlgItem(dialog, kCtlColorText), 4, top + 114, w - 8, 18);
    plat::MoveWindow(plat::GetDlgItem(dialog, kCtlSmooth), 4, top + 250, w - 8, 18);
    // The frame spans 136 to 246 and encloses the five boxes below, the last of which ends at 152
    // + 72 + 18 = 242.
    plat::MoveWindow(plat::GetDlgItem(dialog, kCtlShowGroup), 2, top + 136, w - 4, 110);
    // The order here is the order on screen, from top to bottom.
    const int shown[] = {kCtlLabel, kCtlCoord, kCtlGrid, kCtlDiff, kCtlAxes};
    for (int i = 0; i < 5; ++i)
        plat::MoveWindow(plat::GetDlgItem(dialog, shown[i]), 10, top + 152 + 18 * i, w - 20, 18);
}

bool OnOptionsInit(plat::Window dialog) {
    OptionsBrush = dlg::CreateBackgroundBrush();
    // The offset outlives the dialog, so without this a reopened dialog would start where the last
    // one was scrolled to.
    OptionsScroll = 0;
    if (!dlg::InitFullScreenDialog(dialog, kMenuOptions, LoadStr(kStrOptionsTitle))) return false;
    for (const OptionCheck& c : kOptionChecks)
        plat::SetChecked(plat::GetDlgItem(dialog, c.control), Doc().*c.option);
    FillOptionLists(dialog);
    dlg::SetFieldNumber(dialog, kCtlMinParam, Doc().parameterMin);
    dlg::SetFieldNumber(dialog, kCtlMaxParam, Doc().parameterMax);
    dlg::LimitNumberFields(dialog, {kCtlMinParam, kCtlMaxParam});
    LayoutOptions(dialog);
    plat::SetFocus(plat::GetDlgItem(dialog, kCtlLineWidth));
    return true;
}

// Gives an empty string when nothing is selected. Callers compare the text with the entries they
// offered and leave the setting alone when none matches.
std::wstring SelectedText(plat::Window dialog, int id) {
    plat::Window list = plat::GetDlgItem(dialog, id);
    const int sel = plat::ListGetCurSel(list);
    return sel < 0 ? std::wstring() : plat::ListGetText(list, sel);
}

// Writes straight into Doc(), with no copy to roll back: options set here stay set even if the
// range check at the end keeps the dialog open and the user then cancels.
void OnOptionsSave(plat::Window dialog) {
    for (const OptionCheck& c : kOptionChecks)
        Doc().*c.option = plat::IsChecked(plat::GetDlgItem(dialog, c.control));
    // Choices are recognised by their text, not their index, so the entries of a list must differ
    // from one another.
    const std::wstring width = SelectedText(dialog, kCtlLineWidth);
    if (width == LoadStr(kStrLineWidth1)) Doc().lineWidth = 1;
    if (width == LoadStr(kStrLineWidth2)) Doc().lineWidth = 2;
    const std::wstring interpolation = SelectedText(dialog, kCtlInterpolation);
    if (interpolation == LoadStr(kStrLinear)) Doc().interpolation = 0;
    if (interpolation == LoadStr(kStrQuadratic)) Doc().interpolation = 1;
    const std::wstring size = SelectedText(dialog, kCtlTextSize);
    for (int n = kFirstTextSize; n <= kLastTextSize; ++n)
        if (size == TextSizeText(n)) {
            Doc().textSize = n;
            break;
        }
    const std::wstring angle = SelectedText(dialog, kCtlMaxAngle);
    // Needs the four angle strings to have consecutive ids: the entry at kStrAngle2Pi + 2 sets 3.0
    // turns, the reverse of AngleIndex.
    for (int i = 0; i < 4; ++i)
        if (angle == LoadStr(kStrAngle2Pi + i)) Doc().polarTurns = i + 1.0;
    // The options apply all the same.
    if (!SaveOptionValues(Doc())) ReportSaveFailure(dialog, plat::MbIconStop);
    const double a = dlg::FieldNumber(dialog, kCtlMinParam);
    const double b = dlg::FieldNumber(dialog, kCtlMaxParam);
    // Equal limits are refused too, and the negated form also catches a NaN, which a >= b would
    // let through. Neither limit is stored until both have passed.
    if (!(a < b)) {
        plat::MessageBox(dialog, LoadStr(kStrMaxParamError), LoadStr(kStrError), plat::MbIconStop);
        return;
    }
    Doc().parameterMin = a;
    Doc().parameterMax = b;
    plat::EndDialog(dialog, plat::IdOk);
}

bool OptionsProc(plat::Window dialog, plat::Message& msg) {
    switch (msg.kind) {
        case plat::MessageKind::Create:
            return OnOptionsInit(dialog);
        case plat::MessageKind::Command:
            // The dialog may still be open after this, when the range was refused.
            if (msg.id == kCmdOptionsSave) OnOptionsSave(dialog);
            if (msg.id == kCmdOptionsCancel || msg.id == plat::IdCancel)
                plat::EndDialog(dialog, plat::IdCancel);
            return true;
        case plat::MessageKind::Size:
            LayoutOptions(dialog);
            return true;
        case plat::MessageKind::InputPanel:
            dlg::FitAboveInputPanel(dialog);
            return true;
        default:
            return dlg::SharedMessage(msg, OptionsBrush);
    }
}

}  // namespace

// The dialog's result is not needed, as a save has already changed Doc().
void ShowOptionsDialog(plat::Window owner) { plat::DialogBox(kDlgOptions, owner, OptionsProc); }
