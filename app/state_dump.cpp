// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controllers.h"
#include "app/graph_window.h"
#include "app/screens.h"
#include "app/startup.h"
#include "app/trace.h"
#include "platform/app.h"
#include "platform/window.h"
#include "resources/format.h"
#include "state/app_state.h"

namespace {

// Which window takes the input, and the graph window's size and full-screen flag.
void DumpWindowState() {
    plat::Window active = plat::GetActiveWindow();
    const plat::Rect client = plat::GetClientRect(GraphWindow);
    plat::LogLine(WFormat(std::wstring(L"state: active=%s title=%s graph=%dx%d fullscreen=%d"),
                          active != nullptr ? plat::GetClassName(active) : std::wstring(L"none"),
                          active != nullptr ? plat::GetWindowText(active) : std::wstring(),
                          client.Width(), client.Height(), int(FullScreen)));
}

}  // namespace

void DumpState() {
    const ViewWindow& v = Doc().ViewWindow;
    const PointerRec& p = Graph().pointer;
    plat::LogLine(WFormat(std::wstring(L"state: mode=%d trace=%d pointer=%d,%d,%d,%.17g,%.17g,%d "
                                       L"view=%.17g,%.17g,%.17g,%.17g,%.17g,%.17g"),
                          Graph().mode, Graph().traceSlot, p.index, p.screenX, p.screenY, p.x, p.y,
                          p.error, v.Xmin, v.Xmax, v.Ymin, v.Ymax, v.Xfactor, v.Yfactor));
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const FunctionSlot& s = Doc().Slots[i];
        std::wstring text =
            Screens().RowEdits[i] != nullptr ? plat::GetWindowText(Screens().RowEdits[i]) : L"";
        plat::LogLine(WFormat(std::wstring(L"state: slot=%d type=%d color=%u selected=%d "
                                           L"approx=%u samples=%d points=%d text=%s"),
                              i + 1, s.type, s.color, static_cast<int>(s.selected),
                              static_cast<uint32_t>(s.approx), Graph().rows[i].count, s.pointCount,
                              text));
    }
    for (const Parameter& p : Doc().parameters)
        plat::LogLine(WFormat(std::wstring(L"state: param=%s value=%.17g min=%.17g max=%.17g "
                                           L"step=%.17g playing=0"),
                              p.name, p.value, p.min, p.max, p.step));
    plat::LogLine(WFormat(
        std::wstring(L"state: options Axex=%d ColorText=%d Diff=%d Coord=%d Setka=%d Label=%d "
                     L"Screen=%u TextSize=%u InterpolationType=%u Wight=%u MaxAngle=%.17g "
                     L"MinParam=%.17g MaxParam=%.17g"),
        int(Doc().showAxes), int(Doc().coloredTexts), int(Doc().traceDerivative),
        int(Doc().showCoordinates), int(Doc().showGrid), int(Doc().showNames), Doc().pictureCounter,
        Doc().textSize, Doc().interpolation, Doc().lineWidth, Doc().polarTurns, Doc().parameterMin,
        Doc().parameterMax));
    if (Graph().mode == Trace || Graph().mode == Box || Graph().mode == ZoomCentre)
        plat::LogLine(L"state: readout=" + TraceReadoutShown());
    DumpWindowState();
}
