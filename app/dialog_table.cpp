// SPDX-License-Identifier: GPL-3.0-or-later
// The table of values: start, step and count above, the values of every selected
// row below, Copy and Export... at the foot. A full page on every device.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/controllers.h"
#include "app/device.h"
#include "app/dialog_common.h"
#include "app/dialogs.h"
#include "expr/numtext.h"
#include "graph/value_table.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedlg.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "platform/window.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace {

// Shows a page of start, step and count with the values they give, and copies or exports those
// values. The TableController keeps the range and makes the texts; the code here places the
// controls, hands the typed numbers over in OnUpdate and fills the page from the controller again
// in ShowCells. ShowTableDialog has to open the controller before it runs the dialog, and Destroy
// closes it. Headings and cells are separate controls, so FitColumns gives both the same tab stop
// to keep their columns in line.
plat::Brush Background = nullptr;

control::TableController& Table() { return HandheldControllers().table; }

// Sizes are held at 1 or more, since the subtractions in Layout can go below zero in a small
// window.
void Place(plat::Window dialog, int id, int x, int y, int w, int h) {
    plat::MoveWindow(plat::GetDlgItem(dialog, id), x, y, std::max(w, 1), std::max(h, 1));
}

// Fields in two rows, the cells filling what is left, the buttons at the foot;
// under a finger the fields and buttons are 48 pixels high.
void Layout(plat::Window dialog) {
    const plat::Rect r = plat::GetClientRect(dialog);
    const int W = r.Width(), H = r.Height();
    // Two equal columns with 4 pixels at each edge and between them: at W = 240, half is 114 and
    // field is 68, and the right column runs from 122 to 236.
    const int label = 44, half = (W - 12) / 2, field = half - label - 2;
    const bool touch = IsPocketPC();
    const int row = touch ? 48 : 22, button = touch ? 48 : 24, step = row + 4;
    // Centres the 18-pixel label on a field that starts at 2: a 22-pixel row gives 4, a 48-pixel
    // row gives 17.
    const int labelTop = (row - 18) / 2 + 2;
    Place(dialog, kCtlTableStartLabel, 4, labelTop, label, 18);
    Place(dialog, kCtlTableStart, 4 + label, 2, field, row);
    Place(dialog, kCtlTableStepLabel, 8 + half, labelTop, label, 18);
    Place(dialog, kCtlTableStep, 8 + half + label, 2, field, row);
    Place(dialog, kCtlTableCountLabel, 4, labelTop + step, label, 18);
    Place(dialog, kCtlTableCount, 4 + label, 2 + step, field, row);
    Place(dialog, kCtlTableUpdate, 8 + half, 2 + step, half, row);
    const int headings = 2 + 2 * step - 2;
    Place(dialog, kCtlTableHeadings, 2, headings, W - 4, 24);
    // The cells start 22 pixels below the top of the 24-pixel headings, so the two overlap by 2.
    // The height leaves a gap of 4 above the buttons: without touch and with H = 268 the cells run
    // from 74 to 236 and the buttons start at 240.
    Place(dialog, kCtlTableCells, 2, headings + 22, W - 4, H - (headings + 22) - button - 8);
    Place(dialog, kCtlTableCopy, 4, H - button - 4, half, button);
    Place(dialog, kCtlTableExport, 8 + half, H - button - 4, half, button);
}

// The table's columns hold their longest cell: digits are wider than the average
// character a tab stop is counted in, and a number that passed its stop would push
// the next column under the one after it.
void FitColumns(plat::Window dialog, const std::wstring& text) {
    const int stop = TableColumnStop(plat::GetDlgItem(dialog, kCtlTableCells), text);
    for (int id : {kCtlTableHeadings, kCtlTableCells})
        plat::SetEditTabStop(plat::GetDlgItem(dialog, id), stop);
}

// Fills the fields from the controller's range and not from what was typed, so they agree with the
// values below.
void ShowCells(plat::Window dialog) {
    const TableRange& range = Table().Range();
    plat::SetDlgItemText(dialog, kCtlTableStart, ShortestNumber(range.start));
    plat::SetDlgItemText(dialog, kCtlTableStep, ShortestNumber(range.step));
    plat::SetDlgItemText(dialog, kCtlTableCount, WFormat(L"%d", range.count));
    plat::SetDlgItemText(dialog, kCtlTableHeadings, Table().Headings());
    // The edit control shows line breaks as CR LF.
    std::wstring text = Table().Text(), shown;
    for (wchar_t c : text) shown += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
    plat::SetDlgItemText(dialog, kCtlTableCells, shown);
    // Passes the text without the added carriage returns: TableColumnStop splits at tabs and line
    // feeds only, and would count a CR as part of the last cell in a line.
    FitColumns(dialog, text);
}

