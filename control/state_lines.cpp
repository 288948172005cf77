// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/state_lines.h"

#include <cmath>

#include "approx/fit_report.h"
#include "resources/format.h"

namespace control {

// Writes a document and the graph over it as text lines of `name=value` fields. DocumentStateLines
// gives the view first, then the rows, the parameters, the fits of File rows and last the options;
// it takes a row's error from RowErrorField and a fit from FitStateLine. WindowStateLine works
// from its arguments alone. The document and the graph are only read.
std::wstring RowErrorField(const Rejection& rejection) {
    if (rejection.problem == ParseProblem::None) return {};
    // Positions count from 0 in the rejection and from 1 in the line: 4 is written as 5, and a
    // negative one, which has no place, as 0.
    return WFormat(std::wstring(L"%d,%d,%d"), ProblemMessageId(rejection.problem),
                   rejection.position >= 0 ? rejection.position + 1 : 0, rejection.length);
}

std::vector<std::wstring> DocumentStateLines(const GraphController& graph,
                                             const std::wstring (&rowTexts)[SLOT_COUNT],
                                             const Rejection (&rowErrors)[SLOT_COUNT],
                                             const std::wstring& playing) {
    const AppStateRec& doc = graph.doc();
    const ViewWindow& v = doc.ViewWindow;
    const PointerRec& p = graph.pointer;
    std::vector<std::wstring> lines;
    // %.17g gives enough digits for a double to be read back unchanged.
    lines.push_back(WFormat(std::wstring(L"state: mode=%d trace=%d pointer=%d,%d,%d,%.17g,%.17g,%d "
                                         L"view=%.17g,%.17g,%.17g,%.17g,%.17g,%.17g"),
                            graph.mode, graph.traceSlot, p.index, p.screenX, p.screenY, p.x, p.y,
                            p.error, v.Xmin, v.Xmax, v.Ymin, v.Ymax, v.Xfactor, v.Yfactor));
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const FunctionSlot& s = doc.Slots[i];
        // Every slot gets a line, an empty one too. `samples` counts what the graph computed,
        // `points` the slot's own data. The text comes last, so that spaces in it cannot be
        // mistaken for the start of another field.
        lines.push_back(WFormat(std::wstring(L"state: slot=%d type=%d color=%u selected=%d "
                                             L"approx=%u samples=%d points=%d error=%s text=%s"),
                                i + 1, s.type, s.color, static_cast<int>(s.selected),
                                static_cast<uint32_t>(s.approx), graph.rows[i].count, s.pointCount,
                                RowErrorField(rowErrors[i]), rowTexts[i]));
    }
    for (const Parameter& q : doc.parameters)
        lines.push_back(WFormat(std::wstring(L"state: param=%s value=%.17g min=%.17g max=%.17g "
                                             L"step=%.17g playing=%d"),
                                q.name, q.value, q.min, q.max, q.step, int(q.name == playing)));
    // A second pass over the rows, so that the fits follow all the parameters; a File row without
    // points has no line.
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const FunctionSlot& s = doc.Slots[i];
        if (s.type == File && s.pointCount > 0) lines.push_back(FitStateLine(i, MakeFitReport(s)));
    }
    lines.push_back(WFormat(
        std::wstring(L"state: options Axex=%d ColorText=%d Diff=%d Coord=%d Setka=%d Label=%d "
                     L"Screen=%u TextSize=%u InterpolationType=%u Wight=%u MaxAngle=%.17g "
                     L"MinParam=%.17g MaxParam=%.17g"),
        int(doc.showAxes), int(doc.coloredTexts), int(doc.traceDerivative),
        int(doc.showCoordinates), int(doc.showGrid), int(doc.showNames), doc.pictureCounter,
        doc.textSize, doc.interpolation, doc.lineWidth, doc.polarTurns, doc.parameterMin,
        doc.parameterMax));
    return lines;
}

std::wstring FitStateLine(int slot, const FitReport& r) {
    // A string left empty here still prints its name with nothing after the `=`, so the line has
    // the same fields for each fit.
    std::wstring coefficients, pieces, r2, rss;
    // The comma goes before each coefficient but the first: 1 and 0.5 give "1,0.5". Unlike the
    // fields below, these do not depend on r.ok.
    for (size_t k = 0; k < r.coefficients.size(); ++k)
        coefficients += (k ? L"," : L"") + WFormat(std::wstring(L"%.17g"), r.coefficients[k]);
    if (r.ok && r.pieces >= 0) pieces = WFormat(std::wstring(L"%d"), r.pieces);
    if (r.ok && r.hasR2) r2 = WFormat(std::wstring(L"%.17g"), r.r2);
    // NaN is spelled out because the C libraries print it differently, some with a sign or a
    // suffix.
    if (r.ok) rss = std::isnan(r.rss) ? L"nan" : WFormat(std::wstring(L"%.17g"), r.rss);
    return WFormat(std::wstring(L"state: fit=%d approx=%u coefficients=%s pieces=%s r2=%s rss=%s"),
                   slot + 1, static_cast<uint32_t>(r.method), coefficients, pieces, r2, rss);
}

std::wstring WindowStateLine(const std::wstring& activeClass, const std::wstring& layout,
                             const std::wstring& title, int graphWidth, int graphHeight,
                             bool fullScreen) {
    return WFormat(std::wstring(L"state: active=%s layout=%s title=%s graph=%dx%d fullscreen=%d"),
                   activeClass, layout, title, graphWidth, graphHeight, int(fullScreen));
}

}  // namespace control
