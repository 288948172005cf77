// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/function_list.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "app/controllers.h"
#include "app/device.h"
#include "app/dialogs.h"
#include "app/entry.h"
#include "app/file_checks.h"
#include "app/graph_play.h"
#include "app/graph_window.h"
#include "app/screens.h"
#include "app/store_messages.h"
#include "control/commands.h"
#include "control/row_links.h"
#include "expr/compiler.h"
#include "expr/row_calls.h"
#include "model/parameters.h"
#include "model/parse.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedlg.h"
#include "platform/lock.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "platform/window.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"
#include "state/document_state.h"
#include "state/settings.h"

// Runs the main dialog: the rows of functions, their menus, the layout around the input panel, and
// the start of a drawing. FunctionListProc hands each kind of message to a handler, and the row
// commands change AppState.Slots at once. Typed text stays in the edit fields until "Draw" or the
// exit reads it; "Draw" also normalises, checks and compiles it, stores it and then opens the
// graph window. The layout variables are shared by the panel, scroll and rotation handlers, which
// must change them before they call LayoutRowsForWidth.
bool MenuJustOpened = false;

Rejection LastDrawRejections[SLOT_COUNT];

namespace {

control::FunctionListController& List() { return HandheldControllers().list; }

plat::Brush SelectedBrush = nullptr;    // menu-text colour: a selected row
plat::Brush UnselectedBrush = nullptr;  // scroll-bar colour: other rows and the background
plat::Color SelectedColor = 0;
plat::Color UnselectedColor = 0;

// Layout of the rows; the input panel may cover the lower ones.
int DialogW = 0, DialogH = 0, RowH = 0;
// True while the rows are laid out beside a scroll bar for the input panel. ScrollRow counts only
// while this is set, so code that clears it may leave ScrollRow as it is.
bool SipLayout = false;
// Whole rows that fit in the height left by the panel, from 0 to 9.
int VisibleRows = 9;
// Index of the row at the top of the visible part; callers of ScrollRows keep it between 0 and 9 -
// VisibleRows.
int ScrollRow = 0;
// Scroll bar units for one row, at least 1 because OnVScroll divides by it.
int ThumbStep = 1;

// Rows for a dialog W wide: label column of two ninths, field W - W/5 - 5 wide
// where that fits (up to 240 pixels); wider dialogs end the field at the right
// edge, or at the scroll bar while the input panel is up. Rows scrolled by
// `scrolled` rows keep that offset.
void LayoutRowsForWidth(int w, int scrolled = 0) {
    const int bar = SipLayout ? plat::GetSystemMetric(plat::SysMetric::VScrollWidth) : 0;
    const int fieldX = 2 * w / 9;
    const int fieldW = std::max(std::min(w - w / 5 - 5, w - bar - fieldX), 1);
    const int labelW = std::max(fieldX - 5, 1);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        int y = 3 + (i - scrolled) * (RowH - 1);
        plat::MoveWindow(Screens().RowLabels[i], 5, y, labelW, RowH - 3);
        plat::MoveWindow(Screens().RowEdits[i], fieldX, y, fieldW, RowH - 3);
    }
}

void MeasureDialog(plat::Window dialog) {
    plat::Rect r = plat::GetClientRect(dialog);
    DialogW = r.Width();
    DialogH = r.Height();
    // The minimum of 4 keeps the control height RowH - 3 positive and RowH usable as a divisor in
    // OnInputPanel.
    RowH = std::max(DialogH / 9, 4);
}

void CreateRows(plat::Window dialog) {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        Screens().RowLabels[i] = plat::CreateControl(dialog, ControlKind::Static,
                                                     kCtlRowLabelBase + i, L" Y(x)=", 0, 0, 1, 1);
        Screens().RowEdits[i] =
            plat::CreateControl(dialog, ControlKind::Edit, kCtlRowEditBase + i, L"", 0, 0, 1, 1,
                                StyleRightAlign | StyleAutoHScroll | StyleTabStop);
        // A row takes what the store keeps of it.
        plat::SetEditLimit(Screens().RowEdits[i], static_cast<int>(kEquationChars));
    }
    LayoutRowsForWidth(DialogW);
}

