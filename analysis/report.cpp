// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/report.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/integral.h"
#include "expr/numtext.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace {

// A position on the interval: "%f" on the usual views, more decimals where the
// interval is narrow, so that the positions keep the digits the view resolves and
// none of the refinement's noise below them.
struct At {
    double v;
};
// A value of the function: "%f" where that shows six significant digits, a small
// value with its own digits unless it is 0 to within `noise`.
struct Value {
    double v;
    double noise;
};

// A position known only to within dx: the digits below dx's leading one are not
// shown, and dx (rounded up to one digit) follows.
struct Uncertain {
    double v;
    double dx;
};

// Set for the report being written.
int g_positionDecimals = 6;

std::wstring Shown(const At& a) {
    return std::wstring(fmt::format(L"{:.{}f}", a.v, g_positionDecimals));
}

std::wstring Shown(const Uncertain& a) {
    // Within half a unit of the last decimal shown, every digit is sure.
    if (!(a.dx > 0.5 * std::pow(10.0, -g_positionDecimals)) || !std::isfinite(a.dx) ||
        !std::isfinite(a.v))
        return Shown(At{a.v});
    // The decimal of the uncertainty's leading digit, no finer than the plain form;
    // the rounding of the shown position adds to the uncertainty shown.
    int decimals = std::min(g_positionDecimals, -static_cast<int>(std::floor(std::log10(a.dx))));
    for (;;) {
        const double unit = std::pow(10.0, -decimals);
        const double shown = std::round(a.v / unit) * unit;
        const double digits = std::ceil((a.dx + std::fabs(shown - a.v)) / unit * (1 - 1e-12));
        if (digits >= 10 && decimals > -15) {
            --decimals;
            continue;
        }
        const int places = std::max(decimals, 0);
        const double v = std::fabs(shown) < 0.5 * unit ? 0.0 : shown;
        return WFormat(LoadStr(kStrUncertain), fmt::format(L"{:.{}f}", v, places),
                       fmt::format(L"{:.{}f}", digits * unit, places));
    }
}

std::wstring Shown(const Value& a) {
    const double v = std::isfinite(a.v) && std::fabs(a.v) <= a.noise ? 0.0 : a.v;
    return ShowNumber(v, std::max<size_t>(10, WFormat(L"%f", v).size()));
}

template <typename T>
auto Shown(const T& v) {
    return v;
}

// WFormat with every "%f" number an At or a Value.
template <typename... Args>
std::wstring RFormat(const std::wstring& format, const Args&... args) {
    std::wstring f = format;
    for (size_t at = f.find(L"%f"); at != std::wstring::npos; at = f.find(L"%f", at + 2))
        f[at + 1] = L's';
    return WFormat(f, Shown(args)...);
}

double ValueScale(const AnalysisResultRec& r) {
    double scale = 0;
    for (double v : {r.maxValue, r.minValue})
        if (std::isfinite(v)) scale = std::max(scale, std::fabs(v));
    return scale > 0 ? scale : 1;
}

// A value of the curve, 0 below a millionth of a millionth of the curve's scale.
Value Y(const AnalysisResultRec& r, double v) { return {v, 1e-12 * ValueScale(r)}; }

Value Mean(const AnalysisResultRec& r) {
    const double width = r.high - r.low;
    const double error = width > 0 && std::isfinite(r.integralError) ? r.integralError / width : 0;
    return {r.mean, std::max(error, 1e-15 * ValueScale(r))};
}

Value Integral(const AnalysisResultRec& r) {
    const double error = std::isfinite(r.integralError) ? r.integralError : 0;
    return {r.integral, error};
}

// Six decimals on an interval a unit wide or more, one more for each tenth of that.
void SetPositionDecimals(const AnalysisResultRec& r) {
    const double width = r.high - r.low;
    int extra = 0;
    if (std::isfinite(width) && width > 0) extra = -static_cast<int>(std::floor(std::log10(width)));
    g_positionDecimals = std::clamp(6 + extra, 6, 17);
}

