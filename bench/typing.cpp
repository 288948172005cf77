// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/typing.h"

#include <string>

#include "app/entry.h"
#include "app/screens.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "state/app_state.h"
#include "state/settings.h"

namespace {

bool Quiet(plat::Window, plat::Message&) { return false; }

// An equation of the kinds people type, names and numbers, cut to the row's length.
std::wstring RowText() {
    std::wstring text;
    while (text.size() < kEquationChars) text += L"sin(2x)+J(0,x)*3-x^2/4+";
    return text.substr(0, kEquationChars);
}

// Each key goes through the field's handler and the line edit, with the picker
// opened and closed by letters, so a key that costs more as the text grows shows.
void TypeRow(benchmark::State& state) {
    static plat::Window window = plat::CreateMainWindow(L"BenchRows", L"Kalvora", Quiet);
    Screens().MainDialog = window;
    plat::Window field =
        plat::CreateControl(window, ControlKind::Edit, kCtlRowEditBase, L"", 0, 0, 200, 24,
                            StyleRightAlign | StyleAutoHScroll | StyleTabStop);
    if (field == nullptr) return state.SkipWithError("no field");
    plat::SetEditLimit(field, static_cast<int>(kEquationChars));
    AttachEntryBehaviour(field);
    plat::SetFocus(field);
    const std::wstring text = RowText();
    for (auto _ : state) {
        state.PauseTiming();
        DestroyPickerList();
        plat::SetWindowText(field, L"");
        plat::SetEditSelection(field, 0, 0);
        state.ResumeTiming();
        for (wchar_t c : text) plat::SendChar(field, c);
    }
    if (plat::GetWindowText(field) != text) state.SkipWithError("the row holds another text");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    DestroyPickerList();
    plat::DestroyWindow(field);
    Screens().MainDialog = nullptr;
}

}  // namespace

benchmark::internal::Benchmark* RegisterTypingBenchmark() {
    return benchmark::RegisterBenchmark(("typing/row/" + std::to_string(kEquationChars)).c_str(),
                                        TypeRow)
        ->Unit(benchmark::kMillisecond);
}