int RowOfControl(plat::Window control) {
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (control != nullptr &&
            (control == Screens().RowEdits[i] || control == Screens().RowLabels[i]))
            return i;
    return -1;
}

void RepaintRow(int row) {
    plat::InvalidateRect(Screens().RowEdits[row], true);
    plat::InvalidateRect(Screens().RowLabels[row], true);
}

// A modal dialog over the list; the field that had the focus has it again afterwards.
void KeepingFocus(const std::function<void()>& show) {
    plat::Window focus = plat::GetFocus();
    show();
    // The window may have been destroyed while the dialog was open, so its handle is tested before
    // it gets the focus.
    if (focus != nullptr && plat::IsWindow(focus)) plat::SetFocus(focus);
}

// --- the open-file dialog of "File" ---
void ChooseDataFile(int row) {
    plat::FileDialog dlg;
    dlg.owner = Screens().MainDialog;
    dlg.title = LoadStr(kStrOpenFileTitle);
    dlg.filters = {{LoadStr(kStrFilterAll), LoadStr(kStrPatternAll)},
                   {LoadStr(kStrFilterTxt), LoadStr(kStrPatternTxt)},
                   {LoadStr(kStrFilterKv), LoadStr(kStrPatternKv)}};
    // The path is the row's text, which the store keeps up to kEquationChars.
    dlg.maxLength = kEquationChars + 1;
    bool chosen = false;
    KeepingFocus([&] { chosen = plat::GetOpenFileName(dlg); });
    if (chosen) plat::SetWindowText(Screens().RowEdits[row], dlg.fileName);
    if (dlg.tooLong)
        plat::MessageBox(Screens().MainDialog,
                         WFormat(LoadStr(kStrPathTooLong), static_cast<int>(kEquationChars)),
                         LoadStr(kStrError), plat::MbIconStop);
}

void DrawSequence(plat::Window dialog);
void ExitProgram(plat::Window dialog);

// The function list as its commands see it; `dialog` is the list's dialog.
class ListScreen final : public control::FunctionListScreen {
public:
    explicit ListScreen(plat::Window dialog) : dialog_(dialog) {}
    void RunDialog(Dialog d) override {
        plat::Window dialog = dialog_;
        if (d == Dialog::Options) KeepingFocus([dialog] { ShowOptionsDialog(dialog); });
        if (d == Dialog::Help) KeepingFocus([dialog] { ShowHelp(dialog); });
        if (d == Dialog::About) KeepingFocus([dialog] { ShowAbout(dialog); });
        if (d == Dialog::Parameters) {
            std::wstring play;
            KeepingFocus([dialog, &play] { play = ShowParametersDialog(dialog); });
            // Play: the graph window opens with the chosen one playing.
            if (!play.empty()) {
                PlayParameterInGraph(play);
                DrawSequence(dialog);
                ForgetUnstartedPlay();  // no graph window: nothing plays
            }
        }
    }
    void EditApproxOptions(int row, int templateId) override {
        Screens().EditSlot = static_cast<uint32_t>(row);
        if (templateId != 0)
            KeepingFocus(
                [templateId] { ShowApproxOptionsDialog(templateId, Screens().MainDialog); });
    }
    void RepaintRow(int row) override { ::RepaintRow(row); }
    void ShowFitReport(int row) override {
        plat::Window dialog = dialog_;
        const FunctionSlot* slot = row >= 0 && row < SLOT_COUNT ? &Doc().Slots[row] : nullptr;
        const std::wstring path =
            slot != nullptr ? plat::GetWindowText(Screens().RowEdits[row]) : std::wstring();
        KeepingFocus([dialog, slot, path] { ShowFitReportDialog(dialog, slot, path); });
    }
    void ShowRowKind(int row) override {
        plat::SetWindowText(Screens().RowLabels[row], TypePrefix(Doc().Slots[row].type));
    }
    void ChooseDataFile(int row) override { ::ChooseDataFile(row); }
    void ClearFocusedField() override {
        plat::Window focus = plat::GetFocus();
        if (focus != nullptr) plat::SetWindowText(focus, L"");
    }
    void Draw() override { DrawSequence(dialog_); }
    void Exit() override { ExitProgram(dialog_); }
    bool RowHasText(int row) const override {
        return !plat::GetWindowText(Screens().RowEdits[row]).empty();
    }
    bool PicksFiles() const override { return IsPocketPC(); }

private:
    plat::Window dialog_;
};

