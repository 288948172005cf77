// SPDX-License-Identifier: GPL-3.0-or-later
// Controls and menus through the platform API, without a script.
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QWidget>
#include <vector>

#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/qt/window_rec.h"
#include "resources/ids.h"

using namespace plat;

namespace {

// Calls the controls, menus and dialogs directly and reads their state back through the same API.
// The control tests share one parent window from TestWindow, whose handler Quiet ignores its
// arguments and returns false. The menu test loads its own menus and destroys them, and the dialog
// test checks positions as plain arithmetic.
bool Quiet(Window, Message&) { return false; }

// The static creates the window on the first call and hands back the same one afterwards. Controls
// that a test leaves behind therefore stay under this parent, so a new control needs an id not
// used here yet (7 to 12 are taken) for GetDlgItem to stay unambiguous.
Window TestWindow() {
    static Window w = CreateMainWindow(L"TestClass", L"Test", Quiet);
    return w;
}

std::vector<Message> Notes;  // the notifications of the limit test's window

bool Noting(Window, Message& m) {
    if (m.kind == MessageKind::Notify) Notes.push_back(m);
    return false;
}

// Ctrl+V into the edit, as a person pastes.
void PasteKeys(Window e, const QString& clip) {
    QGuiApplication::clipboard()->setText(clip);
    SetFocus(e);
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    QApplication::sendEvent(w, &press);
}

}  // namespace

// Typing stops at the limit; a paste or insertion past it is refused whole, never
// cut, and the dialog hears of a refused paste with the limit.
TEST(PlatformControls, LimitedEditTakesNoMoreThanItsLimit) {
    static Window window = CreateMainWindow(L"LimitClass", L"Limit", Noting);
    Window e = CreateControl(window, ControlKind::Edit, 20, L"", 0, 0, 100, 20);
    SetEditLimit(e, 5);
    EXPECT_EQ(GetEditLimit(e), 5);
    SetFocus(e);
    for (wchar_t c : std::wstring(L"1+2+3+4")) SendChar(e, c);
    EXPECT_EQ(GetWindowText(e), L"1+2+3");
    SetEditSelection(e, 4, 5);  // a selection is replaced: room for one
    SendChar(e, L'9');
    EXPECT_EQ(GetWindowText(e), L"1+2+9");
    SendChar(e, L'\b');
    SendChar(e, L'8');
    EXPECT_EQ(GetWindowText(e), L"1+2+8");
    SetEditSelection(e, 0, 0);
    EXPECT_FALSE(ReplaceEditSelection(e, L"sin("));
    EXPECT_EQ(GetWindowText(e), L"1+2+8");

    Notes.clear();
    PasteKeys(e, QString(QStringLiteral("1+")).repeated(500000));
    EXPECT_EQ(GetWindowText(e), L"1+2+8");
    ASSERT_FALSE(Notes.empty());
    const Message& note = Notes.back();
    EXPECT_EQ(note.code, NotifyMaxText);
    EXPECT_EQ(note.id, 20);
    EXPECT_EQ(note.x, 5);

    SetWindowText(e, L"12");
    SetEditSelection(e, -1, -1);
    Notes.clear();
    PasteKeys(e, QStringLiteral("345"));
    EXPECT_EQ(GetWindowText(e), L"12345");
    for (const Message& m : Notes) EXPECT_NE(m.code, NotifyMaxText);
    DestroyWindow(e);
}

TEST(PlatformControls, NumericFieldKeepsOnlyDigitsPointsCommasAndBackspace) {
    Window e = CreateControl(TestWindow(), ControlKind::Edit, 7, L"", 0, 0, 100, 20, StyleNumeric);
    ASSERT_NE(e, nullptr);
    // The letters, the blank and the minus are dropped, which leaves 1 2 . 5 , 9.
    for (wchar_t c : std::wstring(L"1a2.5 ,-e9")) SendChar(e, c);
    EXPECT_EQ(GetWindowText(e), L"12.5,9");
    SendChar(e, L'\b');
    EXPECT_EQ(GetWindowText(e), L"12.5,");
    SetNumericMode(e, false);
    SendChar(e, L'x');
    EXPECT_EQ(GetWindowText(e), L"12.5,x");
    DestroyWindow(e);
    EXPECT_FALSE(IsWindow(e));
}

