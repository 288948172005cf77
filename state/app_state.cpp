// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/app_state.h"

#include "expr/compiler.h"
#include "platform/handles.h"

// Lookups and clean-up for the equation slots. A slot's colour number and kind are mapped to a
// colour and a row prefix, with a fallback for codes out of range, and the trees, points and
// working texts made for drawing are dropped together.
uint32_t SlotColor(const FunctionSlot& slot) {
    if (slot.color < 1 || slot.color > SLOT_COUNT) return plat::Rgb(0, 0, 0);
    // Colour numbers start at 1: number 1 reads entry 0, number 9 entry 8.
    return kSlotColors[slot.color - 1];
}

const wchar_t* TypePrefix(int32_t type) {
    switch (type) {
        case Polar:
            return L" r(x)=";
        case Cartesian:
            return L" Y(x)=";
        case Parametric:
            return L" X;Y=";
        case File:
            return L" F=";
        case Implicit:
            return L"G(x,y)=";
        default:
            return L" Y(x)=";
    }
}

bool AnySelected(const AppStateRec& state) {
    for (const FunctionSlot& s : state.Slots)
        if (s.selected == 1) return true;
    return false;
}

void ReleaseSlotData(FunctionSlot& slot) {
    ReleaseExpression(slot.tree);
    ReleaseExpression(slot.tree2);
    // The slot owned these trees, so it must not keep pointing at them.
    slot.tree = nullptr;
    slot.tree2 = nullptr;
    slot.points.clear();
    slot.gaps.clear();
    slot.distinctX = -1;
    slot.pointCount = 0;
    slot.expr2.clear();
    slot.expr2Text.clear();
}