bool ListEnabled(int id, const control::ListCommandContext& context) {
    const control::ListCommand* command = control::FindListCommand(id);
    return command != nullptr && command->enabled(context);
}

// --- the "Menu" popup, updated for the focused row as it opens ---
void CheckOnly(plat::Menu menu, int first, int last, int chosen) {
    for (int id = first; id <= last; ++id) plat::CheckMenuItem(menu, id, id == chosen);
}

void CheckType(plat::Menu menu, int32_t type) {
    int chosen = kCmdImplicit;
    if (type >= Polar && type <= Parametric) chosen = kCmdTypeBase + type;
    if (type == File) chosen = kCmdFile;
    for (int id : {kCmdPolar, kCmdCartesian, kCmdParametric, kCmdFile, kCmdImplicit})
        plat::CheckMenuItem(menu, id, id == chosen);
}

void UpdateApproxSubmenu(plat::Menu menu, const FunctionSlot& slot, bool topLevel) {
    const std::wstring& approxText = LoadStr(kStrApproxType);
    // Removes the submenu that an earlier opening inserted; otherwise a File row would gain
    // another at each opening and other kinds would keep it. The text is compared because a
    // different item may stand at that position.
    if (plat::GetMenuItemCount(menu) > kApproxMenuPosition &&
        plat::GetMenuItemText(menu, kApproxMenuPosition) == approxText)
        plat::DeleteMenuItemAt(menu, kApproxMenuPosition);
    // The submenu belongs to File rows and to the popup that begins with kCmdSelect, so nested
    // popups passing through here are left alone.
    if (slot.type != File || !topLevel || plat::GetMenuItemId(menu, 0) != kCmdSelect) return;
    plat::Menu resource = plat::LoadMenu(kMenuApprox);
    if (resource == nullptr) return;
    plat::Menu methods = plat::GetSubMenu(resource, 0);
    if (methods != nullptr) plat::InsertSubMenu(menu, kApproxMenuPosition, methods, approxText);
    plat::DestroyMenu(resource);
}

void UpdateMenuPopup(plat::Menu menu, bool topLevel) {
    MenuJustOpened = true;
    int row = FocusedRow();
    ListScreen screen(Screens().MainDialog);
    const control::ListCommandContext context{List(), screen, row};
    if (row >= 0) {
        const FunctionSlot& slot = Doc().Slots[row];
        CheckOnly(menu, kCmdRed, kCmdGrey, kCmdColourBase + static_cast<int>(slot.color));
        CheckOnly(menu, kCmdLeastSquares, kCmdLagrange,
                  kCmdApproxBase + static_cast<int>(slot.approx));
        CheckType(menu, slot.type);
        plat::EnableMenuItem(menu, kCmdDelete, ListEnabled(kCmdDelete, context));
        plat::SetMenuItemText(menu, kCmdSelect, LoadStr(slot.selected ? kStrUnselect : kStrSelect));
        UpdateApproxSubmenu(menu, slot, topLevel);
    }
    if (!ListEnabled(kCmdFile, context)) plat::EnableMenuItem(menu, kCmdFile, false);
    plat::EnableMenuItem(menu, kCmdUnselectAll, ListEnabled(kCmdUnselectAll, context));
}