TEST(PlatformControls, EditSelectionReplaceAndCrLfReadBack) {
    Window e = CreateControl(TestWindow(), ControlKind::Edit, 8, L"sin(x)", 0, 0, 100, 20);
    // The end is exclusive: 0 to 3 covers "sin". After the replacement the selection is empty and
    // sits behind the new text, so both ends read 3.
    SetEditSelection(e, 0, 3);
    ReplaceEditSelection(e, L"cos");
    EXPECT_EQ(GetWindowText(e), L"cos(x)");
    int s = -1, t = -1;
    GetEditSelection(e, s, t);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(t, 3);
    Window m = CreateControl(TestWindow(), ControlKind::MultiLineEdit, 9, L"", 0, 30, 100, 60,
                             StyleReadOnly | StyleVScroll);
    SetWindowText(m, L"a\r\nb");
    // -1, -1 puts the insertion point at the end of the text. Read-only does not stop changes made
    // through these calls.
    SetEditSelection(m, -1, -1);
    ReplaceEditSelection(m, L"\r\nc");
    EXPECT_EQ(GetWindowText(m), L"a\r\nb\r\nc");
    EXPECT_EQ(GetDlgItem(TestWindow(), 9), m);
    EXPECT_EQ(GetDlgItem(TestWindow(), 12345), nullptr);
}

TEST(PlatformControls, TooltipTextsShowThePartBeforeTheMarks) {
    Window c = CreateControl(TestWindow(), ControlKind::TooltipCheckBox, 10,
                             L"Grid~~Shows the grid", 0, 0, 100, 20);
    EXPECT_EQ(GetWindowText(c), L"Grid");
    SetChecked(c, true);
    EXPECT_TRUE(IsChecked(c));
    Window l = CreateControl(TestWindow(), ControlKind::Static, 11, L"a~~b", 0, 0, 100, 20);
    EXPECT_EQ(GetWindowText(l), L"a~~b");  // plain statics keep the marks
}

TEST(PlatformControls, ListsAddSelectAndClear) {
    Window l = CreateControl(TestWindow(), ControlKind::DropDown, 12, L"", 0, 0, 100, 20);
    EXPECT_EQ(ListGetCurSel(l), -1);
    EXPECT_EQ(ListAddString(l, L"8 pt"), 0);
    EXPECT_EQ(ListAddString(l, L"9 pt"), 1);
    // Adding entries selects none of them; the index stays -1 until ListSetCurSel.
    EXPECT_EQ(ListGetCurSel(l), -1);
    ListSetCurSel(l, 1);
    EXPECT_EQ(ListGetCurSel(l), 1);
    EXPECT_EQ(GetWindowText(l), L"9 pt");
    ListSetCurSel(l, 5);  // out of range clears
    EXPECT_EQ(ListGetCurSel(l), -1);
    ListReset(l);
    EXPECT_EQ(ListCount(l), 0);
}

TEST(PlatformMenus, ItemsAreFoundThroughSubmenusAndEdited) {
    Menu m = LoadMenu(kMenuGraph);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(LoadMenu(9999), nullptr);
    Menu popup = GetSubMenu(m, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetMenuItemText(m, 1), L"Trace");
    CheckMenuItem(m, kCmdFactor, true);  // inside "Zoom"
    EXPECT_TRUE(IsMenuItemChecked(popup, kCmdFactor));
    EnableMenuItem(popup, kCmdPicture, false);
    EXPECT_FALSE(IsMenuItemEnabled(m, kCmdPicture));
    SetMenuItemText(m, kCmdGraphExit, L"Quit");
    const int n = GetMenuItemCount(popup);
    int exit = -1;  // the check items of trace follow it
    for (int k = 0; k < n; ++k)
        if (GetMenuItemId(popup, k) == kCmdGraphExit) exit = k;
    ASSERT_GE(exit, 0);
    EXPECT_EQ(GetMenuItemText(popup, exit), L"Quit");
    Menu ctx = LoadMenu(kMenuGraphContext);
    InsertSubMenu(popup, 2, GetSubMenu(ctx, 0), L"Context");
    DestroyMenu(ctx);  // the inserted copy stays
    EXPECT_EQ(GetMenuItemCount(popup), n + 1);
    EXPECT_EQ(GetMenuItemText(popup, 2), L"Context");
    EXPECT_EQ(GetMenuItemText(GetSubMenu(popup, 2), 0), L"Full Screen");
    DeleteMenuItemAt(popup, 2);
    EXPECT_EQ(GetMenuItemCount(popup), n);
    DestroyMenu(m);
}

