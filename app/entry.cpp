// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/entry.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "app/device.h"
#include "app/function_list.h"
#include "app/screens.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/ids.h"
#include "state/app_state.h"

plat::Window PickerList = nullptr;

namespace {

int PrefixLength = 0;
bool HoldPending = false;
plat::Window PickerFocusOwner = nullptr;
plat::Window PickerField = nullptr;  // the field the open picker was made for

constexpr int kHoldTimer = 1;
constexpr int kHoldDelayMs = 400;
constexpr int kWordLimit = 199;  // characters of the field looked at for the typed word

const wchar_t kDelimiters[] = L"().,*+-/^1234567890;";

// The names other calculators use stand right after the built-in they mean.
// clang-format off
const wchar_t* const kPickerNames[] = {
    L"abs(",  L"acos(", L"arccos(", L"Ai(",   L"asin(", L"arcsin(", L"atg(",  L"atan(",
    L"arctan(", L"Bi(", L"cbrt(",   L"Cf(",   L"Ci(",   L"ch(",     L"cosh(", L"Chi(",
    L"cos(",  L"DawsonF(", L"Ei(",  L"erf(",  L"exp(",  L"frac(",   L"Gamma(", L"int(",
    L"Li(",   L"ln(",   L"lg(",     L"log10(", L"Psi(", L"Sf(",     L"Si(",   L"sin(",
    L"sh(",   L"sinh(", L"Shi(",    L"sqrt(", L"tg(",   L"tan(",    L"cot(",  L"ctg(",
    L"th(",   L"tanh(", L"Beta(",   L"J(",    L"Y(",    L"K(",      L"I(",    L"Hyper(",
    L"log(",  L"Cheb(", L"Hi(",     L"Lag(",  L"Leg(",
};
// clang-format on

// The names most people mean: the picker highlights the first of these that fits
// the typed letters, so "s" Enter gives "sin(" where the list begins with "Sf(".
const wchar_t* const kEverydayNames[] = {
    L"abs(",    L"acos(", L"arccos(", L"asin(", L"arcsin(", L"atg(", L"atan(",
    L"arctan(", L"cos(",  L"cot(",    L"ctg(",  L"exp(",    L"lg(",  L"ln(",
    L"log(",    L"sin(",  L"sqrt(",   L"tan(",  L"tg(",
};

struct MenuInsertion {
    int id;
    const wchar_t* text;
};

// clang-format off
const MenuInsertion kFunctionMenu[] = {
    {kCmdFnSin, L"sin("},     {kCmdFnCos, L"cos("},   {kCmdFnTg, L"tg("},     {kCmdFnCtg, L"ctg("},
    {kCmdFnAcos, L"acos("},   {kCmdFnAsin, L"asin("}, {kCmdFnAtg, L"atg("},   {kCmdFnSh, L"sh("},
    {kCmdFnCh, L"ch("},       {kCmdFnTh, L"th("},     {kCmdFnInt, L"int("},   {kCmdFnFrac, L"frac("},
    {kCmdFnAbs, L"abs("},     {kCmdFnGamma, L"Gamma("}, {kCmdFnPsi, L"Psi("}, {kCmdFnDawsonF, L"DawsonF("},
    {kCmdFnEi, L"Ei("},       {kCmdFnErf, L"erf("},   {kCmdFnLi, L"Li("},     {kCmdFnAi, L"Ai("},
    {kCmdFnBi, L"Bi("},       {kCmdFnCf, L"Cf("},     {kCmdFnSf, L"Sf("},     {kCmdFnSi, L"Si("},
    {kCmdFnCi, L"Ci("},       {kCmdFnShi, L"Shi("},   {kCmdFnChi, L"Chi("},
};
// clang-format on

}  // namespace

std::vector<std::wstring> OfferedNames() {
    std::vector<std::wstring> names(std::begin(kPickerNames), std::end(kPickerNames));
    for (const MenuInsertion& m : kFunctionMenu) names.push_back(m.text);
    return names;
}

namespace {

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

std::wstring Lower(const std::wstring& s) {
    std::wstring out = s;
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(c));
    return out;
}

