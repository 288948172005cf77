// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog templates. Positions are for a 240-pixel-wide screen with a
// 240 x 268 client above the soft-key bar; full-screen dialogs laid out at run
// time (Options, View Window, About, the report) are moved by their handlers,
// the small dialogs keep these sizes.
#include <map>

#include "resources/ids.h"
#include "resources/strings.h"
#include "resources/templates.h"

namespace {

using K = ControlKind;

// The design size that FullScreen gives its dialogs and from which the report fields are computed.
// The literal positions in the templates assume it too, so changing these two numbers alone does
// not move the other controls.
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 268;

// For fields that hold a number. It differs from kInput only by StyleNumeric; both can be reached
// with Tab and scroll sideways when the text is wider than the field.
constexpr unsigned kNumeric = StyleNumeric | StyleTabStop | StyleAutoHScroll;
constexpr unsigned kInput = StyleTabStop | StyleAutoHScroll;
// Long read-only text with both scroll bars. It has no StyleTabStop, so the Tab order of a dialog
// is made up of its other controls.
constexpr unsigned kReport = StyleReadOnly | StyleVScroll | StyleHScroll;

// Builds one control record; the positional arguments keep each template readable as a table of
// kind, id, text, left, top, width, height and style. The image is not set here, since only
// Picture needs one.
ControlTemplate Ctl(K kind, int id, const wchar_t* text, int x, int y, int w, int h,
                    unsigned style = StyleNone) {
    ControlTemplate c;
    c.kind = kind;
    c.id = id;
    c.text = text;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    c.style = style;
    return c;
}

// A control without text: `image` is the resource id of the bitmap, set on top of what Ctl fills
// in, and StyleCenter places it within the given box.
ControlTemplate Picture(int id, int image, int x, int y, int w, int h) {
    ControlTemplate c = Ctl(K::Picture, id, L"", x, y, w, h, StyleCenter);
    c.image = image;
    return c;
}

// Every dialog made here has the same design size and the full-screen flag; `softKeys` is the id
// of its menu bar, or 0 for a page that has none of its own. The controls are taken by value and
// moved on, so the list is not copied a second time.
DialogTemplate FullScreen(int id, const wchar_t* title, int softKeys,
                          std::vector<ControlTemplate> controls) {
    return {id, title, kScreenWidth, kScreenHeight, true, softKeys, std::move(controls)};
}

// Small dialogs ask for the keypad bar 142 themselves, on keypad devices only.
DialogTemplate Small(int id, const wchar_t* title, int w, int h,
                     std::vector<ControlTemplate> controls) {
    // The size is the caller's own, the full-screen flag is off and the soft-key bar is 0.
    return {id, title, w, h, false, 0, std::move(controls)};
}

// Texts of the tooltip kinds hold the caption before `~~` and the explanation after it, so both
// parts and the separator must survive an edit. The drop-downs have no entries here; whoever opens
// the dialog has to fill them.
DialogTemplate Options() {
    // Two columns: labels from 4 to 4 + 152 = 156, fields from 160 to 160 + 76 = 236, which leaves
    // 4 pixels at the right of the 240.
    constexpr int kLabelW = 152, kListX = 160, kListW = 76;
    // The first five rows are 22 pixels apart, each field 2 pixels above its label (label 26,
    // field 24). Drop-down heights reach over the rows below (2 + 80 = 82, though the next row
    // starts at 24), so they are no measure of the row height. In the group box the five check
    // boxes step by 18 from 152 and end at 242, inside its lower edge at 136 + 110 = 246. The
    // smooth drawing box and the interpolation row both sit at about 250; the latter starts
    // hidden, so showing it means moving or hiding the former.
    return FullScreen(
        kDlgOptions, L"Options", kMenuOptions,
        {
            Ctl(K::TooltipLabel, kCtlLineWidthLabel,
                L"Wight of graph line:~~You can choose the width of the line graphs of functions",
                4, 4, kLabelW, 16),
            Ctl(K::DropDown, kCtlLineWidth, L"", kListX, 2, kListW, 80, StyleTabStop),
            Ctl(K::TooltipLabel, kCtlMaxAngleLabel,
                L"Max angle in polar mode:~~You can choose the value of the maximum angle in the "
                L"construction of graph of the function in polar coordinates",
                4, 26, kLabelW, 16),
            Ctl(K::DropDown, kCtlMaxAngle, L"", kListX, 24, kListW, 100, StyleTabStop),
            Ctl(K::TooltipLabel, kCtlTextSizeLabel,
                L"Text size:~~You can choose the font size of names of functions on the screen", 4,
                48, kLabelW, 16),
            Ctl(K::DropDown, kCtlTextSize, L"", kListX, 46, kListW, 120,
                StyleTabStop | StyleVScroll),
            Ctl(K::TooltipLabel, kCtlMinParamLabel,
                L"Min value of parametr:~~You can choose the minimum value of the parameter in "
                L"constructing the graph of a function defined parametrically",
                4, 70, kLabelW, 16),
            Ctl(K::Edit, kCtlMinParam, L"", kListX, 68, kListW, 20, kNumeric),
            Ctl(K::TooltipLabel, kCtlMaxParamLabel,
                L"Max value of parametr:~~You can choose the maximum value of the parameter in "
                L"constructing the graph of a function defined parametrically",
                4, 92, kLabelW, 16),
            Ctl(K::Edit, kCtlMaxParam, L"", kListX, 90, kListW, 20, kNumeric),
            Ctl(K::TooltipCheckBox, kCtlColorText,
                L"Colour equ's in Graph Table~~Determine whether function names are displayed "
                L"color, which is constructed of schedule",
                4, 114, 232, 18, StyleTabStop),
            Ctl(K::GroupBox, kCtlShowGroup, L"Show on graph window", 2, 136, 236, 110),
            Ctl(K::TooltipCheckBox, kCtlLabel,
                L"Labels~~Determine whether function names are displayed on the screen", 10, 152,
                220, 18, StyleTabStop),
            Ctl(K::TooltipCheckBox, kCtlCoord,
                L"Coords~~Determine whether to show the signature of coordinates on the axis on "
                L"the screen",
                10, 170, 220, 18, StyleTabStop),
            Ctl(K::TooltipCheckBox, kCtlGrid,
                L"Grid~~Determine whether to display the grid on the screen", 10, 188, 220, 18,
                StyleTabStop),
            Ctl(K::TooltipCheckBox, kCtlDiff,
                L"Deriv.~~Determine whether to show the derivative on the screen in Trace mjde", 10,
                206, 220, 18, StyleTabStop),
            Ctl(K::TooltipCheckBox, kCtlAxes,
                L"Axes~~Determine whether to show the coordinate axes on the screen", 10, 224, 220,
                18, StyleTabStop),
            Ctl(K::TooltipCheckBox, kCtlSmooth,
                L"Smooth drawing~~Determine whether curves, axes and texts are drawn smooth "
                L"and as sharp as the screen allows",
                4, 250, 232, 18, StyleTabStop),
            Ctl(K::TooltipLabel, kCtlInterpolationLabel,
                L"Interpolation type:~~Choose the type of interpolation", 4, 250, kLabelW, 16,
                StyleHidden),
            Ctl(K::DropDown, kCtlInterpolation, L"", kListX, 248, kListW, 60, StyleHidden),
        });
}

// Four label and field pairs, 46 pixels apart: the label at 4, its field 18 below at 22, the next
// label at 50. The last field ends at 160 + 22 = 182, well above the bottom of the design client.
// Each label has its own id, so a handler can move it together with its field.
DialogTemplate ViewWindow() {
    return FullScreen(kDlgViewWindow, L"View Window", kMenuViewWindow,
                      {
                          Ctl(K::Static, kCtlXminLabel, L"X minimum:", 4, 4, 232, 16),
                          Ctl(K::Edit, kCtlXmin, L"", 4, 22, 232, 22, kNumeric),
                          Ctl(K::Static, kCtlXmaxLabel, L"X maximum:", 4, 50, 232, 16),
                          Ctl(K::Edit, kCtlXmax, L"", 4, 68, 232, 22, kNumeric),
                          Ctl(K::Static, kCtlYminLabel, L"Y minimum:", 4, 96, 232, 16),
                          Ctl(K::Edit, kCtlYmin, L"", 4, 114, 232, 22, kNumeric),
                          Ctl(K::Static, kCtlYmaxLabel, L"Y maximum:", 4, 142, 232, 16),
                          Ctl(K::Edit, kCtlYmax, L"", 4, 160, 232, 22, kNumeric),
                      });
}

// Both labels share the id kCtlStatic, so they cannot be told apart by id; that suits a dialog
// whose controls stay where they are. The fields and the second button end at 172 (72 + 100 and 94
// + 78), leaving the same 8 pixels as on the left, and the buttons end 8 above the bottom (66 + 24
// = 90 of 98).
DialogTemplate Factor() {
    return Small(kDlgFactor, L"Factor", 180, 98,
                 {
                     Ctl(K::Static, kCtlStatic, L"XFactor", 8, 12, 60, 18),
                     Ctl(K::Edit, kCtlXfactor, L"", 72, 8, 100, 22, kNumeric),
                     Ctl(K::Static, kCtlStatic, L"YFactor", 8, 40, 60, 18),
                     Ctl(K::Edit, kCtlYfactor, L"", 72, 36, 100, 22, kNumeric),
                     Ctl(K::Button, kCtlFactorSave, L"Save", 8, 66, 78, 24,
                         StyleTabStop | StyleDefaultButton),
                     Ctl(K::Button, kCtlFactorCancel, L"Cencel", 94, 66, 78, 24, StyleTabStop),
                 });
}

// Same grid as Factor, with ids of its own for the fields and buttons, so the two handlers share
// no control numbers apart from the labels' kCtlStatic. The fields start empty and are numeric, as
// a picture's size is two numbers.
DialogTemplate ExportSize() {
    return Small(kDlgExportSize, L"Export picture", 180, 98,
                 {
                     Ctl(K::Static, kCtlStatic, L"Width", 8, 12, 60, 18),
                     Ctl(K::Edit, kCtlExportWidth, L"", 72, 8, 100, 22, kNumeric),
                     Ctl(K::Static, kCtlStatic, L"Height", 8, 40, 60, 18),
                     Ctl(K::Edit, kCtlExportHeight, L"", 72, 36, 100, 22, kNumeric),
                     Ctl(K::Button, kCtlExportSave, L"Save", 8, 66, 78, 24,
                         StyleTabStop | StyleDefaultButton),
                     Ctl(K::Button, kCtlExportCancel, L"Cancel", 94, 66, 78, 24, StyleTabStop),
                 });
}

// The entry field uses kInput, not kNumeric, so that letters and operators can be typed. The three
// buttons are 58 wide with gaps of 7: 6 to 64, 71 to 129, 136 to 194, in line with the field's
// right edge at 6 + 188 = 194. The history list ends at 78 + 76 = 154, 6 above the bottom.
DialogTemplate Calculator() {
    return Small(
        kDlgCalculator, L"Calculator", 200, 160,
        {
            Ctl(K::Edit, kCtlCalcField, L"", 6, 8, 188, 22, kInput),
            Ctl(K::Button, kCtlCalcButton, L"Calc", 6, 44, 58, 26,
                StyleTabStop | StyleDefaultButton),
            Ctl(K::Button, kCtlCalcCopy, L"Copy", 71, 44, 58, 26, StyleTabStop),
            Ctl(K::Button, kCtlCalcCancel, L"Cancel", 136, 44, 58, 26, StyleTabStop),
            Ctl(K::ListBox, kCtlCalcHistory, L"", 6, 78, 188, 76, StyleTabStop | StyleVScroll),
        });
}

// As in the calculator, the field is a plain input without StyleNumeric, so its text can be more
// than digits. OK is the default button; the two buttons run from 6 to 96 and from 104 to 194,
// flush with the field above.
DialogTemplate GoToX() {
    return Small(
        kDlgGoToX, L"Go to x", 200, 80,
        {
            Ctl(K::Edit, kCtlGoToField, L"", 6, 8, 188, 22, kInput),
            Ctl(K::Button, kCtlGoToOk, L"OK", 6, 44, 90, 26, StyleTabStop | StyleDefaultButton),
            Ctl(K::Button, kCtlGoToCancel, L"Cancel", 104, 44, 90, 26, StyleTabStop),
        });
}

// The names in order of making; the fields show the chosen one's numbers.
DialogTemplate Parameters() {
    // Three columns beside each other: the list from 6 to 86, labels from 92 to 140, fields from
    // 142 to 142 + 92 = 234, which leaves 6 pixels at the right.
    constexpr int kLabelX = 92, kFieldX = 142, kFieldW = 92;
    // The value, minimum, maximum and step rows are 30 pixels apart, with each label 4 below the
    // top of its field (fields 4, 34, 64, 94; labels 8, 38, 68, 98). The fields are plain inputs
    // without the numeric style. Title, labels and buttons come from LoadStr at the moment the
    // template is built, which happens once per run.
    return Small(
        kDlgParameters, LoadStr(kStrParametersTitle).c_str(), 240, 160,
        {
            Ctl(K::ListBox, kCtlParamList, L"", 6, 6, 80, 118, StyleTabStop | StyleVScroll),
            Ctl(K::Static, kCtlParamValueLabel, LoadStr(kStrParameterValue).c_str(), kLabelX, 8, 48,
                18),
            Ctl(K::Edit, kCtlParamValue, L"", kFieldX, 4, kFieldW, 22, kInput),
            Ctl(K::Static, kCtlParamMinLabel, LoadStr(kStrParameterMin).c_str(), kLabelX, 38, 48,
                18),
            Ctl(K::Edit, kCtlParamMin, L"", kFieldX, 34, kFieldW, 22, kInput),
            Ctl(K::Static, kCtlParamMaxLabel, LoadStr(kStrParameterMax).c_str(), kLabelX, 68, 48,
                18),
            Ctl(K::Edit, kCtlParamMax, L"", kFieldX, 64, kFieldW, 22, kInput),
            Ctl(K::Static, kCtlParamStepLabel, LoadStr(kStrParameterStepLabel).c_str(), kLabelX, 98,
                48, 18),
            Ctl(K::Edit, kCtlParamStep, L"", kFieldX, 94, kFieldW, 22, kInput),
            Ctl(K::Button, kCtlParamApply, LoadStr(kStrParameterApply).c_str(), 6, 130, 72, 26,
                StyleTabStop | StyleDefaultButton),
            Ctl(K::Button, kCtlParamDelete, LoadStr(kStrParameterDelete).c_str(), 84, 130, 72, 26,
                StyleTabStop),
            Ctl(K::Button, kCtlParamClose, LoadStr(kStrParameterClose).c_str(), 162, 130, 72, 26,
                StyleTabStop),
            Ctl(K::Button, kCtlParamPlay, LoadStr(kStrParamPlay).c_str(), 6, 162, 72, 26,
                StyleTabStop),
        });
}

// Laid out for the actual size by its handler.
DialogTemplate Table() {
    // The headings are a control of their own directly above the cells (52 + 22 = 74, where the
    // cells begin), so they stay in place when the cells scroll up and down. They have no scroll
    // bars, whereas the cells have both through kReport. Update is the default button, next to the
    // three numbers it applies to.
    return FullScreen(
        kDlgTable, L"Table", kMenuOk,
        {
            Ctl(K::Static, kCtlTableStartLabel, L"Start", 4, 6, 40, 18),
            Ctl(K::Edit, kCtlTableStart, L"", 46, 2, 70, 22, kNumeric),
            Ctl(K::Static, kCtlTableStepLabel, L"Step", 122, 6, 36, 18),
            Ctl(K::Edit, kCtlTableStep, L"", 160, 2, 76, 22, kNumeric),
            Ctl(K::Static, kCtlTableCountLabel, L"Count", 4, 32, 40, 18),
            Ctl(K::Edit, kCtlTableCount, L"", 46, 28, 70, 22, kNumeric),
            Ctl(K::Button, kCtlTableUpdate, L"Update", 122, 28, 114, 22,
                StyleTabStop | StyleDefaultButton),
            Ctl(K::MultiLineEdit, kCtlTableHeadings, L"", 2, 52, 236, 22, StyleReadOnly),
            Ctl(K::MultiLineEdit, kCtlTableCells, L"", 2, 74, 236, 160, kReport),
            Ctl(K::Button, kCtlTableCopy, L"Copy", 4, 240, 112, 24, StyleTabStop),
            Ctl(K::Button, kCtlTableExport, L"Export...", 124, 240, 112, 24, StyleTabStop),
        });
}

// Shares kCtlApproxValue with the two spline dialogs below, so the meaning of that field depends
// on the dialog it is in: here it is the number of polynomial terms. The Save button is centred:
// 70 + 80 + 70 = 220.
DialogTemplate LeastSquares() {
    return Small(kDlgLeastSquares, L"Options", 220, 142,
                 {
                     Ctl(K::Static, kCtlStatic,
                         L"Enter the number of terms to use in the approximating polynomial.", 6, 6,
                         208, 46),
                     Ctl(K::Edit, kCtlApproxValue, L"", 6, 56, 208, 22, kNumeric),
                     Ctl(K::CheckBox, kCtlLeastOrigin, LoadStr(kStrFitThroughOrigin).c_str(), 6, 84,
                         208, 18, StyleTabStop),
                     Ctl(K::Button, kCtlLeastSave, L"Save", 70, 110, 80, 24,
                         StyleTabStop | StyleDefaultButton),
                 });
}

// The first field is B1 (bias) and the second B2 (tension); code that reads them relies on
// kCtlApproxValue and kCtlApproxValue2 keeping that order. The long static text needs its 106
// pixels to wrap: it ends at 64 + 106 = 170, 8 above the button.
DialogTemplate BetaSpline() {
    return Small(kDlgBetaSpline, L"Options", 230, 210,
                 {
                     Ctl(K::TooltipLabel, kCtlStatic,
                         L"B1=~~The bias parameter. B1 = 1 for no skew or bias.", 6, 10, 40, 18),
                     Ctl(K::Edit, kCtlApproxValue, L"", 50, 6, 174, 22, kNumeric),
                     Ctl(K::TooltipLabel, kCtlStatic,
                         L"B2=~~The tension parameter. B2 = 0 for no tension.", 6, 38, 40, 18),
                     Ctl(K::Edit, kCtlApproxValue2, L"", 50, 34, 174, 22, kNumeric),
                     Ctl(K::Static, kCtlStatic,
                         L"If B1 = 1, B2 = 0, the cubic beta spline will be the same as the cubic "
                         L"B spline. With B1 = 1, B2 large, the beta spline becomes like a linear "
                         L"spline.",
                         6, 64, 218, 106),
                     Ctl(K::Button, kCtlBetaSave, L"Save", 75, 178, 80, 24,
                         StyleTabStop | StyleDefaultButton),
                 });
}

// Each end of the spline has a flag and a value. The flag says what the value means: with 1 on the
// left, L is the first derivative there, with 2 the second derivative, and 0 asks for a quadratic
// first interval, where the tooltip gives L no part. The right end works the same way with R. The
// flags' entries are not in the template, so they must be filled in the order the tooltips number
// them.
DialogTemplate CubicSpline() {
    return Small(
        kDlgCubicSpline, L"Options", 230, 162,
        {
            Ctl(K::TooltipLabel, kCtlStatic,
                L"Left boundary flag:~~0: the cubic spline should be a quadratic over the first "
                L"interval\n1: the first derivative at the left endpoint should be L\n2: the "
                L"second derivative at the left endpoint should be L",
                6, 10, 140, 18),
            Ctl(K::DropDown, kCtlLeftFlag, L"", 150, 6, 74, 70, StyleTabStop),
            Ctl(K::TooltipLabel, kCtlStatic,
                L"Right boundary flag:~~0: the cubic spline should be a quadratic over the last "
                L"interval\n1: the first derivative at the right endpoint should be R\n2: the "
                L"second derivative at the right endpoint should be R",
                6, 40, 140, 18),
            Ctl(K::DropDown, kCtlRightFlag, L"", 150, 36, 74, 70, StyleTabStop),
            Ctl(K::Static, kCtlStatic, L"Left value (L):", 6, 70, 140, 18),
            Ctl(K::Edit, kCtlApproxValue, L"", 150, 66, 74, 22, kNumeric),
            Ctl(K::Static, kCtlStatic, L"Right value (R):", 6, 100, 140, 18),
            // A plain field: it takes any character.
            Ctl(K::Edit, kCtlApproxValue2, L"", 150, 96, 74, 22, kInput),
            Ctl(K::Button, kCtlCubicSave, L"Save", 75, 130, 80, 24,
                StyleTabStop | StyleDefaultButton),
        });
}

// The picture is centred by its position: 88 + 64 + 88 = 240. The empty wide literal before
// KALVORA_LICENCE_LINE joins with it into one wide string, which works only while that macro
// expands to a string literal.
DialogTemplate About() {
    return FullScreen(
        kDlgAbout, L"Kalvora", kMenuAbout,
        {
            Picture(kCtlAboutPicture, kBmpProgram, 88, 12, 64, 64),
            Ctl(K::Static, kCtlAboutName, L"Kalvora", 20, 86, 200, 20, StyleCenter),
            Ctl(K::Static, kCtlAboutVersion, L"Version 0.1.0", 20, 108, 200, 18, StyleCenter),
            Ctl(K::Static, kCtlAboutNotice, L"(C) 2024-2025 The Kalvora authors", 4, 128, 232, 18,
                StyleCenter),
            Ctl(K::Static, kCtlAboutLicence, L"" KALVORA_LICENCE_LINE, 4, 146, 232, 18,
                StyleCenter),
            Ctl(K::Static, kCtlAboutQuestions,
                L"All questions and suggestions should be forwarded to the author at:", 10, 170,
                220, 34, StyleCenter),
            Ctl(K::Static, kCtlAboutContact, L"kalvora@kalvora.example", 20, 206, 200, 18,
                StyleCenter),
        });
}

// The request and the accounts are separate controls, so the second can be filled without touching
// the first. Its 110 pixels bound how many lines show at the design size.
DialogTemplate Donate() {
    return FullScreen(kDlgDonate, L"Donate!", kMenuOk,
                      {
                          Ctl(K::Static, kCtlDonateRequest,
                              L"If Kalvora is useful to you, please support its further "
                              L"development. You can help like this:",
                              4, 8, 232, 64),
                          // Filled at run time: the accounts a distributor configured, one
                          // per line, or a general request.
                          Ctl(K::Static, kCtlDonateAccounts, L"", 4, 76, 232, 110),
                      });
}

// A small dialog although it holds a report, so its size is fixed at 240 x 250 and no soft-key bar
// goes with it; the two buttons do that job. Close, not Export, is the default button.
DialogTemplate FitReportDialog() {
    return Small(kDlgFitReport, LoadStr(kStrFitReportTitle).c_str(), 240, 250,
                 {
                     Ctl(K::MultiLineEdit, kCtlFitText, L"", 2, 2, 236, 212, kReport),
                     Ctl(K::Button, kCtlFitExport, LoadStr(kStrFitExport).c_str(), 6, 220, 100, 24,
                         StyleTabStop),
                     Ctl(K::Button, kCtlFitClose, LoadStr(kStrFitClose).c_str(), 134, 220, 100, 24,
                         StyleTabStop | StyleDefaultButton),
                 });
}

// Every page uses the same control id, kCtlReportText, so one piece of code can fill any of them,
// but it must look the control up within the right page. The multiplication comes before the
// division because 92 / 100 alone would be 0 in integers: 268 * 92 = 24656, / 100 = 246, - 4 = 242
// pixels high.
DialogTemplate ReportPage(int id, const wchar_t* title) {
    // Placed again at run time: (2, 2), page width - 4, 92 % of its height - 4.
    return FullScreen(id, title, 0,
                      {
                          Ctl(K::MultiLineEdit, kCtlReportText, L"", 2, 2, kScreenWidth - 4,
                              kScreenHeight * 92 / 100 - 4, kReport),
                      });
}

std::map<int, DialogTemplate> BuildDialogs() {
    std::map<int, DialogTemplate> dialogs;
    // Files each template under its own id, so the order of the calls below does not matter and a
    // second template with the same id would replace the first. The id is read before the contents
    // are moved, as std::move by itself moves nothing.
    auto add = [&dialogs](DialogTemplate d) { dialogs[d.id] = std::move(d); };
    add(About());
    // No controls in the template: it supplies just the title, the size and the menu bar, and the
    // contents have to be added when the dialog opens.
    add(FullScreen(kDlgFunctionList, L"Kalvora", kMenuFunctionList, {}));
    add(Options());
    add(Calculator());
    add(GoToX());
    add(Parameters());
    add(FitReportDialog());
    add(Table());
    add(Factor());
    add(ExportSize());
    add(ViewWindow());
    // The report without tabs: the text takes the whole client but a 2-pixel edge, 236 x 264,
    // against 242 high on a tabbed page, and the dialog carries kMenuReport itself.
    add(FullScreen(kDlgReportSingle, L"Kalvora", kMenuReport,
                   {
                       Ctl(K::MultiLineEdit, kCtlReportText, L"", 2, 2, kScreenWidth - 4,
                           kScreenHeight - 4, kReport),
                   }));
    // The tabbed report's pages; the sheet carries the menu bar kMenuReport.
    add(ReportPage(kDlgReportGeneral, L"General"));
    add(ReportPage(kDlgReportRoots, L"Roots"));
    add(ReportPage(kDlgReportMaximums, L"Maximums"));
    add(ReportPage(kDlgReportMinimums, L"Minimums"));
    add(ReportPage(kDlgReportIntersections, L"Intersections"));
    add(Donate());
    // Also without controls, like the function list.
    add(FullScreen(kDlgHelp, L"Kalvora", kMenuOk, {}));
    add(LeastSquares());
    add(BetaSpline());
    add(CubicSpline());
    return dialogs;
}

}  // namespace

// Returns nullptr for an id that has no template. Otherwise the pointer leads into a table that is
// never changed after it is built, so it stays valid until the program ends and the caller must
// not delete it.
const DialogTemplate* LoadDialogTemplate(int id) {
    // Built on the first call, not at program start, so LoadStr is first asked for its texts when
    // a dialog is wanted. They are then kept: a later change in what LoadStr returns would not
    // reach these templates.
    static const std::map<int, DialogTemplate> dialogs = BuildDialogs();
    auto it = dialogs.find(id);
    return it == dialogs.end() ? nullptr : &it->second;
}
