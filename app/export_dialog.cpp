// SPDX-License-Identifier: GPL-3.0-or-later
// The export command of the report pages: the save dialog, the file, the outcome.
#include "app/export_dialog.h"

#include "analysis/analysis.h"
#include "analysis/export.h"
#include "analysis/report.h"
#include "app/controllers.h"
#include "app/screens.h"
#include "platform/filedlg.h"
#include "platform/msgbox.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

bool ExportAnalysis(plat::Window page, int slotIndex, int mode, const AnalysisResultRec& result) {
    if (slotIndex < 0 || slotIndex >= SLOT_COUNT) return false;
    if (mode != ExportFunction && mode != ExportReport) return false;

    // 1. The save dialog; a cancel ends the export quietly.
    plat::FileDialog dlg;
    dlg.owner = page;
    dlg.title = LoadStr(kStrSaveFileAs);
    dlg.filters = {{LoadStr(kStrFilterText), LoadStr(kStrPatternTxt)},
                   {LoadStr(kStrFilterKv), LoadStr(kStrPatternKv)}};
    dlg.filterIndex = 0;
    dlg.fileName = LoadStr(kStrResultFile);
    dlg.defaultExt = LoadStr(kStrDefaultExtension);
    dlg.maxLength = plat::kMaxPathLength + 1;
    if (!plat::GetSaveFileName(dlg)) {
        if (dlg.tooLong)
            plat::MessageBox(
                nullptr, WFormat(LoadStr(kStrPathTooLong), static_cast<int>(plat::kMaxPathLength)),
                LoadStr(kStrError), plat::MbIconStop);
        return false;
    }

    // 2. to 5. Create the file and write it whole.
    const FunctionSlot& slot = Doc().Slots[slotIndex];
    const bool written =
        mode == ExportReport
            ? WriteReportFile(dlg.fileName, ReportSinglePageText(Doc(), result, slot))
            : WriteFunctionFile(dlg.fileName, Graph().rows[slotIndex]);
    if (!written) {
        plat::MessageBox(nullptr, LoadStr(kStrFileError), LoadStr(kStrFileErrorCaption),
                         plat::MbOk);
        return false;
    }

    // 6. Only a complete file is reported as saved.
    plat::MessageBox(nullptr, LoadStr(kStrSaved), LoadStr(kStrSaved), plat::MbIconInformation);
    return true;
}