// --- the row type menu of a label tap ---
void ShowRowTypeMenu(int row, plat::Window label, int x, int y) {
    plat::Menu resource = plat::LoadMenu(kMenuRowType);
    if (resource == nullptr) return;
    plat::Menu menu = plat::GetSubMenu(resource, 0);
    ListScreen screen(Screens().MainDialog);
    control::ListCommandContext context{List(), screen, row};
    if (menu != nullptr) {
        CheckType(menu, Doc().Slots[row].type);
        if (!ListEnabled(kCmdFile, context)) plat::EnableMenuItem(menu, kCmdFile, false);
        plat::Point p = plat::ScreenToClient(Screens().MainDialog,
                                             plat::ClientToScreen(label, plat::Point{x, y}));
        int id = plat::TrackPopupMenu(menu, p.x, p.y, plat::AlignCenter | plat::AlignBottom,
                                      Screens().MainDialog);
        // Only the row's own commands act on the tapped row.
        const control::ListCommand* command = control::FindListCommand(id);
        if (command != nullptr && command->onRow) control::RunListCommand(id, context);
    }
    plat::DestroyMenu(resource);
}

bool LabelProc(plat::Window label, plat::Message& msg) {
    if (msg.kind != plat::MessageKind::StylusDown) return false;
    int row = RowOfControl(label);
    if (row >= 0) ShowRowTypeMenu(row, label, msg.x, msg.y);
    return false;  // the label handles the tap as usual afterwards
}

// --- "Draw" ---
// A parameter added from the offer after a rejection: "Draw" starts again.
bool DrawAgain = false;

// After the rejection, an unknown name that could be a parameter is offered as
// one (No by default); Yes adds it. False when it was not added.
bool OfferParameter(const std::wstring& name) {
    if (name.empty()) return false;
    const int answer = plat::MessageBox(nullptr, WFormat(LoadStr(kStrAddParameter), name),
                                        LoadStr(kStrParametersTitle),
                                        plat::MbYesNo | plat::MbIconQuestion | plat::MbDefButton2);
    if (answer != plat::IdYes) return false;
    const ParameterProblem problem = HandheldControllers().parameters.Add(name);
    if (problem == ParameterProblem::None) return true;
    plat::MessageBox(nullptr, ParameterMessage(problem, name), LoadStr(kStrError),
                     plat::MbIconStop);
    return false;
}

// The message names where the text went wrong; once it is closed the offending
// token is selected in the row's field, ready to be typed over.
void ShowRejection(int row, const Rejection& rejection) {
    LastDrawRejections[row] = rejection;
    std::wstring text = WFormat(LoadStr(kStrErrorInFunction), row + 1, Doc().Slots[row].text,
                                RejectionWords(rejection));
    if (rejection.position >= 0)
        text += L"\n" + WFormat(LoadStr(kStrAtCharacter), rejection.position + 1);
    plat::MessageBox(nullptr, text, LoadStr(kStrError), plat::MbIconStop);
    if (OfferParameter(rejection.name)) {
        DrawAgain = true;
        return;
    }
    if (rejection.position < 0) return;
    plat::Window field = Screens().RowEdits[row];
    plat::SetFocus(field);
    plat::SetEditSelection(field, rejection.position, rejection.position + rejection.length);
}

// Keeps an accepted half's compiled form in `tree`; false after showing the rejection.
bool CompileHalf(int row, ParsedText& parsed, const Rejection& rejection, CompiledExpr*& tree) {
    if (!parsed.accepted()) {
        ShowRejection(row, rejection);
        return false;
    }
    ReleaseExpression(tree);
    tree = parsed.compiled.release();
    return true;
}