// The characters typed since the last delimiter (digits count as delimiters).
int ComputePrefixLength(const std::wstring& word) {
    int prefix = static_cast<int>(word.size());
    bool found = false;
    for (const wchar_t* d = kDelimiters; *d; ++d) {
        size_t at = word.rfind(*d);
        if (at == std::wstring::npos) continue;
        int tail = static_cast<int>(word.size() - at);
        // A delimiter as the first character also ends the previous word ("3l").
        if (tail <= prefix) {
            prefix = tail;
            found = true;
        }
    }
    return found ? prefix - 1 : prefix;
}

bool PickerProc(plat::Window list, plat::Message& msg) {
    if (msg.kind == plat::MessageKind::Notify && msg.code == plat::NotifySetFocus) {
        int count = plat::ListCount(list);
        if (count > 0) plat::ListSetCurSel(list, (plat::ListGetCurSel(list) + 1) % count);
        // Without word of the previous focus, it was the field the list serves.
        PickerFocusOwner = msg.other != nullptr ? msg.other : PickerField;
        if (PickerFocusOwner != nullptr) plat::SetFocus(PickerFocusOwner);
        return true;
    }
    // Destroyed with the dialog: no picker remains open.
    if (msg.kind == plat::MessageKind::Destroy && list == PickerList) {
        PickerList = nullptr;
        PickerField = nullptr;
        return false;
    }
    // A tap reports the new entry before the list has selected it; insert the
    // entry once the list holds it, as the stylus comes up.
    if (msg.kind == plat::MessageKind::StylusUp && PickerField != nullptr) {
        InsertPickedName(PickerField);
        return PickerList == nullptr;
    }
    return false;
}

// The entry to highlight: the first everyday name among the matches, else the first.
int EverydayMatch(const std::vector<std::wstring>& matches) {
    for (size_t i = 0; i < matches.size(); ++i)
        for (const wchar_t* name : kEverydayNames)
            if (matches[i] == name) return static_cast<int>(i);
    return 0;
}

void OpenPicker(plat::Window field, const std::wstring& prefix) {
    std::vector<std::wstring> matches;
    const std::wstring lowPrefix = Lower(prefix);
    for (const wchar_t* name : kPickerNames) {
        std::wstring entry(name);
        if (prefix.size() <= entry.size() && Lower(entry.substr(0, prefix.size())) == lowPrefix)
            matches.push_back(entry);
    }
    if (matches.empty()) return;
    plat::Window dialog = Screens().MainDialog;
    int widest = 0;
    for (const std::wstring& m : matches)
        widest = std::max(widest, plat::MeasureText(dialog, m).cx);
    plat::TextMetrics tm = plat::GetWindowTextMetrics(dialog);
    int height = static_cast<int>(matches.size() + 1) * tm.height;
    // One character more than the text, and one for the list's frame and item margins.
    int width = widest + 2 * tm.averageCharWidth;

    plat::Point caret =
        plat::ScreenToClient(dialog, plat::ClientToScreen(field, plat::GetEditCaretPos(field)));
    plat::Rect fr = plat::GetWindowRect(field);
    plat::Point top = plat::ScreenToClient(dialog, plat::Point{fr.left, fr.top});
    plat::Point bottom = plat::ScreenToClient(dialog, plat::Point{fr.left, fr.bottom});
    plat::Rect client = plat::GetClientRect(dialog);
    int y = bottom.y + height < client.bottom ? bottom.y : top.y - height;
    // The caret of a right-aligned field sits at its right end: keep the list on screen.
    int x = std::max(std::min(caret.x, client.right - width), 0);

    PickerList =
        plat::CreateControl(dialog, ControlKind::ListBox, kCtlPicker, L"", x, y, width, height);
    if (PickerList == nullptr) return;
    PickerField = field;
    for (const std::wstring& m : matches) plat::ListAddString(PickerList, m);
    // Entries a finger can hit may be taller than the text: the list takes their
    // height, above the field when below is short, and scrolls past the client.
    const int row = std::max(plat::ListRowHeight(PickerList), tm.height);
    if (row > tm.height) {
        height = static_cast<int>(matches.size()) * row + tm.height / 2;
        const int below = client.bottom - bottom.y, above = top.y - client.top;
        if (height > below && height > above) height = std::max(below, above);
        y = height <= below ? bottom.y : top.y - height;
        width = std::max(width, 2 * row);  // short names too are wide enough for a finger
        x = std::max(std::min(caret.x, client.right - width), 0);
        plat::MoveWindow(PickerList, x, y, width, height);
    }
    plat::ListSetCurSel(PickerList, EverydayMatch(matches));
    plat::SetControlHandler(PickerList, PickerProc);
}

