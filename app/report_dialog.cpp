// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis report window: four tabbed pages on touch-screen devices, the single
// page elsewhere; its menu bar closes it and exports the function or the report.
#include "app/report_dialog.h"

#include <string>

#include "analysis/analysis.h"
#include "analysis/export.h"
#include "analysis/report.h"
#include "app/controllers.h"
#include "app/device.h"
#include "app/dialog_common.h"
#include "app/export_dialog.h"
#include "app/screens.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

// Builds the analysis report's text from one borrowed result and shows it in read-through edit
// boxes, either as five tabs or as one page. ShowAnalysisReport sets ShownResult before a window
// opens, because each page asks for its text while it is being created, and clears it once the
// modal call returns. PageProc does the work common to the pages and takes the page kind from a
// thin procedure per page. SheetProc and SingleProc add the menu commands and closing. The enum
// values index PageBrush, and the first five also equal the tab positions.
enum ReportPage {
    PageGeneral,
    PageRoots,
    PageMaximums,
    PageMinimums,
    PageIntersections,
    PageSingle,
    PageCount
};

// Each page's background brush lives from its creation to its destruction.
plat::Brush PageBrush[PageCount] = {};

// Returns a reference, so the fallback for an index outside 0 to SLOT_COUNT - 1 is a static empty
// slot that outlives the call. With traceSlot at -1, the report texts are built from that slot.
const FunctionSlot& TracedSlot() {
    static const FunctionSlot none;
    return Graph().traceSlot >= 0 && Graph().traceSlot < SLOT_COUNT ? Doc().Slots[Graph().traceSlot]
                                                                    : none;
}

// The result the open report shows; its caller owns it.
const AnalysisResultRec* ShownResult = nullptr;

// ShownResult is dereferenced without a check, so call this only while ShowAnalysisReport is
// running. PageSingle takes the default branch.
std::wstring PageText(ReportPage page) {
    const AnalysisResultRec& r = *ShownResult;
    const FunctionSlot& slot = TracedSlot();
    switch (page) {
        case PageGeneral:
            return ReportGeneralText(r, slot);
        case PageRoots:
            return ReportRootsText(r, slot);
        case PageMaximums:
            return ReportMaximumsText(r, slot);
        case PageMinimums:
            return ReportMinimumsText(r, slot);
        case PageIntersections:
            return ReportIntersectionsText(Doc(), r, slot);
        default:
            return ReportSinglePageText(Doc(), r, slot);
    }
}

// Clearing the entry makes a second call harmless: the closing commands free a brush early, and
// the page's Destroy message then comes here again.
void FreeBrush(ReportPage page) {
    if (PageBrush[page]) plat::DeleteBrush(PageBrush[page]);
    PageBrush[page] = nullptr;
}

// The edit box at (2, 2), the page's width less 4 and `heightShare` of its height less 4.
void PlaceEdit(plat::Window page, double heightShare) {
    // The edit box is looked up on each call and its absence tolerated, so a Size message that
    // finds none does nothing.
    plat::Window edit = plat::GetDlgItem(page, kCtlReportText);
    if (!edit) return;
    const plat::Rect r = plat::GetClientRect(page);
    // The product is truncated before the margin comes off: a tabbed page 240 high gives 220.8,
    // then 220, then a box 216 high. The single page gives 236.
    plat::MoveWindow(edit, 2, 2, r.Width() - 4, static_cast<int>(r.Height() * heightShare) - 4);
}

double HeightShare(ReportPage kind) { return kind == PageSingle ? 1.0 : 0.92; }