// Steps 2.1 to 2.5 of "Draw" for one row; false when the drawing ends. `stored`
// tells whether the row's text reached the store.
bool PrepareRow(int i, bool& stored) {
    stored = false;
    FunctionSlot& slot = Doc().Slots[i];
    std::wstring typed = plat::GetWindowText(Screens().RowEdits[i]);
    if (!EquationFitsStore(typed)) {
        plat::MessageBox(nullptr, WFormat(LoadStr(kStrRowTooLong), i + 1), LoadStr(kStrError),
                         plat::MbIconStop);
        return false;
    }
    slot.text = typed;
    slot.expr = typed;
    if (slot.selected && slot.type == Parametric) {
        ParsedParametric parsed = ParseParametric(typed);
        if (parsed.semicolon == std::wstring::npos) {
            plat::MessageBox(nullptr, LoadStr(kStrParametricOne), LoadStr(kStrError),
                             plat::MbIconStop);
            return false;
        }
        slot.expr2Text = typed;
        slot.expr = typed.substr(0, parsed.semicolon);
        slot.expr2 = parsed.y.normalized;
        if (!CompileHalf(i, parsed.y, parsed.rejection, slot.tree2)) return false;
        slot.expr = parsed.x.normalized;
        if (!CompileHalf(i, parsed.x, parsed.rejection, slot.tree)) return false;
    } else if (slot.selected && slot.type < File) {
        const CheckingRow checking(i + 1);
        ParsedText parsed = Parse(typed, slot.type == Polar ? RowKind::Polar : RowKind::Cartesian);
        slot.expr = parsed.normalized;
        if (!CompileHalf(i, parsed, parsed.rejection, slot.tree)) return false;
    }
    if (slot.selected && slot.type == Implicit) {
        ParsedText parsed = Parse(typed, RowKind::Implicit);
        slot.expr = parsed.normalized;
        if (!CompileHalf(i, parsed, parsed.rejection, slot.tree)) return false;
    }
    if (slot.type == File) {
        size_t slash = slot.expr.rfind(L'\\');
        if (slash == std::wstring::npos) slash = slot.expr.rfind(L'/');
        if (slash != std::wstring::npos) slot.text = slot.expr.substr(slash + 1);
    }
    stored = SaveEquation(Doc(), i);
    return true;
}

void DrawSequence(plat::Window dialog) {
    plat::ShowInputPanel(false);
    for (Rejection& r : LastDrawRejections) r = Rejection{};
    bool stored = true;
    StoreTransaction store;  // the rows and their settings replace the store once
    // Every row's text is known to the row calls before any is checked, so a row may
    // call a later one.
    std::array<std::wstring, SLOT_COUNT> typed;
    for (int i = 0; i < SLOT_COUNT; ++i) typed[i] = plat::GetWindowText(Screens().RowEdits[i]);
    control::UseRowsOf(Doc(), typed);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        bool rowStored = false;
        if (!PrepareRow(i, rowStored)) {
            // Each new parameter is one more of a bounded list, so this ends.
            if (std::exchange(DrawAgain, false)) {
                store.End();
                return DrawSequence(dialog);
            }
            return;
        }
        stored = stored && rowStored;
    }
    stored = SaveSlotSettings(Doc()) && stored;
    stored = store.End() && stored;
    // The rows are read and compiled all the same: say that they were not kept,
    // then draw them.
    if (!stored) ReportSaveFailure(dialog, plat::MbIconStop);
    if (!AnySelected(Doc())) {
        plat::MessageBox(dialog, LoadStr(kStrNoneSelected), LoadStr(kStrWarning),
                         plat::MbIconExclamation);
        return;
    }
    // The picture's width for the cost of a File row: the graph window's, or before
    // it first opens the screen's.
    const int columns = Graph().clientWidth > 0
                            ? Graph().clientWidth
                            : plat::GetSystemMetric(plat::SysMetric::ScreenWidth);
    if (!ReadAndTellDataFiles(dialog) || !DrawCheckFileFunctions(columns)) return;
    CreateGraphWindow(Screens().hInstance, Screens().ShowCommand);
}

void ExitProgram(plat::Window dialog) {
    // The program ends all the same; the user learns that the settings are not kept.
    if (!SaveAtExit()) ReportSaveFailure(dialog, plat::MbIconStop);
    ReleaseRowBrushes();
    plat::CloseInstanceLock(Screens().InstanceMutex);
    Screens().InstanceMutex = nullptr;
    plat::EndDialog(dialog, 0);
    plat::PostQuitMessage(0);
}

