// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_checks.h"

#include <vector>

#include "app/file_texts.h"
#include "app/screens.h"
#include "platform/msgbox.h"
#include "platform/work.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

// Turns the findings of reading and checking the data files into message boxes, and tells "Draw"
// whether to go on. ReadAndTellDataFiles runs first, because DrawCheckFileFunctions judges the
// points that the reading left in Doc(). The flag below links the reading to TellApproxFailure: a
// reading clears it, and the first least-squares failure after that sets it.
bool LeastSetBoxShown = false;

// Each limit lies well above one of its unit, so small counts keep the finer unit, and the casts
// drop the fraction: 119.9 gives 119 seconds, 150 gives 2 minutes, 90000 gives 25 hours. Only the
// years go to the format as a double.
std::wstring DurationText(double seconds) {
    if (seconds < 1) return LoadStr(kStrCostUnderSecond);
    if (seconds < 120) return WFormat(LoadStr(kStrCostSeconds), static_cast<int>(seconds));
    if (seconds < 120 * 60)
        return WFormat(LoadStr(kStrCostMinutes), static_cast<int>(seconds / 60));
    if (seconds < 48 * 3600)
        return WFormat(LoadStr(kStrCostHours), static_cast<int>(seconds / 3600));
    if (seconds < 730 * 86400.0)
        return WFormat(LoadStr(kStrCostDays), static_cast<int>(seconds / 86400));
    return WFormat(LoadStr(kStrCostYears), seconds / (365.25 * 86400));
}

bool PollLongWork(void*, double fraction) { return plat::PollLongWork(fraction); }

}  // namespace

bool ReadAndTellDataFiles(plat::Window dialog) {
    LeastSetBoxShown = false;  // a new reading may show the box again
    const DataFilesReading reading = ReadDataFiles(Doc());
    for (const DataFilesReading::NoMemory& row : reading.noMemory)
        plat::MessageBox(Screens().MainDialog, WFormat(LoadStr(kStrNoMemory), row.points),
                         LoadStr(kStrError), plat::MbIconStop);
    if (!reading) {
        plat::MessageBox(dialog, ERROR_IN_FILE_TEXT, LoadStr(kStrWarning), plat::MbIconExclamation);
        return false;
    }
    const std::wstring notice = DataFilesNoticeText(reading);
    if (!notice.empty())
        plat::MessageBox(dialog, notice, LoadStr(kStrInfo), plat::MbIconInformation);
    return true;
}

// The order of first and second must match the placeholders of each text: TooFewPoints with 4 and
// 3 reads "at least 4 data points, but the file has 3". None gives an empty text.
std::wstring MethodDataText(const MethodDataProblem& problem) {
    switch (problem.issue) {
        case MethodDataIssue::TooFewPoints:
            return WFormat(TOO_FEW_POINTS_TEXT, problem.first, problem.second);
        case MethodDataIssue::NotIncreasing:
            return WFormat(NOT_INCREASING_TEXT, problem.first);
        case MethodDataIssue::EqualAbscissas:
            return WFormat(EQUAL_ABSCISSAS_TEXT, problem.first, problem.second);
        case MethodDataIssue::FewDistinct:
            return WFormat(FEW_DISTINCT_TEXT, problem.first, problem.second);
        case MethodDataIssue::EvenPoints:
            return WFormat(EVEN_POINTS_TEXT, problem.first);
        case MethodDataIssue::BoundaryFlag:
            return BOUNDARY_FLAG_TEXT;
        case MethodDataIssue::None:
            break;
    }
    return L"";
}

std::wstring ManyPointsText(const ManyPointsQuestion& question) {
    const std::wstring text = WFormat(MANY_LINES_TEXT, question.file);
    if (question.operations <= 0) return text;
    // The finished question becomes the first argument of the cost text, so the two are shown as
    // one message.
    return WFormat(LoadStr(kStrExpectedCost), text, question.operations,
                   DurationText(question.seconds));
}

bool DrawCheckFileFunctions(int columns) {
    const FileRowsProblem problem = FirstFileRowsProblem(Doc());
    // Rows count from 1 here, which leaves 0 to mean that no row has a problem.
    if (problem.row != 0) {
        const std::wstring text =
            problem.badTerms ? WFormat(LEAST_TERMS_TEXT, problem.row)
                             : WFormat(METHOD_DATA_TEXT, problem.row, MethodDataText(problem.data));
        plat::MessageBox(Screens().MainDialog, text, LoadStr(kStrWarning), plat::MbIconExclamation);
        return false;
    }
    // Every file is asked about, also after a No.
    bool go = true;
    for (const ManyPointsQuestion& question : ManyPointsQuestions(Doc(), columns)) {
        const int answer = plat::MessageBox(nullptr, ManyPointsText(question), LoadStr(kStrWarning),
                                            plat::MbYesNo | plat::MbIconInformation);
        // One No is final: Yes, No, Yes still ends in false. With no questions the result stays
        // true.
        if (answer == plat::IdNo) go = false;
    }
    return go;
}

void TellApproxFailure(ApproxFailure failure) {
    if (failure != ApproxFailure::FewDistinct || LeastSetBoxShown) return;
    // Set before the box opens, so that a repaint while it is up does not open a second one.
    LeastSetBoxShown = true;
    plat::MessageBox(nullptr, LEAST_SET_FAILED_TEXT, LEAST_SET_FAILED_CAPTION, 0);
}

Progress LongWorkProgress() { return {&PollLongWork, nullptr}; }