// Brush, title, edit box placement and its text.
void FillPage(plat::Window page, ReportPage kind) {
    // Made before the edit box is looked up, so the page has its background even when the box is
    // missing. Run this once per creation: a second run would overwrite a brush that was not
    // freed.
    PageBrush[kind] = plat::CreateSolidBrush(plat::GetSysColor(plat::SysColor::ScrollBar));
    plat::SetWindowText(page, LoadStr(kStrTitle));
    plat::Window edit = plat::GetDlgItem(page, kCtlReportText);
    if (!edit) return;
    PlaceEdit(page, HeightShare(kind));
    plat::ShowWindow(edit, true);
    plat::SetDlgItemText(page, kCtlReportText, PageText(kind));
    // The report is read from its first line, not from where the text ended.
    plat::SetEditSelection(edit, 0, 0);
}

// The input panel came or went: the box keeps its place and its margins.
void FitEditToPage(plat::Window page) {
    plat::Window edit = plat::GetDlgItem(page, kCtlReportText);
    if (!edit) return;
    const plat::Rect page_r = plat::GetClientRect(page);
    const plat::Rect er = plat::GetWindowRect(edit);
    // GetWindowRect answers in screen coordinates, while MoveWindow places a child relative to its
    // page.
    const plat::Point at = plat::ScreenToClient(page, plat::Point{er.left, er.top});
    // The left margin is repeated on the right: a box at x = 2 on a page 240 wide becomes 236
    // wide.
    plat::MoveWindow(edit, at.x, at.y, page_r.Width() - 2 * at.x,
                     static_cast<int>(page_r.Height() * 0.98));
}

// The brush is only lent to the message; PageBrush keeps it, and FreeBrush deletes it.
bool AnswerColors(plat::Message& m, ReportPage kind) {
    m.brush = PageBrush[kind];
    m.textColor = plat::Rgb(0, 0, 0);
    m.transparentBk = true;
    return true;
}

// Messages every page handles alike.
bool PageProc(plat::Window page, plat::Message& m, ReportPage kind) {
    switch (m.kind) {
        case plat::MessageKind::Create:
            FillPage(page, kind);
            return true;
        case plat::MessageKind::Size:
            // Pages behind other tabs get their real size only when first shown.
            PlaceEdit(page, HeightShare(kind));
            return true;
        case plat::MessageKind::ColorRequest:
            return AnswerColors(m, kind);
        case plat::MessageKind::InputPanel:
            FitEditToPage(page);
            return true;
        case plat::MessageKind::Destroy:
            // Also covers closings that skip the OK and Cancel commands, such as Close.
            FreeBrush(kind);
            return false;
        default:
            return false;
    }
}

// A page procedure receives no page kind, so each tab has its own to supply it.
bool GeneralProc(plat::Window p, plat::Message& m) { return PageProc(p, m, PageGeneral); }
bool RootsProc(plat::Window p, plat::Message& m) { return PageProc(p, m, PageRoots); }
bool MaximumsProc(plat::Window p, plat::Message& m) { return PageProc(p, m, PageMaximums); }
bool MinimumsProc(plat::Window p, plat::Message& m) { return PageProc(p, m, PageMinimums); }
bool IntersectionsProc(plat::Window p, plat::Message& m) {
    return PageProc(p, m, PageIntersections);
}

// Without its menu bar the sheet stays open after the message, whereas SingleProc ends its dialog.
void SheetCreated(plat::Window sheet) {
    if (!plat::CreateSoftKeyBar(sheet, kMenuReport)) {
        plat::MessageBox(nullptr, LoadStr(kStrMenuCreationError), LoadStr(kStrMenuCreationCaption),
                         plat::MbOk);
        return;
    }
    plat::ShowInputPanel(false);
}