bool OnCommand(plat::Window dialog, int id) {
    ListScreen screen(dialog);
    control::ListCommandContext context{List(), screen, FocusedRow()};
    return control::RunListCommand(id, context);
}

// --- colours of the rows ---
bool OnColorRequest(plat::Message& msg) {
    int row = RowOfControl(msg.control);
    if (msg.control == nullptr) {
        msg.bkColor = UnselectedColor;
        msg.brush = UnselectedBrush;
        return true;
    }
    if (row < 0) return false;
    const FunctionSlot& slot = Doc().Slots[row];
    if (msg.control == Screens().RowEdits[row]) {
        plat::InvalidateRect(Screens().RowLabels[row], false);
        if (Doc().coloredTexts) msg.textColor = SlotColor(slot);
    }
    msg.bkColor = slot.selected ? SelectedColor : UnselectedColor;
    msg.brush = slot.selected ? SelectedBrush : UnselectedBrush;
    return true;
}

// --- the input panel and rotation ---
void ScrollRows(plat::Window dialog, int rows) {
    // A positive count moves the children up and brings lower rows into view. No limit is applied
    // here; the callers work out how far the rows may go.
    plat::ScrollChildren(dialog, 0, -rows * RowH);
    ScrollRow += rows;
}

void ScrollFocusedRowIntoView(plat::Window dialog) {
    const int row = FocusedRow();
    if (row < 0 || VisibleRows <= 0) return;
    int target = ScrollRow;
    if (row < target) target = row;
    // With 5 visible rows and the list at row 0, a focus on row 7 gives 7 - 5 + 1 = 3, so rows 3
    // to 7 show. A row already in view leaves the target unchanged.
    if (row >= target + VisibleRows) target = row - VisibleRows + 1;
    target = std::clamp(target, 0, std::max(9 - VisibleRows, 0));
    if (target == ScrollRow) return;
    ScrollRows(dialog, target - ScrollRow);
    plat::SetScrollPos(dialog, plat::GetScrollInfo(dialog).min + ScrollRow * ThumbStep);
}

void OnInputPanel(plat::Window dialog) {
    plat::InputPanelInfo info;
    if (!plat::GetInputPanelInfo(info)) return;
    const plat::Rect& v = info.visibleDesktop;
    // Without the panel the visible desktop is what a full-screen dialog fills here.
    if (info.visible)
        plat::MoveWindow(dialog, v.left, v.top, v.Width(), v.Height());
    else
        plat::FitDialogToScreen(dialog);
    if (info.visible) {
        int visibleH = v.Height();
        int arrow = plat::GetSystemMetric(plat::SysMetric::VScrollArrowHeight);
        // Whole rows only: a height of 180 with RowH = 29 gives 6.
        VisibleRows = std::clamp(visibleH / RowH, 0, 9);
        plat::ScrollInfo si;
        si.min = v.top;
        si.max = v.bottom;
        // The thumb's share of the track between the arrows. With visibleH = 180, RowH = 29,
        // DialogH = 268 and arrows of 13, it is 180 / (6 + 268) * 154, cut to 101. The cast to
        // double keeps the quotient from becoming 0.
        si.page = static_cast<int>(static_cast<double>(visibleH) / ((visibleH % RowH) + DialogH) *
                                   (visibleH - 2 * arrow));
        si.pos = 0;
        plat::SetScrollInfo(dialog, si);
        // The track is divided among the rows that do not fit: 154 / (9 - 6) = 51 units a row. The
        // test for 9 avoids a division by zero.
        ThumbStep = VisibleRows < 9 ? std::max((visibleH - 2 * arrow) / (9 - VisibleRows), 1) : 1;
        // LayoutRowsForWidth places the rows unscrolled by default, so ScrollRow returns to 0 with
        // them; SipLayout must be set before that call for the scroll bar's width to be left free.
        ScrollRow = 0;
        SipLayout = true;
        // The fields end at the scroll bar; the focused row comes into view.
        DialogW = plat::GetClientRect(dialog).Width();
        LayoutRowsForWidth(DialogW);
        ScrollFocusedRowIntoView(dialog);
    } else {
        // Cleared before the layout so that the fields take back the width of the scroll bar.
        SipLayout = false;
        DialogW = plat::GetClientRect(dialog).Width();
        LayoutRowsForWidth(DialogW);
        plat::SetScrollInfo(dialog, plat::ScrollInfo{});
    }
}

