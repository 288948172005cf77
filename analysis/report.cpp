#include "analysis/report.h"

#include <vector>

#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace {

// The eleven arguments shared by both summaries.
std::wstring Summary(int id, const AnalysisResultRec& r, const std::wstring& text) {
    return WFormat(LoadStr(id), r.low, r.high, text, r.rootCount, r.maximumCount, r.minimumCount,
                   text, r.maxValue, text, r.minValue, r.mean);
}

std::wstring Header(int foundId, int noneId, int count, const AnalysisResultRec& r,
                    const std::wstring& text) {
    return WFormat(LoadStr(count != 0 ? foundId : noneId), text, r.low, r.high);
}

std::wstring ExtremaText(int foundId, int noneId, const std::vector<CurveSample>& list, int count,
                         const AnalysisResultRec& r, const std::wstring& text) {
    std::wstring out = Header(foundId, noneId, count, r, text);
    for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i)
        out += WFormat(LoadStr(kStrExtremumLine), list[i].x, list[i].y);
    return out;
}

// The findings of the refinement that the summary's lines cannot carry: the
// integral's error or why it has none, unbounded values, the mean, the intersections.
std::vector<std::wstring> SummaryNotes(const AnalysisResultRec& r, const FunctionSlot& slot,
                                       bool withIntegral, int countId) {
    std::vector<std::wstring> out;
    const std::wstring& text = slot.text;
    if (withIntegral && !r.integralUndefined)
        out.push_back(WFormat(LoadStr(kStrIntegralError), r.integralError));
    if (r.noValue) out.push_back(WFormat(LoadStr(kStrNoValue), text));
    if (r.maxUnbounded) out.push_back(WFormat(LoadStr(kStrNoGreatest), text, r.maxUnboundedAt));
    if (r.minUnbounded) out.push_back(WFormat(LoadStr(kStrNoLeast), text, r.minUnboundedAt));
    for (double p : r.poles) out.push_back(WFormat(LoadStr(kStrPoleAt), text, p));
    if (r.someUndefined && !r.noValue) out.push_back(WFormat(LoadStr(kStrSomeUndefined), text));
    if (r.integralFailed) out.push_back(LoadStr(kStrIntegralFailed));
    if (r.meanUndefined) out.push_back(LoadStr(kStrMeanUndefined));
    if (r.otherCurveCount > 0) out.push_back(WFormat(LoadStr(countId), text, r.intersectionCount));
    return out;
}

// Tangent roots and stretches of zeros, after the root lines.
std::vector<std::wstring> RootNotes(const AnalysisResultRec& r, const FunctionSlot& slot) {
    std::vector<std::wstring> out;
    for (double x : r.tangentRoots) out.push_back(WFormat(LoadStr(kStrTangentRoot), x));
    for (const auto& run : r.zeroRuns)
        out.push_back(WFormat(LoadStr(kStrZeroRun), slot.text, run.first, run.second));
    return out;
}

// The text of the row an intersection names; nothing for a row that does not exist.
const std::wstring& RowText(int slot) {
    static const std::wstring none;
    return slot >= 0 && slot < SLOT_COUNT ? AppState.Slots[slot].text : none;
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
    if (slot.type == File)
        out = summary;
    else if (r.integralUndefined)
        out = WFormat(LoadStr(kStrIntegralUndefined), summary, slot.text, r.low, r.high);
    else
        out = WFormat(LoadStr(kStrIntegral), summary, slot.text, r.low, r.high, r.integral);
    // The page's text ends without a line end: each note starts one.
    for (const std::wstring& line :
         SummaryNotes(r, slot, slot.type != File, kStrIntersectionCountTabbed))
        out += L"\r\n" + line;
    return out;
}

std::wstring ReportRootsText(const AnalysisResultRec& r, const FunctionSlot& slot) {
    std::wstring out = Header(kStrRootsFound, kStrRootsNone, r.rootCount, r, slot.text);
    for (int i = 0; i < r.rootCount && i < static_cast<int>(r.roots.size()); ++i)
        out += WFormat(LoadStr(kStrRootLine), r.roots[i]);
    return out + Lines(RootNotes(r, slot));
}

std::wstring ReportMaximumsText(const AnalysisResultRec& r, const FunctionSlot& slot) {
    return ExtremaText(kStrMaximaFound, kStrMaximaNone, r.maxima, r.maximumCount, r, slot.text);
}

std::wstring ReportMinimumsText(const AnalysisResultRec& r, const FunctionSlot& slot) {
    return ExtremaText(kStrMinimaFound, kStrMinimaNone, r.minima, r.minimumCount, r, slot.text);
}

std::wstring ReportIntersectionsText(const AnalysisResultRec& r, const FunctionSlot& slot) {
    const int count = r.intersectionCount + static_cast<int>(r.coincidences.size());
    std::wstring out = Header(kStrIntersectionsFound, kStrIntersectionsNone, count, r, slot.text);
    for (int i = 0; i < r.intersectionCount && i < static_cast<int>(r.intersections.size()); ++i) {
        const IntersectionRec& p = r.intersections[i];
        out += WFormat(LoadStr(kStrIntersectionLine), p.x, p.y, p.slot + 1, RowText(p.slot));
    }
    for (const CoincidenceRec& c : r.coincidences)
        out += WFormat(LoadStr(kStrCoincidenceLine), c.slot + 1, RowText(c.slot), c.from, c.to);
    return out;
}

std::wstring ReportSinglePageText(const AnalysisResultRec& r, const FunctionSlot& slot) {
    return Summary(kStrReportSummarySingle, r, slot.text) +
           Lines(SummaryNotes(r, slot, false, kStrIntersectionCountSingle)) +
           ReportRootsText(r, slot) + ReportMaximumsText(r, slot) + ReportMinimumsText(r, slot) +
           ReportIntersectionsText(r, slot);
}
