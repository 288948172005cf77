// SPDX-License-Identifier: GPL-3.0-or-later
#include "approx/checks.h"

#include <algorithm>
#include <vector>

#include "approx/curve.h"
#include "approx/methods.h"
#include "approx/reader.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

// Checks whether the selected File rows can be drawn with their chosen approximation methods, and
// estimates how much work the picture will take. The row check runs first over the term counts and
// then over each row's points, stopping at the first problem. Problems come back as codes with
// numbers, rows and points counted from 1. The size questions are separate and never reject a row.
constexpr int MANY_POINTS = 50;
// What the size question's estimate assumes of the device: quotients and products
// of the quadratic methods, a few nanoseconds each.
constexpr double kOperationsPerSecond = 2e8;

bool IsSelectedFile(const FunctionSlot& slot) { return slot.selected && slot.type == File; }

// 0-based index of the first abscissa not above its predecessor, or -1.
int FirstNotIncreasing(const std::vector<double>& t) {
    // The negated test also catches equal abscissas and a NaN on either side, which a plain <=
    // would let pass.
    for (size_t k = 1; k < t.size(); ++k)
        if (!(t[k] > t[k - 1])) return static_cast<int>(k);
    return -1;
}

// A pair of points with equal abscissas (0-based, i < j), by sorting: files can be long.
bool FindEqualPair(const std::vector<double>& t, int* i, int* j) {
    std::vector<int> order(t.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
    // Sorting brings equal abscissas next to each other, and being stable it keeps them in file
    // order, so comparing neighbours is enough.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return t[a] < t[b]; });
    bool found = false;
    for (size_t k = 1; k < order.size(); ++k) {
        if (t[order[k]] != t[order[k - 1]]) continue;
        int a = std::min(order[k], order[k - 1]), b = std::max(order[k], order[k - 1]);
        // Keeps the pair whose later point comes first in the file, not the first pair in sorted
        // order. For x = 5, 3, 5, 3 the order is 1, 3, 0, 2: the pair (1, 3) is found first, then
        // (0, 2) replaces it because 2 < 3.
        if (!found || b < *j || (b == *j && a < *i)) {
            *i = a;
            *j = b;
            found = true;
        }
    }
    return found;
}

}  // namespace

int FirstBadTermsRow(const AppStateRec& doc) {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const FunctionSlot& slot = doc.Slots[i];
        if (!IsSelectedFile(slot) || slot.approx != LeastSquares) continue;
        // Rows are returned from 1, which leaves 0 free to mean that no row is bad.
        if (slot.pointCount < slot.approxVal || slot.approxVal < 1) return i + 1;
    }
    return 0;
}

MethodDataProblem CheckMethodData(const FunctionSlot& slot) {
    const int n = slot.pointCount;
    std::vector<double> t(n);
    for (int k = 0; k < n; ++k) t[k] = slot.points[k].x;
    // Relies on the enum's order: the values after Lagrange must be the ones without a method.
    if (slot.approx > Lagrange) return {};  // no method: only the markers are drawn
    const int needed = MethodMinimumPoints(slot.approx);
    if (n < needed) return {MethodDataIssue::TooFewPoints, needed, n};
    int i = 0, j = 0, k = -1;
    switch (slot.approx) {
        case LeastSquares: {
            // A negative distinctX means there is no stored count, so the points are counted here.
            int distinct = slot.distinctX >= 0 ? slot.distinctX : CountDistinct(n, t.data(), 0.0);
            if (slot.throughOrigin) {
                // Without a constant the abscissa 0 determines nothing.
                std::vector<double> nonzero;
                for (double x : t)
                    if (x != 0) nonzero.push_back(x);
                // With x = 0, 1, 1, 2 two distinct abscissas remain, so three terms through the
                // origin are refused although the file holds three distinct values.
                distinct = CountDistinct(static_cast<int>(nonzero.size()), nonzero.data(), 0.0);
            }
            // A term count below 1 passes here; FirstBadTermsRow is what reports it.
            if (slot.approxVal >= 1 && distinct < slot.approxVal)
                return {MethodDataIssue::FewDistinct, slot.approxVal, distinct};
            return {};
        }
        case DividedDifferences:
        case Lagrange:
            if (FindEqualPair(t, &i, &j)) return {MethodDataIssue::EqualAbscissas, i + 1, j + 1};
            return {};
        case SplineQuadratic:
            if (n % 2 == 0) return {MethodDataIssue::EvenPoints, n};
            k = FirstNotIncreasing(t);
            break;
        case SplineCubic:
            if (slot.approxVal < 0 || slot.approxVal > 2 || slot.approxVal2 < 0 ||
                slot.approxVal2 > 2)
                return {MethodDataIssue::BoundaryFlag};
            k = FirstNotIncreasing(t);
            break;
        case CubicHermite:
        case Overhauser:
            k = FirstNotIncreasing(t);
            break;
        default:
            break;
    }
    // k is still -1 unless a method that needs increasing abscissas found a break. For x = 1, 2, 2
    // it is 2, reported as point 3.
    if (k >= 0) return {MethodDataIssue::NotIncreasing, k + 1};
    return {};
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

FileRowsProblem FirstFileRowsProblem(const AppStateRec& doc) {
    // Term counts are checked over all rows first, so a bad count in row 5 is reported ahead of
    // unusable points in row 2.
    if (const int row = FirstBadTermsRow(doc)) return {row, true, {}};
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (!IsSelectedFile(doc.Slots[i])) continue;
        const MethodDataProblem problem = CheckMethodData(doc.Slots[i]);
        if (problem.issue != MethodDataIssue::None) return {i + 1, false, problem};
    }
    return {};
}

double PictureOperations(const FunctionSlot& slot, int columns) {
    // Held as doubles because n * n would overflow an int for a file of 50,000 points.
    const double n = slot.pointCount, w = columns, m = std::max(slot.approxVal, 1);
    switch (slot.approx) {
        case LeastSquares:
            return 5 * m * n + w * m;  // m passes over the points, m steps a value
        case DividedDifferences:
            return n * n / 2 + w * n;  // the table, then n steps a value
        case Lagrange:
            // With 1000 points and 240 columns this gives 2.4e8 operations, or 1.2 seconds at the
            // assumed speed.
            return w * n * n;  // n squared quotients a value
        default:
            return 0;  // linear in the points: no estimate asked for
    }
}

std::vector<ManyPointsQuestion> ManyPointsQuestions(const AppStateRec& doc, int columns) {
    std::vector<ManyPointsQuestion> questions;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const FunctionSlot& slot = doc.Slots[i];
        // Exactly MANY_POINTS points raise no question. A longer row gets one whatever its method,
        // with an estimate of 0 where the work is linear.
        if (!IsSelectedFile(slot) || slot.pointCount <= MANY_POINTS) continue;
        const double operations = PictureOperations(slot, columns);
        questions.push_back({i + 1, slot.text, operations, operations / kOperationsPerSecond});
    }
    return questions;
}