void OnVScroll(plat::Window dialog, const plat::Message& msg) {
    if (!SipLayout) return;
    // The highest row that may stand at the top; with 6 visible rows it is 3.
    const int lastRow = 9 - VisibleRows;
    if (msg.code == plat::ScrollLineUp || msg.code == plat::ScrollLineDown) {
        if (msg.code == plat::ScrollLineUp && ScrollRow > 0) ScrollRows(dialog, -1);
        if (msg.code == plat::ScrollLineDown && ScrollRow < lastRow) ScrollRows(dialog, 1);
        plat::SetScrollPos(dialog, plat::GetScrollInfo(dialog).min + ScrollRow * ThumbStep);
        return;
    }
    if (msg.code == plat::ScrollThumbTrack || msg.code == plat::ScrollThumbPosition) {
        plat::ScrollInfo si = plat::GetScrollInfo(dialog);
        int p = msg.x - si.min;
        int target = std::clamp(p / std::max(ThumbStep, 1), 0, std::max(lastRow, 0));
        // One message moves the list by a single row towards the thumb: with ThumbStep = 51, p =
        // 110 asks for row 2, and a list at row 0 goes to 1. The thumb itself stays where it was
        // dragged.
        if (target > ScrollRow) ScrollRows(dialog, 1);
        if (target < ScrollRow) ScrollRows(dialog, -1);
        plat::SetScrollPos(dialog, si.min + p);
    }
}

// Another window comes in front. A dialog opened from the list keeps the layout
// and the scroll range, so that the rows are as they were when it closes.
void OnDeactivate(plat::Window dialog, plat::Window other) {
    if (!SipLayout) return;
    // A window whose top level has this dialog as parent was opened from the list, so the panel
    // layout stays.
    if (other != nullptr && plat::GetParent(plat::GetTopLevel(other)) == dialog) return;
    plat::InputPanelInfo info;
    plat::GetInputPanelInfo(info);
    plat::MoveWindow(dialog, info.visibleDesktop.left, info.visibleDesktop.top, DialogW, DialogH);
    ScrollRow = 0;
    // Cleared before the rows are laid out again, so that no room is reserved for a scroll bar.
    SipLayout = false;
    LayoutRowsForWidth(plat::GetClientRect(dialog).Width());
    plat::SetScrollInfo(dialog, plat::ScrollInfo{});
}

void OnScreenChange(plat::Window dialog) {
    plat::Rect r = plat::GetClientRect(dialog);
    DialogW = r.Width();
    DialogH = r.Height();
    RowH = std::max(DialogH / 9, 4);
    // A rotation while the panel is up keeps the scrolled rows in place; otherwise the list starts
    // at row 0.
    LayoutRowsForWidth(DialogW, SipLayout ? ScrollRow : 0);
}

// --- hardware keys reported by the soft-key bar ---
void OnHardwareKey(plat::Window dialog, int key) {
    if (key == plat::KeyBack) {
        plat::Window focus = plat::GetFocus();
        if (focus != nullptr) plat::SendChar(focus, L'\b');
    } else if (key == plat::KeyTalk) {
        ShowFunctionMenu(dialog);
        // The focus is read after the menu has closed, so the key goes to the window that has it
        // then.
        plat::Window focus = plat::GetFocus();
        if (focus != nullptr) {
            plat::Message up;
            up.kind = plat::MessageKind::KeyUp;
            up.key = plat::KeyShift;
            plat::SendMessage(focus, up);
        }
    }
}