// The eleven arguments shared by both summaries; without any value on the interval
// there is nothing to count or bound, and one sentence says so.
std::wstring Summary(int id, const AnalysisResultRec& r, const std::wstring& text) {
    SetPositionDecimals(r);
    if (r.noValue) return RFormat(LoadStr(kStrNoValueSummary), At{r.low}, At{r.high}, text);
    return RFormat(LoadStr(id), At{r.low}, At{r.high}, text, r.rootCount, r.maximumCount,
                   r.minimumCount, text, Y(r, r.maxValue), text, Y(r, r.minValue), Mean(r));
}

std::wstring Header(int foundId, int noneId, int count, const AnalysisResultRec& r,
                    const std::wstring& text) {
    SetPositionDecimals(r);
    return RFormat(LoadStr(count != 0 ? foundId : noneId), text, At{r.low}, At{r.high});
}

std::wstring ExtremaText(int foundId, int noneId, const std::vector<CurveSample>& list,
                         const std::vector<double>& dx, int count, const AnalysisResultRec& r,
                         const std::wstring& text) {
    std::wstring out = Header(foundId, noneId, count, r, text);
    for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i) {
        const double within = i < static_cast<int>(dx.size()) ? dx[i] : 0;
        out += RFormat(LoadStr(kStrExtremumLine), Uncertain{list[i].x, within}, Y(r, list[i].y));
    }
    return out;
}

std::wstring AccumulationText(const AccumulationRec& a) {
    return RFormat(LoadStr(kStrRootsAccumulate), Uncertain{a.x, a.dx}, At{a.lo}, At{a.hi});
}

// The findings of the refinement that the summary's lines cannot carry: the
// integral's error or why it has none, unbounded values, the mean, the intersections.
std::vector<std::wstring> SummaryNotes(const AnalysisResultRec& r, const FunctionSlot& slot,
                                       bool withIntegral, int countId) {
    std::vector<std::wstring> out;
    const std::wstring& text = slot.text;
    if (withIntegral && !r.integralUndefined) {
        out.push_back(WFormat(LoadStr(kStrIntegralError), r.integralError));
        for (double x : r.improperAt)
            out.push_back(RFormat(LoadStr(kStrIntegralImproper), At{x}, text));
    }
    // Without any value the summary says so itself.
    if (r.noValue) return out;
    // The single page has it with its roots.
    if (countId == kStrIntersectionCountTabbed)
        for (const AccumulationRec& a : r.accumulations) out.push_back(AccumulationText(a));
    if (r.maxUnbounded) out.push_back(RFormat(LoadStr(kStrNoGreatest), text, At{r.maxUnboundedAt}));
    if (r.minUnbounded) out.push_back(RFormat(LoadStr(kStrNoLeast), text, At{r.minUnboundedAt}));
    for (double p : r.poles) out.push_back(RFormat(LoadStr(kStrPoleAt), text, At{p}));
    if (r.someUndefined && !r.noValue) out.push_back(WFormat(LoadStr(kStrSomeUndefined), text));
    if (withIntegral && r.integralDivergent)
        out.push_back(RFormat(LoadStr(kStrIntegralDiverges), text, At{r.divergentAt}));
    if (withIntegral && r.integralExhausted)
        out.push_back(WFormat(LoadStr(kStrIntegralExhausted), static_cast<int>(kIntegralBudget)));
    if (r.integralFailed) out.push_back(LoadStr(kStrIntegralFailed));
    if (r.meanUndefined) out.push_back(LoadStr(kStrMeanUndefined));
    if (r.otherCurveCount > 0) out.push_back(WFormat(LoadStr(countId), text, r.intersectionCount));
    return out;
}

// Tangent roots and stretches of zeros, after the root lines.
std::vector<std::wstring> RootNotes(const AnalysisResultRec& r, const FunctionSlot& slot) {
    std::vector<std::wstring> out;
    for (const AccumulationRec& a : r.accumulations) out.push_back(AccumulationText(a));
    for (double x : r.tangentRoots) out.push_back(RFormat(LoadStr(kStrTangentRoot), At{x}));
    for (const auto& run : r.zeroRuns)
        out.push_back(RFormat(LoadStr(kStrZeroRun), slot.text, At{run.first}, At{run.second}));
    return out;
}