// The menu bar of the sheet: its commands act on the page shown.
bool SheetProc(plat::Window sheet, plat::Message& m) {
    plat::Window page = plat::GetPropertyPage(sheet, plat::GetCurrentPage(sheet));
    if (m.kind == plat::MessageKind::InputPanel) {
        // The first index without a page ends the loop, so tabs behind the current one are fitted
        // too.
        for (int i = 0; plat::GetPropertyPage(sheet, i); ++i)
            FitEditToPage(plat::GetPropertyPage(sheet, i));
        return true;
    }
    if (m.kind == plat::MessageKind::Close) {
        plat::EndDialog(sheet, plat::IdCancel);
        return true;
    }
    if (m.kind != plat::MessageKind::Command) return false;
    switch (m.id) {
        case kCmdReportOk:
        case plat::IdOk:
        case plat::IdCancel:
            // The tab position is cast to a ReportPage, which holds only while the sheet lists its
            // pages in enum order. The range test keeps an unexpected position from indexing
            // PageBrush.
            if (const int current = plat::GetCurrentPage(sheet);
                current >= PageGeneral && current <= PageIntersections)
                FreeBrush(static_cast<ReportPage>(current));
            plat::EndDialog(sheet, m.id == plat::IdCancel ? plat::IdCancel : plat::IdOk);
            return true;
        case kCmdExportFunction:
            // The sheet stands in as owner when no current page window was found.
            ExportAnalysis(page ? page : sheet, Graph().traceSlot, ExportFunction, *ShownResult);
            return true;
        case kCmdExportReport:
            ExportAnalysis(page ? page : sheet, Graph().traceSlot, ExportReport, *ShownResult);
            return true;
        default:
            return false;
    }
}

bool SingleProc(plat::Window d, plat::Message& m) {
    if (m.kind == plat::MessageKind::Create) {
        if (!plat::CreateSoftKeyBar(d, kMenuReport)) {
            // The page is not filled here, so no brush or text exists yet when the dialog ends
            // with -1.
            plat::EndDialog(d, -1);
            return true;
        }
        return PageProc(d, m, PageSingle);
    }
    // Keypad devices get the report without its export.
    if (m.kind == plat::MessageKind::PopupOpening && !IsPocketPC()) {
        plat::EnableMenuItem(m.menu, kCmdExportFunction, false);
        plat::EnableMenuItem(m.menu, kCmdExportReport, false);
        return true;
    }
    if (m.kind == plat::MessageKind::Command &&
        (m.id == kCmdReportOk || m.id == plat::IdOk || m.id == plat::IdCancel)) {
        FreeBrush(PageSingle);
        plat::EndDialog(d, m.id == plat::IdCancel ? plat::IdCancel : plat::IdOk);
        return true;
    }
    if (m.kind == plat::MessageKind::Close) {
        plat::EndDialog(d, plat::IdCancel);
        return true;
    }
    if (m.kind == plat::MessageKind::KeyUp) {  // the bar's Back closes the report
        dlg::DeliverBackKey(m.key);
        return true;
    }
    // Size, colours, input panel and Destroy are handled as on a tab.
    return PageProc(d, m, PageSingle);
}

}  // namespace

void ShowAnalysisReport(plat::Window owner, const AnalysisResultRec& result) {
    // Only the address is kept, so `result` must outlive the modal call in either branch.
    ShownResult = &result;
    if (!IsPocketPC()) {
        plat::DialogBox(kDlgReportSingle, owner, SingleProc);
        ShownResult = nullptr;
        return;
    }
    plat::PropertySheet sheet;
    sheet.caption = LoadStr(kStrReportTitle);
    sheet.owner = owner;
    // Keep this order equal to ReportPage: SheetProc turns the current tab's index straight into a
    // page kind.
    sheet.pages = {{kDlgReportGeneral, LoadStr(kStrPageGeneral), GeneralProc},
                   {kDlgReportRoots, LoadStr(kStrPageRoots), RootsProc},
                   {kDlgReportMaximums, LoadStr(kStrPageMaximums), MaximumsProc},
                   {kDlgReportMinimums, LoadStr(kStrPageMinimums), MinimumsProc},
                   {kDlgReportIntersections, LoadStr(kStrPageIntersections), IntersectionsProc}};
    sheet.startPage = 0;
    sheet.onCreate = SheetCreated;
    sheet.proc = SheetProc;
    plat::PropertySheetBox(sheet);
    ShownResult = nullptr;
}