bool OnInit(plat::Window dialog) {
    SelectedColor = plat::GetSysColor(plat::SysColor::MenuText);
    UnselectedColor = plat::GetSysColor(plat::SysColor::ScrollBar);
    SelectedBrush = plat::CreateSolidBrush(SelectedColor);
    UnselectedBrush = plat::CreateSolidBrush(UnselectedColor);
    Screens().MainDialog = dialog;
    for (FunctionSlot& slot : Doc().Slots) slot.selected = 0;
    if (plat::CreateSoftKeyBar(dialog, kMenuFunctionList) == nullptr) {
        plat::EndDialog(dialog, -1);
        return false;
    }
    plat::SetWindowText(dialog, LoadStr(kStrTitle));
    MeasureDialog(dialog);
    CreateRows(dialog);
    LoadSettings(dialog);
    plat::SetFocus(Screens().RowEdits[0]);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        AttachEntryBehaviour(Screens().RowEdits[i]);
        plat::SetControlHandler(Screens().RowLabels[i], LabelProc);
    }
    plat::SetScrollInfo(dialog, plat::ScrollInfo{});
    return true;
}

}  // namespace

void ReleaseRowBrushes() {
    plat::DeleteBrush(SelectedBrush);
    plat::DeleteBrush(UnselectedBrush);
    // Cleared so that no deleted brush stays behind in the variables that OnColorRequest hands
    // out.
    SelectedBrush = UnselectedBrush = nullptr;
}

bool SaveAtExit() {
    Document doc = StateDocument(Doc());
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (Screens().RowEdits[i] == nullptr) continue;
        const std::wstring typed = plat::GetWindowText(Screens().RowEdits[i]);
        doc.rows[i].text = typed;                 // one too long is not stored
        if (!EquationFitsStore(typed)) continue;  // and the stored text stays
        FunctionSlot& slot = Doc().Slots[i];
        slot.text = slot.expr = typed;  // a File row's field holds the full path
    }
    return SaveDocumentAtExit(doc);
}

int FocusedRow() { return List().RowOfField(plat::GetFocus(), Screens().RowEdits); }

void ToggleRowSelection() {
    const int row = FocusedRow();
    if (List().ToggleSelection(row)) RepaintRow(row);
}

bool FunctionListProc(plat::Window dialog, plat::Message& msg) {
    switch (msg.kind) {
        case plat::MessageKind::Create:
            return OnInit(dialog);
        case plat::MessageKind::Command:
            return OnCommand(dialog, msg.id);
        case plat::MessageKind::PopupOpening:
            UpdateMenuPopup(msg.menu, msg.code == 1);
            return true;
        case plat::MessageKind::ColorRequest:
            return OnColorRequest(msg);
        case plat::MessageKind::KeyUp:
            OnHardwareKey(dialog, msg.key);
            return true;
        case plat::MessageKind::InputPanel:
            OnInputPanel(dialog);
            return true;
        case plat::MessageKind::VScroll:
            OnVScroll(dialog, msg);
            return true;
        case plat::MessageKind::Activate:
            if (msg.code == 0) OnDeactivate(dialog, msg.other);
            return false;
        // Only a rotation or resolution change lays the rows out anew: the input
        // panel's moves of the dialog keep the rows where they are.
        case plat::MessageKind::SettingChange:
            OnScreenChange(dialog);
            return true;
        case plat::MessageKind::Notify:
            if (msg.code == plat::NotifyMaxText && RowOfControl(msg.control) >= 0) {
                plat::MessageBox(dialog,
                                 WFormat(LoadStr(kStrRowTooLong), RowOfControl(msg.control) + 1),
                                 LoadStr(kStrError), plat::MbIconStop);
                return true;
            }
            if (msg.id == kCtlPicker && msg.code == plat::NotifySelChange) {
                int row = FocusedRow();
                if (row >= 0) InsertPickedName(Screens().RowEdits[row]);
                return true;
            }
            return false;
        case plat::MessageKind::Close:  // the window system's close is "Exit"
            ExitProgram(dialog);
            return true;
        case plat::MessageKind::Destroy:
            plat::PostQuitMessage(0);
            return true;
        default:
            return false;
    }
}