// Typed characters: blanks refused, the picker offered after letters.
bool OnChar(plat::Window field, wchar_t ch) {
    if (ch == L' ') {
        plat::MessageBeep();
        return true;
    }
    if (PickerList != nullptr && ch != L'\r') DestroyPickerList();
    if (!IsLetter(ch) || !IsPocketPC()) return false;
    int start = 0, end = 0;
    plat::GetEditSelection(field, start, end);
    std::wstring text = plat::GetWindowText(field).substr(0, kWordLimit);
    std::wstring word =
        text.substr(0, std::min<size_t>(static_cast<size_t>(std::max(end, 0)), text.size())) + ch;
    PrefixLength = ComputePrefixLength(word);
    OpenPicker(field, word.substr(word.size() - static_cast<size_t>(PrefixLength)));
    return false;
}

bool OnKeyUp(plat::Window field, int key) {
    if (key == plat::KeyEnter) {
        if (PickerList != nullptr) {
            InsertPickedName(field);
        } else if (MenuJustOpened) {
            MenuJustOpened = false;
        } else {
            ToggleRowSelection();
        }
    } else if (key == plat::KeyLeft || key == plat::KeyRight) {
        DestroyPickerList();
    }
    return false;
}

bool FieldProc(plat::Window field, plat::Message& msg) {
    switch (msg.kind) {
        case plat::MessageKind::KeyDown:
            // Pressed in the field, so not the press that closed a popup: its
            // release selects the row as usual.
            if (msg.key == plat::KeyEnter) MenuJustOpened = false;
            return false;
        case plat::MessageKind::Char:
            return OnChar(field, msg.ch);
        case plat::MessageKind::KeyUp:
            return OnKeyUp(field, msg.key);
        case plat::MessageKind::StylusDown:
            DestroyPickerList();
            HoldPending = true;
            plat::SetTimer(field, kHoldTimer, kHoldDelayMs);
            return false;
        case plat::MessageKind::StylusUp:
            HoldPending = false;
            return false;
        case plat::MessageKind::DoubleTap:
            DestroyPickerList();
            ToggleRowSelection();
            HoldPending = false;
            return false;
        case plat::MessageKind::Timer:
            if (msg.id != kHoldTimer) return false;
            if (HoldPending) ToggleRowSelection();
            plat::KillTimer(field, kHoldTimer);
            return true;
        case plat::MessageKind::Notify:
            if (msg.code == plat::NotifyKillFocus && msg.other != PickerList) DestroyPickerList();
            return false;
        default:
            return false;
    }
}

}  // namespace

void AttachEntryBehaviour(plat::Window field) { plat::SetControlHandler(field, FieldProc); }

void DestroyPickerList() {
    if (PickerList == nullptr) return;
    plat::Window list = PickerList;
    PickerList = nullptr;
    PickerField = nullptr;
    plat::DestroyWindow(list);
}

void InsertPickedName(plat::Window field) {
    if (PickerList == nullptr) return;
    int sel = plat::ListGetCurSel(PickerList);
    if (sel < 0) return;  // no entry chosen yet: the typed prefix stays
    std::wstring name = plat::ListGetText(PickerList, sel);
    int start = 0, end = 0;
    plat::GetEditSelection(field, start, end);
    plat::SetEditSelection(field, std::max(end - PrefixLength, 0), end);
    plat::ReplaceEditSelection(field, name);
    DestroyPickerList();
}

void ShowFunctionMenu(plat::Window dialog) {
    plat::Menu resource = plat::LoadMenu(kMenuFunctions);
    if (resource == nullptr) return;
    plat::Menu menu = plat::GetSubMenu(resource, 0);
    plat::Rect client = plat::GetClientRect(dialog);
    int id = menu ? plat::TrackPopupMenu(menu, client.Width() / 3, client.Height() / 2,
                                         plat::AlignCenter | plat::AlignBottom, dialog)
                  : 0;
    plat::DestroyMenu(resource);
    plat::Window focus = plat::GetFocus();
    for (const MenuInsertion& item : kFunctionMenu) {
        if (item.id != id || focus == nullptr) continue;
        // The typed prefix the picker would replace is no longer before the caret.
        DestroyPickerList();
        plat::ReplaceEditSelection(focus, item.text);
    }
}
