// SPDX-License-Identifier: GPL-3.0-or-later
#include "approx/checks.h"

#include <algorithm>
#include <vector>

#include "approx/curve.h"
#include "approx/methods.h"
#include "approx/notify.h"
#include "approx/reader.h"
#include "approx/texts.h"
#include "platform/msgbox.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

constexpr int STR_WARNING = 18;
constexpr int MANY_POINTS = 50;
// What the size question's estimate assumes of the device: quotients and products
// of the quadratic methods, a few nanoseconds each.
constexpr double kOperationsPerSecond = 2e8;

bool IsSelectedFile(const FunctionSlot& slot) { return slot.selected && slot.type == File; }

// 0-based index of the first abscissa not above its predecessor, or -1.
int FirstNotIncreasing(const std::vector<double>& t) {
    for (size_t k = 1; k < t.size(); ++k)
        if (!(t[k] > t[k - 1])) return static_cast<int>(k);
    return -1;
}

// A pair of points with equal abscissas (0-based, i < j), by sorting: files can be long.
bool FindEqualPair(const std::vector<double>& t, int* i, int* j) {
    std::vector<int> order(t.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return t[a] < t[b]; });
    bool found = false;
    for (size_t k = 1; k < order.size(); ++k) {
        if (t[order[k]] != t[order[k - 1]]) continue;
        int a = std::min(order[k], order[k - 1]), b = std::max(order[k], order[k - 1]);
        if (!found || b < *j || (b == *j && a < *i)) {
            *i = a;
            *j = b;
            found = true;
        }
    }
    return found;
}

}  // namespace

int FirstBadTermsRow() {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const FunctionSlot& slot = AppState.Slots[i];
        if (!IsSelectedFile(slot) || slot.approx != LeastSquares) continue;
        if (slot.pointCount < slot.approxVal || slot.approxVal < 1) return i + 1;
    }
    return 0;
}

bool CheckMethodData(int slotIndex, std::wstring& problem) {
    const FunctionSlot& slot = AppState.Slots[slotIndex];
    const int n = slot.pointCount;
    std::vector<double> t(n);
    for (int k = 0; k < n; ++k) t[k] = slot.points[k].x;
    if (slot.approx > Lagrange) return true;  // no method: only the markers are drawn
    const int needed = MethodMinimumPoints(slot.approx);
    if (n < needed) {
        problem = WFormat(TOO_FEW_POINTS_TEXT, needed, n);
        return false;
    }
    int i = 0, j = 0, k = -1;
    switch (slot.approx) {
        case LeastSquares: {
            int distinct = slot.distinctX >= 0 ? slot.distinctX : CountDistinct(n, t.data(), 0.0);
            if (slot.approxVal >= 1 && distinct < slot.approxVal) {
                problem = WFormat(FEW_DISTINCT_TEXT, slot.approxVal, distinct);
                return false;
            }
            return true;
        }
        case DividedDifferences:
        case Lagrange:
            if (FindEqualPair(t, &i, &j)) {
                problem = WFormat(EQUAL_ABSCISSAS_TEXT, i + 1, j + 1);
                return false;
            }
            return true;
        case SplineQuadratic:
            if (n % 2 == 0) {
                problem = WFormat(EVEN_POINTS_TEXT, n);
                return false;
            }
            k = FirstNotIncreasing(t);
            break;
        case SplineCubic:
            if (slot.approxVal < 0 || slot.approxVal > 2 || slot.approxVal2 < 0 ||
                slot.approxVal2 > 2) {
                problem = BOUNDARY_FLAG_TEXT;
                return false;
            }
            k = FirstNotIncreasing(t);
            break;
        case CubicHermite:
        case Overhauser:
            k = FirstNotIncreasing(t);
            break;
        default:
            break;
    }
    if (k >= 0) {
        problem = WFormat(NOT_INCREASING_TEXT, k + 1);
        return false;
    }
    return true;
}

std::wstring DataFilesNoticeText(const DataFilesReading& reading) {
    std::wstring text;
    for (const DataFilesReading::Skipped& s : reading.skipped) {
        if (!text.empty()) text += L"\n";
        text += s.lines == 1 ? WFormat(LoadStr(kStrDataSkippedOne), s.row)
                             : WFormat(LoadStr(kStrDataSkipped), s.row, s.lines);
    }
    return text;
}

bool DrawCheckLeastTerms() {
    int row = FirstBadTermsRow();
    if (row == 0) return true;
    ApproxMessageBox(AppState.MainDialog, WFormat(LEAST_TERMS_TEXT, row), LoadStr(STR_WARNING),
                     plat::MbIconExclamation);
    return false;
}

bool DrawCheckMethodData() {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (!IsSelectedFile(AppState.Slots[i])) continue;
        std::wstring problem;
        if (CheckMethodData(i, problem)) continue;
        ApproxMessageBox(AppState.MainDialog, WFormat(METHOD_DATA_TEXT, i + 1, problem),
                         LoadStr(STR_WARNING), plat::MbIconExclamation);
        return false;
    }
    return true;
}

double PictureOperations(const FunctionSlot& slot, int columns) {
    const double n = slot.pointCount, w = columns, m = std::max(slot.approxVal, 1);
    switch (slot.approx) {
        case LeastSquares:
            return 5 * m * n + w * m;  // m passes over the points, m steps a value
        case DividedDifferences:
            return n * n / 2 + w * n;  // the table, then n steps a value
        case Lagrange:
            return w * n * n;  // n squared quotients a value
        default:
            return 0;  // linear in the points: no estimate asked for
    }
}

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

std::wstring ManyPointsQuestion(const FunctionSlot& slot, int columns) {
    const std::wstring question = WFormat(MANY_LINES_TEXT, slot.text);
    const double operations = PictureOperations(slot, columns);
    if (operations <= 0) return question;
    return WFormat(LoadStr(kStrExpectedCost), question, operations,
                   DurationText(operations / kOperationsPerSecond));
}

bool DrawCheckManyPoints(int columns) {
    bool go = true;
    for (const FunctionSlot& slot : AppState.Slots) {
        if (!IsSelectedFile(slot) || slot.pointCount <= MANY_POINTS) continue;
        int answer =
            ApproxMessageBox(nullptr, ManyPointsQuestion(slot, columns), LoadStr(STR_WARNING),
                             plat::MbYesNo | plat::MbIconInformation);
        if (answer == plat::IdNo) go = false;
    }
    return go;
}

bool DrawCheckFileFunctions(int columns) {
    return DrawCheckLeastTerms() && DrawCheckMethodData() && DrawCheckManyPoints(columns);
}
