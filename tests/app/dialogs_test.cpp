// SPDX-License-Identifier: GPL-3.0-or-later
// The help page's addresses, the Donate box's text, the names a row field offers
// and Enter on a row field, on the real platform.
#include "app/dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/dialog_common.h"
#include "app/entry.h"
#include "app/function_list.h"
#include "app/help.h"
#include "app/screens.h"
#include "expr/checker.h"
#include "expr/lexicon.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "state/app_state.h"
#include "store_fixture.h"

namespace {

bool Quiet(plat::Window, plat::Message&) { return false; }

plat::Window TestWindow() {
    static plat::Window w = plat::CreateMainWindow(L"TestClass", L"Test", Quiet);
    return w;
}

plat::Window Viewer() {
    static plat::Window w = TestWindow();
    static plat::Window v = plat::CreateControl(w, ControlKind::HtmlView, 1, L"", 0, 0, 200, 200);
    return v;
}

}  // namespace

TEST(DialogsHelp, PageOfTheLanguageOrTheEnglishOne) {
    const std::wstring program = plat::ProgramFilePath();
    const struct {
        uint32_t language;
        std::wstring address;
    } cases[] = {
        {1033, L"res://" + program + L"/HTML/#172"},
        {1049, L"res://" + program + L".0419.mui/HTML/#172"},
        // No German copy: the English page instead of an empty viewer.
        {1031, L"res://" + program + L"/HTML/#172"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NavigateHelp(Viewer(), c.language), c.address) << c.language;
}

// Controls taller than the window scroll; the position never leaves 0 .. content - client.
TEST(DialogsScroll, BarOnlyWhenNeededAndPositionKeptInRange) {
    plat::Window w = TestWindow();
    const int h = plat::GetClientRect(w).Height();
    ASSERT_GT(h, 100);
    int pos = 40;
    EXPECT_EQ(dlg::FitScroll(w, h, pos), 0);
    EXPECT_EQ(pos, 0);
    const int content = h + 50;
    EXPECT_GT(dlg::FitScroll(w, content, pos), 0);
    plat::Message m;
    m.kind = plat::MessageKind::VScroll;
    const struct {
        int code, x, expected;
        bool moved;
    } steps[] = {
        {plat::ScrollLineUp, 0, 0, false},      {plat::ScrollLineDown, 0, 16, true},
        {plat::ScrollPageDown, 0, 50, true},    {plat::ScrollLineDown, 0, 50, false},
        {plat::ScrollThumbTrack, 20, 20, true}, {plat::ScrollPageUp, 0, 0, true},
        {plat::ScrollEnd, 0, 0, false},
    };
    for (const auto& s : steps) {
        m.code = s.code;
        m.x = s.x;
        EXPECT_EQ(dlg::ScrollBy(w, m, content, pos), s.moved) << s.code;
        EXPECT_EQ(pos, s.expected) << s.code;
    }
    pos = 50;
    dlg::FitScroll(w, h + 10, pos);  // the window grew: the position follows
    EXPECT_EQ(pos, 10);
}

struct DialogsDonate : StoreFixture {};

TEST_F(DialogsDonate, ConfiguredAccountsOneALineElseAGeneralRequest) {
    const std::wstring thanks = L"        Thanks";
    // No store at all, then a store without the value.
    const std::wstring general = DonateText();
    EXPECT_EQ(general.find(L"PayPal"), std::wstring::npos);
    EXPECT_EQ(general.substr(general.size() - thanks.size()), thanks);
    CreateAllKeys();
    EXPECT_EQ(DonateText(), general);
    plat::RegKey key = nullptr;
    ASSERT_TRUE(plat::RegOpenKey(L"Software\\Kalvora", key));
    const std::wstring accounts = L"IBAN DE00 1234;  bank@example.org\n\nX ";
    ASSERT_TRUE(plat::RegSetString(key, L"DonateAccounts", accounts, (accounts.size() + 1) * 2));
    plat::RegCloseKey(key);
    EXPECT_EQ(DonateText(), L"   IBAN DE00 1234\n   bank@example.org\n   X\n" + thanks);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char arg0[] = "app_dialogs_test";
    char* args[] = {arg0, nullptr};
    if (!plat::InitPlatform(1, args)) return 2;
    return RUN_ALL_TESTS();
}

// Every name the picker or the function menu offers makes a call the checker
// accepts, with as many arguments as the function takes.
TEST(EntryNames, EveryOfferedNameIsAccepted) {
    const std::vector<std::wstring> names = OfferedNames();
    EXPECT_GE(names.size(), 53u);
    for (const std::wstring& name : names) {
        ASSERT_FALSE(name.empty());
        ASSERT_EQ(name.back(), L'(');
        const int index = FindFunction(std::string(name.begin(), name.end() - 1));
        ASSERT_GE(index, 0) << std::string(name.begin(), name.end());
        std::wstring text = name + L"x";
        for (int a = 1; a < FunctionArity(index); ++a) text += L",x";
        text += L")";
        NormalizeExplicit(text);
        EXPECT_EQ(CheckExpression(text, CheckMode::Explicit).code, 0)
            << std::string(text.begin(), text.end());
    }
}

// Enter on a row field after a popup: the release of the press that closed the
// popup (its press went to the popup) is the popup's; a press of the field's own
// selects the row.
TEST(EntryEnter, AfterAPopupOnlyTheClosingPressIsSwallowed) {
    plat::Window field =
        plat::CreateControl(TestWindow(), ControlKind::Edit, 1000, L"x", 0, 0, 100, 20);
    Screens().RowEdits[0] = field;
    Doc().Slots[0].selected = 0;
    AttachEntryBehaviour(field);
    plat::SetFocus(field);
    ASSERT_EQ(FocusedRow(), 0);
    auto key = [&](plat::MessageKind kind) {
        plat::Message m;
        m.kind = kind;
        m.key = plat::KeyEnter;
        plat::SendMessage(field, m);
    };
    MenuJustOpened = true;  // a popup opened, and Enter closed it
    key(plat::MessageKind::KeyUp);
    EXPECT_EQ(Doc().Slots[0].selected, 0);
    key(plat::MessageKind::KeyDown);
    key(plat::MessageKind::KeyUp);
    EXPECT_EQ(Doc().Slots[0].selected, 1);
    MenuJustOpened = true;  // a popup closed by the stylus: the next Enter is the field's
    key(plat::MessageKind::KeyDown);
    key(plat::MessageKind::KeyUp);
    EXPECT_EQ(Doc().Slots[0].selected, 0);
    Screens().RowEdits[0] = nullptr;
    plat::DestroyWindow(field);
}

// The table's columns hold numbers with every digit: each cell ends before the
// next column's stop, so that no value pushes its neighbour a column on.
TEST(TableColumns, EveryCellEndsBeforeTheNextColumn) {
    plat::Window cells =
        plat::CreateControl(TestWindow(), ControlKind::MultiLineEdit, 1000, L"", 0, 0, 300, 200);
    const plat::TextMetrics tm = plat::GetWindowTextMetrics(cells);
    const std::vector<std::vector<std::wstring>> tables = {
        {L"-0.12345678901234568", L"-0.024775425453357765", L"0.97805664090432698"},
        {L"-9.6666666666666661", L"-1.2345678901234567e-308", L"Devide error"},
        {L"1", L"2", L"3"},
    };
    for (const auto& row : tables) {
        std::wstring text;
        for (const std::wstring& cell : row) text += cell + L"\t";
        text.back() = L'\n';
        const int stop = TableColumnStop(cells, text + text);
        for (const std::wstring& cell : row)
            EXPECT_LT(plat::MeasureText(cells, cell).cx + tm.averageCharWidth,
                      stop * tm.averageCharWidth)
                << std::string(cell.begin(), cell.end());
    }
    plat::DestroyWindow(cells);
}