bool OnInit(plat::Window dialog) {
    Background = dlg::CreateBackgroundBrush();
    if (!dlg::InitFullScreenDialog(dialog, kMenuOk, L"Table")) return false;
    for (int id : {kCtlTableStart, kCtlTableStep, kCtlTableCount})
        plat::SetNumericMode(plat::GetDlgItem(dialog, id), true);
    dlg::LimitNumberFields(dialog, {kCtlTableStart, kCtlTableStep, kCtlTableCount});
    // Room for a number with every digit and its sign and exponent.
    for (int id : {kCtlTableHeadings, kCtlTableCells})
        plat::SetEditTabStop(plat::GetDlgItem(dialog, id), 24);
    Layout(dialog);
    ShowCells(dialog);
    plat::SetFocus(plat::GetDlgItem(dialog, kCtlTableStart));
    return true;
}

// Start and step as typed; a zero step is refused and the old table stays.
void OnUpdate(plat::Window dialog) {
    // FieldNumber gives 0 for a field without a number, so an empty step is refused just like a
    // typed zero. The count is handed over as a double, and making it whole is left to the
    // controller.
    const double start = dlg::FieldNumber(dialog, kCtlTableStart);
    const double step = dlg::FieldNumber(dialog, kCtlTableStep);
    const double count = dlg::FieldNumber(dialog, kCtlTableCount);
    if (!Table().Update(start, step, count)) {
        plat::MessageBox(dialog, LoadStr(kStrTableStepZero), LoadStr(kStrError), plat::MbIconStop);
        // Returns before ShowCells, so the typed numbers stay in the fields to be corrected.
        return;
    }
    ShowCells(dialog);
}

void OnCopy() { plat::SetClipboardText(Table().ClipboardText()); }

void OnExport(plat::Window dialog) {
    plat::FileDialog fd;
    fd.owner = dialog;
    fd.title = LoadStr(kStrSaveFileAs);
    fd.filters = {{LoadStr(kStrFilterCsv), LoadStr(kStrPatternCsv)}};
    fd.fileName = L"table.csv";
    fd.defaultExt = L"csv";
    fd.maxLength = plat::kMaxPathLength + 1;
    if (!plat::GetSaveFileName(fd)) {
        if (fd.tooLong)
            plat::MessageBox(
                dialog, WFormat(LoadStr(kStrPathTooLong), static_cast<int>(plat::kMaxPathLength)),
                LoadStr(kStrError), plat::MbIconStop);
        return;
    }
    if (!plat::WriteFileWhole(fd.fileName, Table().Csv())) {
        plat::MessageBox(dialog, LoadStr(kStrFileError), LoadStr(kStrFileErrorCaption), plat::MbOk);
        return;
    }
    // Before the file dialog fileName was only a suggestion; it now holds the path that was
    // written.
    plat::MessageBox(dialog, WFormat(LoadStr(kStrSavedTo), fd.fileName), LoadStr(kStrSaved),
                     plat::MbIconInformation);
}

bool TableProc(plat::Window dialog, plat::Message& msg) {
    switch (msg.kind) {
        case plat::MessageKind::Create:
            return OnInit(dialog);
        case plat::MessageKind::Command:
            // IdOk recalculates the table and does not close the page; closing takes kCmdOk or
            // Cancel.
            if (msg.id == kCtlTableUpdate || msg.id == plat::IdOk) OnUpdate(dialog);
            if (msg.id == kCtlTableCopy) OnCopy();
            if (msg.id == kCtlTableExport) OnExport(dialog);
            if (msg.id == kCmdOk || msg.id == plat::IdCancel) plat::EndDialog(dialog, plat::IdOk);
            return true;
        case plat::MessageKind::Size:
            Layout(dialog);
            return true;
        case plat::MessageKind::Destroy:
            plat::DeleteBrush(Background);
            Background = nullptr;
            // Pairs with the Open in ShowTableDialog.
            Table().Close();
            return true;
        default:
            return dlg::SharedMessage(msg, Background);
    }
}

}  // namespace

void ShowTableDialog(plat::Window owner) {
    if (!Table().Open()) {
        plat::MessageBox(owner, LoadStr(kStrTableNoRows), LoadStr(kStrWarning),
                         plat::MbIconExclamation);
        return;
    }
    plat::DialogBox(kDlgTable, owner, TableProc);
}

// Gives the column width in average characters: finds the cell with the most characters, measures
// it in pixels, rounds up and adds 2 as a gap, with 24 as the least. The cell is chosen by its
// number of characters, not by its width in pixels.
int TableColumnStop(plat::Window cells, const std::wstring& text) {
    size_t longest = 0, start = 0, longestAt = 0;
    // Runs one past the end, so that a last cell without a separator is counted too. For "12",
    // tab, "3.456", line feed, "7" the lengths are 2, 5 and 1, which leaves longest at 5 and
    // longestAt at 3.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == L'\t' || text[i] == L'\n') {
            if (i - start > longest) longest = i - start, longestAt = start;
            start = i + 1;
        }
    // At least 1, because it is the divisor below.
    const int average = std::max(plat::GetWindowTextMetrics(cells).averageCharWidth, 1);
    const int wide = plat::MeasureText(cells, text.substr(longestAt, longest)).cx;
    // With an average of 6, a cell 150 pixels wide gives 25 + 2 = 27, and one of 151 pixels gives
    // 26 + 2 = 28.
    return std::max(24, (wide + average - 1) / average + 2);
}
