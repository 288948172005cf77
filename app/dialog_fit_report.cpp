// SPDX-License-Identifier: GPL-3.0-or-later
// "Fit report...": what a File row's approximation method made of its data (the
// method, the coefficients, the pieces, the residual sum of squares, R²), with
// "Export" writing the coefficients, the pieces and the residuals as CSV.
#include <algorithm>
#include <string>
#include <vector>

#include "app/dialog_common.h"
#include "app/dialogs.h"
#include "approx/fit_report.h"
#include "approx/reader.h"
#include "control/commands.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedlg.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

// Turns the data points of a File row into a fit report, shows it as text in a small dialog and
// can save it as CSV. ShowFitReportDialog gathers the points and fills the file-wide Fit record
// before it runs the dialog, because FitProc and its helpers are handed no data and read Fit
// instead. Creation puts the report text in place, and Export writes the same report together with
// the points it was made from. Destroy releases the brush, and the record is reset once the dialog
// has returned.
struct FitDialogRec {
    const FunctionSlot* slot = nullptr;
    FitReport report;
    // Parallel arrays: t[i] and y[i] are the x and y of the same data point.
    std::vector<double> t, y;
    plat::Brush brush = nullptr;
};
FitDialogRec Fit;

// Seventeen significant digits give back the same double when the text is read again, at the price
// of showing 0.1 as 0.10000000000000001.
std::wstring Number(double v) { return WFormat(std::wstring(L"%.17g"), v); }

// The name is the text of the method's menu command, found by adding the enum value to
// kCmdApproxBase, so the enum and the command ids must keep the same order. A method without a
// command or text shows as its number.
std::wstring MethodName(ApproximationMethod method) {
    const control::ListCommand* c =
        control::FindListCommand(kCmdApproxBase + static_cast<int>(method));
    return c != nullptr && c->text != nullptr ? c->text
                                              : std::to_wstring(static_cast<unsigned>(method));
}

std::wstring FitReportText(const FitReport& r) {
    const std::wstring nl = L"\r\n";
    std::wstring text = WFormat(LoadStr(kStrFitMethod), MethodName(r.method)) + nl;
    // A failed fit ends the text here, so the numbers below are read only from a report whose ok
    // is set.
    if (!r.ok) return text + LoadStr(kStrFitNoCurve) + nl;
    const bool polynomial =
        r.method == LeastSquares || r.method == DividedDifferences || r.method == Lagrange;
    if (polynomial) {
        text += LoadStr(kStrFitCoefficients) + nl;
        // An empty list in a successful fit of these methods is told as an overflow instead of
        // coefficients.
        if (r.coefficients.empty()) text += LoadStr(kStrFitOverflow) + nl;
        for (size_t k = 0; k < r.coefficients.size(); ++k)
            text += WFormat(LoadStr(kStrFitCoefficient), static_cast<int>(k),
                            Number(r.coefficients[k])) +
                    nl;
    }
    // A negative count leaves the line out; 0 is still shown.
    if (r.pieces >= 0) text += WFormat(LoadStr(kStrFitPieces), r.pieces) + nl;
    text += WFormat(LoadStr(kStrFitRss), Number(r.rss)) + nl;
    if (r.hasR2) text += WFormat(LoadStr(kStrFitR2), Number(r.r2)) + nl;
    return text;
}