TEST(PlatformDialogs, SmallDialogsSitOverTheirOwner) {
    const Rect owner{0, 0, 480, 640};
    // Centred: x = (480 - 180) / 2 = 150 and y = (640 - 98) / 2 = 271.
    const Point keypad = SmallDialogPosition(owner, Size{180, 98}, false);
    EXPECT_EQ(keypad.x, 150);
    EXPECT_EQ(keypad.y, 271);
    const Point touch = SmallDialogPosition(owner, Size{180, 98}, true);
    EXPECT_EQ(touch.y, 108);  // 271 - 0.3 * 542 = 108.4
    // The owner is 240 x 321, so x = 10 + 140 / 2 = 80. The spare height of 221 is halved to 110
    // in whole numbers, but its 0.3 share stays 66.3 until the final truncation.
    const Point odd = SmallDialogPosition(Rect{10, 20, 250, 341}, Size{100, 100}, true);
    EXPECT_EQ(odd.x, 80);
    EXPECT_EQ(odd.y, 63);  // (20 + 110) - 66.3 = 63.7, truncated
    EXPECT_EQ(DialogBox(9999, nullptr, Quiet), -1);
}

// A destroyed window's handle stays safe to ask; its record is not given to the
// windows opened right after, but is used again, afresh, once enough others died:
// before, every record and a dialog's screen buffer stayed for good.
TEST(PlatformWindows, DestroyedRecordsWaitThenServeAgainAfresh) {
    Window stale = CreateControl(TestWindow(), ControlKind::Edit, 41, L"old", 0, 0, 50, 20);
    ASSERT_NE(stale, nullptr);
    DestroyWindow(stale);
    EXPECT_FALSE(IsWindow(stale));
    EXPECT_EQ(GetControlId(stale), 41);
    int made = 0;
    Window reused = nullptr;
    while (!reused && made < 10000) {
        Window w = CreateControl(TestWindow(), ControlKind::Edit, 42, L"new", 0, 0, 50, 20);
        ++made;
        if (w == stale)
            reused = w;
        else
            DestroyWindow(w);
    }
    ASSERT_EQ(reused, stale) << "never used again";
    EXPECT_GT(made, 1000);  // not one of the windows opened right after
    EXPECT_TRUE(IsWindow(reused));
    EXPECT_EQ(GetControlId(reused), 42);
    EXPECT_EQ(GetWindowText(reused), L"new");
    DestroyWindow(reused);
}

// On the touch type a finger anywhere on the soft-key bar, its top and bottom
// rows included, lands on a key; the bar keeps its height.
TEST(PlatformSoftKeys, KeysTakeTheWholeHeightOfTheBar) {
    static Window window = CreateMainWindow(L"BarClass", L"Bar", Quiet);
    Window bar = CreateSoftKeyBar(window, kMenuOptions);
    ASSERT_NE(bar, nullptr);
    QWidget* w = bar->widget;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->height(), SoftKeyBarHeight());
    for (int x : {w->width() / 4, 3 * w->width() / 4})
        for (int y : {0, w->height() / 2, w->height() - 1})
            EXPECT_TRUE(qobject_cast<QPushButton*>(w->childAt(x, y))) << x << "," << y;
    DestroyWindow(window);
}

// On the touch type what a finger picks from is at least 48 logical pixels high:
// menu and drop-down rows, list entries (the function picker's), tabs and the
// buttons of a message box.
TEST(PlatformTouch, RowsTabsAndButtonsTakeAFinger) {
    constexpr int kFinger = 48;
    QMenu menu;
    QAction* item = menu.addAction(QStringLiteral("Go to x..."));
    menu.addSeparator();
    EXPECT_GE(menu.actionGeometry(item).height(), kFinger);

    Window box = CreateControl(TestWindow(), ControlKind::DropDown, 30, L"", 0, 0, 100, 20);
    ListAddString(box, L"1 pix");
    auto* combo = qobject_cast<QComboBox*>(box->widget);
    ASSERT_NE(combo, nullptr);
    EXPECT_GE(combo->view()->sizeHintForRow(0), kFinger);

    Window list = CreateControl(TestWindow(), ControlKind::ListBox, 31, L"", 0, 0, 100, 100);
    ListAddString(list, L"sin(");
    EXPECT_GE(ListRowHeight(list), kFinger);

    QTabBar tabs;
    tabs.addTab(QStringLiteral("Roots"));
    EXPECT_GE(tabs.tabRect(0).height(), kFinger);

    QMessageBox message(QMessageBox::Warning, QStringLiteral("Warning!"), QStringLiteral("x"),
                        QMessageBox::Ok | QMessageBox::Cancel);
    message.show();
    for (QAbstractButton* b : message.buttons()) EXPECT_GE(b->height(), kFinger);
    message.hide();
    DestroyWindow(box);
    DestroyWindow(list);
}
