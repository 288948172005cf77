#include "analysis/report.h"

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

}  // namespace

std::wstring ReportGeneralText(const AnalysisResultRec& r, const FunctionSlot& slot) {
    const std::wstring summary = Summary(kStrReportSummaryTabbed, r, slot.text);
    if (slot.type == File) return summary;
    if (r.integralUndefined)
        return WFormat(LoadStr(kStrIntegralUndefined), summary, slot.text, r.low, r.high);
    return WFormat(LoadStr(kStrIntegral), summary, slot.text, r.low, r.high, r.integral);
}

std::wstring ReportRootsText(const AnalysisResultRec& r, const FunctionSlot& slot) {
    std::wstring out = Header(kStrRootsFound, kStrRootsNone, r.rootCount, r, slot.text);
    for (int i = 0; i < r.rootCount && i < static_cast<int>(r.roots.size()); ++i)
        out += WFormat(LoadStr(kStrRootLine), r.roots[i]);
    return out;
}

std::wstring ReportMaximumsText(const AnalysisResultRec& r, const FunctionSlot& slot) {
    return ExtremaText(kStrMaximaFound, kStrMaximaNone, r.maxima, r.maximumCount, r, slot.text);
}

std::wstring ReportMinimumsText(const AnalysisResultRec& r, const FunctionSlot& slot) {
    return ExtremaText(kStrMinimaFound, kStrMinimaNone, r.minima, r.minimumCount, r, slot.text);
}

std::wstring ReportSinglePageText(const AnalysisResultRec& r, const FunctionSlot& slot) {
    return Summary(kStrReportSummarySingle, r, slot.text) + ReportRootsText(r, slot) +
           ReportMaximumsText(r, slot) + ReportMinimumsText(r, slot);
}