void Export(plat::Window dialog) {
    plat::FileDialog dlg;
    dlg.owner = dialog;
    dlg.title = LoadStr(kStrFitExportTitle);
    dlg.filters = {{LoadStr(kStrFitFilter), LoadStr(kStrFitPattern)}};
    dlg.fileName = LoadStr(kStrFitFileName);
    dlg.defaultExt = LoadStr(kStrFitExtension);
    dlg.maxLength = plat::kMaxPathLength + 1;
    dlg.confirmReplace = true;
    if (!plat::GetSaveFileName(dlg)) {
        // A cancel and an overlong path both come back as false. Only tooLong tells them apart, so
        // a plain cancel stays silent.
        if (dlg.tooLong)
            plat::MessageBox(
                nullptr, WFormat(LoadStr(kStrPathTooLong), static_cast<int>(plat::kMaxPathLength)),
                LoadStr(kStrError), plat::MbIconStop);
        return;
    }
    // These are the arrays MakeFitReport was given, so the exported points belong to the
    // coefficients shown.
    const plat::FileStatus status =
        plat::SaveFileWhole(dlg.fileName, FitReportCsv(Fit.report, Fit.t, Fit.y));
    if (!status.ok()) {
        plat::MessageBox(nullptr, LoadStr(kStrFileError), LoadStr(kStrFileErrorCaption),
                         plat::MbOk);
        return;
    }
    plat::MessageBox(nullptr, LoadStr(kStrSaved), LoadStr(kStrSaved), plat::MbIconInformation);
}

bool OnInit(plat::Window dialog) {
    Fit.brush = dlg::CreateBackgroundBrush();
    // On failure the call has already ended the dialog, so nothing more is set up.
    if (!dlg::InitSmallDialog(dialog)) return false;
    plat::SetDlgItemText(dialog, kCtlFitText, FitReportText(Fit.report));
    // Without a curve there is nothing to export, but the dialog still opens to say so.
    plat::EnableWindow(plat::GetDlgItem(dialog, kCtlFitExport), Fit.report.ok);
    plat::SetFocus(plat::GetDlgItem(dialog, kCtlFitClose));
    return true;
}

bool FitProc(plat::Window dialog, plat::Message& msg) {
    switch (msg.kind) {
        case plat::MessageKind::Create:
            return OnInit(dialog);
        case plat::MessageKind::Command:
            if (msg.id == kCtlFitExport) Export(dialog);
            // The dialog has no answer to give, so OK, Cancel and the Close button all end it with
            // the same result.
            if (msg.id == kCtlFitClose || msg.id == plat::IdCancel || msg.id == plat::IdOk)
                plat::EndDialog(dialog, plat::IdCancel);
            return true;
        case plat::MessageKind::Close:
            return true;
        case plat::MessageKind::Destroy:
            plat::DeleteBrush(Fit.brush);
            Fit.brush = nullptr;
            return true;
        default:
            return dlg::SharedMessage(msg, Fit.brush);
    }
}

}  // namespace

// Points the slot already holds are preferred to reading dataPath. A null slot, a row of another
// type, a failed read and an empty result all lead to the same message, and the dialog is not
// opened.
void ShowFitReportDialog(plat::Window owner, const FunctionSlot* slot,
                         const std::wstring& dataPath) {
    // Back in the function list the drawn points are gone: the row's file is
    // read again, as "Draw" reads it.
    std::vector<DataPoint> points;
    if (slot != nullptr && slot->type == File) {
        if (slot->pointCount > 0)
            points.assign(
                slot->points.begin(),
                slot->points.begin() + std::min<size_t>(slot->pointCount, slot->points.size()));
        else if (!dataPath.empty() && ReadDataFile(dataPath, points) != DataFileOk)
            points.clear();
    }
    // Only the branch above can fill points, so past this test slot is not null and *slot can be
    // used below.
    if (points.empty()) {
        plat::MessageBox(nullptr, LoadStr(kStrFitNotFile), LoadStr(kStrFitReportTitle),
                         plat::MbIconInformation);
        return;
    }
    Fit = FitDialogRec{};
    Fit.slot = slot;
    for (const DataPoint& p : points) {
        Fit.t.push_back(p.x);
        Fit.y.push_back(p.y);
    }
    Fit.report = MakeFitReport(*slot, Fit.t, Fit.y);
    plat::DialogBox(kDlgFitReport, owner, FitProc);
    // Frees the arrays and drops the slot pointer, so that Fit does not go on pointing at a row
    // after the dialog.
    Fit = FitDialogRec{};
}