// The text of the row an intersection names; nothing for a row that does not exist.
const std::wstring& RowText(const AppStateRec& doc, int slot) {
    static const std::wstring none;
    return slot >= 0 && slot < SLOT_COUNT ? doc.Slots[slot].text : none;
}

// Lines after a text that ends with a line end.
std::wstring Lines(const std::vector<std::wstring>& notes) {
    std::wstring out;
    for (const std::wstring& line : notes) out += line + L"\r\n";
    return out;
}

}  // namespace

std::wstring ReportGeneralText(const AnalysisResultRec& r, const FunctionSlot& slot) {
    const std::wstring summary = Summary(kStrReportSummaryTabbed, r, slot.text);
    std::wstring out;
    if (slot.type == File || r.noValue)
        out = summary;
    else if (r.integralUndefined)
        out = RFormat(LoadStr(kStrIntegralUndefined), summary, slot.text, At{r.low}, At{r.high});
    else
        out =
            RFormat(LoadStr(kStrIntegral), summary, slot.text, At{r.low}, At{r.high}, Integral(r));
    // The page's text ends without a line end: each note starts one.
    for (const std::wstring& line :
         SummaryNotes(r, slot, slot.type != File, kStrIntersectionCountTabbed))
        out += L"\r\n" + line;
    return out;
}

std::wstring ReportRootsText(const AnalysisResultRec& r, const FunctionSlot& slot) {
    std::wstring out = Header(kStrRootsFound, kStrRootsNone, r.rootCount, r, slot.text);
    for (int i = 0; i < r.rootCount && i < static_cast<int>(r.roots.size()); ++i)
        out += RFormat(
            LoadStr(kStrRootLine),
            Uncertain{r.roots[i], i < static_cast<int>(r.rootsDx.size()) ? r.rootsDx[i] : 0});
    return out + Lines(RootNotes(r, slot));
}

std::wstring ReportMaximumsText(const AnalysisResultRec& r, const FunctionSlot& slot) {
    return ExtremaText(kStrMaximaFound, kStrMaximaNone, r.maxima, r.maximaDx, r.maximumCount, r,
                       slot.text);
}

std::wstring ReportMinimumsText(const AnalysisResultRec& r, const FunctionSlot& slot) {
    return ExtremaText(kStrMinimaFound, kStrMinimaNone, r.minima, r.minimaDx, r.minimumCount, r,
                       slot.text);
}

std::wstring ReportIntersectionsText(const AppStateRec& doc, const AnalysisResultRec& r,
                                     const FunctionSlot& slot) {
    const int count = r.intersectionCount + static_cast<int>(r.coincidences.size());
    std::wstring out = Header(kStrIntersectionsFound, kStrIntersectionsNone, count, r, slot.text);
    for (int i = 0; i < r.intersectionCount && i < static_cast<int>(r.intersections.size()); ++i) {
        const IntersectionRec& p = r.intersections[i];
        out += RFormat(LoadStr(kStrIntersectionLine), Uncertain{p.x, p.dx}, Y(r, p.y), p.slot + 1,
                       RowText(doc, p.slot));
    }
    for (const CoincidenceRec& c : r.coincidences)
        out += RFormat(LoadStr(kStrCoincidenceLine), c.slot + 1, RowText(doc, c.slot), At{c.from},
                       At{c.to});
    return out;
}

std::wstring ReportSinglePageText(const AppStateRec& doc, const AnalysisResultRec& r,
                                  const FunctionSlot& slot) {
    // The summary of a function without a value is one sentence, without its line end.
    return Summary(kStrReportSummarySingle, r, slot.text) + (r.noValue ? L"\r\n" : L"") +
           Lines(SummaryNotes(r, slot, false, kStrIntersectionCountSingle)) +
           ReportRootsText(r, slot) + ReportMaximumsText(r, slot) + ReportMinimumsText(r, slot) +
           ReportIntersectionsText(doc, r, slot);
}
