// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a script of user actions against the real program: each action is carried
// out when the program waits for input (from whichever event loop is running),
// through the same Qt events or messages that real input produces.
#include "platform/qt/script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <cstdio>
#include <cwchar>
#include <deque>

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/qt/runtime.h"
#include "platform/shell.h"
#include "platform/work.h"
#include "resources/escape.h"
#include "resources/ids.h"

// QtGui's own path of a key through the shortcuts, as the window system's keys
// take it (a key sent to a widget never reaches a shortcut); QTest uses it too.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace plat {

// Gives in `id` the command of the soft-key item with this text. Command and GoesOnDuringWork turn
// to it when ToInt refuses what follows `command`.
bool FindSoftKeyCommand(Window window, const std::wstring& text, int& id);

namespace {

// One well-formed line of the script. `set 12 a b` gives the verb `set`, the words `12`, `a`, `b`
// and the rest `12 a b`; texts and paths are taken from `rest`, since `words` loses the blanks
// between words.
struct Action {
    int line = 0;
    std::wstring verb;
    std::vector<std::wstring> words;  // after the verb
    std::wstring rest;                // everything after the verb and one blank
};

// An answer waiting for the box, popup or file dialog that will ask for it. Give fills it, Take
// hands it out and clears `set`, and CheckStale fails the script when an action went by without
// taking it.
struct Pending {
    bool set = false;
    int line = 0;
    int age = 0;  // actions carried out since it was given
    std::wstring text;
    // Set when the answer was a whole number; `text` is empty then. Otherwise it stays 0 and
    // `text` holds the answer.
    int id = 0;
    bool cancel = false;
};

// The state of the run. LoadScript fills the list once; Step walks it with gNext, and Take may
// move gNext on as well, when a dialog opening inside an action uses up the line after it.
std::vector<Action> gActions;
size_t gNext = 0;
bool gActive = false;
// True while Carry runs an action. Step then puts itself off by 10 ms instead of starting another
// action inside the first, unless SetScriptBusy(false) has opened the way.
bool gBusy = false;
// -1 while no end is reached, 0 once the script ran through, 2 after a failure. Stop sets it a
// single time, so the first outcome stands.
int gStatus = -1;
// The script line that Fail blames: set by Carry for each action and by Take for the line of the
// answer handed out.
int gLine = 0;
// True while a scripted `hold` keeps the stylus down; read from outside through ScriptHoldPending.
bool gHold = false;
Pending gChoice, gAnswer, gFile;

// Splits at white space of any length, so leading, trailing and doubled blanks give no empty
// words.
std::vector<std::wstring> Words(const std::wstring& s) {
    std::vector<std::wstring> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && iswspace(s[i])) ++i;
        size_t j = i;
        while (j < s.size() && !iswspace(s[j])) ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The error text for `paste` in Validate spells this limit out, so the two must change together.
constexpr int kMaxPasteCount = 10000000;

// Takes an optional minus and digits, nothing else, and leaves `v` untouched when it refuses. The
// limit of nine characters keeps std::stoi from overflowing: the largest value is 999999999, below
// 2147483647. `-` alone, `+5` and `1234567890` are refused.
bool ToInt(const std::wstring& s, int& v) {
    if (s.empty() || s.size() > 9) return false;
    size_t i = s[0] == L'-' ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < L'0' || s[k] > L'9') return false;
    v = std::stoi(s);
    return true;
}

// Checks the words of one action; empty when it is well formed.
std::wstring Validate(const Action& a) {
    // The whole script is checked through here before its first action runs, and the functions
    // that carry actions out index `words` without testing its size again. A verb whose rule is
    // loosened here needs its own check there.
    const auto& w = a.words;
    int n = 0;
    // True when there are exactly `count` words and each one is a number; `n` merely receives the
    // values.
    auto ints = [&](size_t count) {
        if (w.size() != count) return false;
        for (const auto& x : w)
            if (!ToInt(x, n)) return false;
        return true;
    };
    const std::wstring& v = a.verb;
    if (v == L"down" || v == L"move" || v == L"up") {
        if (w.size() == 3 && w[2] == L"ctrl")
            return ToInt(w[0], n) && ToInt(w[1], n) ? L"" : L"wants two numbers";
        return ints(2) ? L"" : L"wants two numbers (and ctrl)";
    }
    if (v == L"tap" || v == L"hold" || v == L"doubletap" || v == L"resize")
        return ints(2) ? L"" : L"wants two numbers";
    if (v == L"wheel") return ints(3) ? L"" : L"wants X, Y and the notches";
    if (v == L"pinch") {
        double f = 0;
        // `%lc` catches anything left after the number: `1.5` makes swscanf return 1, `1.5x` makes
        // it return 2 and is refused.
        wchar_t extra = 0;
        if (w.size() == 3 && ToInt(w[0], n) && ToInt(w[1], n) &&
            swscanf(w[2].c_str(), L"%lf%lc", &f, &extra) == 1 && f > 0 && f < 1000)
            return L"";
        return L"wants X, Y and a factor above 0";
    }
    if (v == L"close") return w.empty() ? L"" : L"takes nothing";
    if (v == L"key") {
        // These names must match the ones Key tests for. They come before the key sequences
        // because some, such as `Talk`, reach the window as messages.
        static const wchar_t* keys[] = {L"Left", L"Right",  L"Up",   L"Down",     L"Enter",
                                        L"Back", L"Escape", L"Talk", L"VolumeUp", L"Hash"};
        if (w.size() == 1)
            for (const wchar_t* k : keys)
                if (w[0] == k) return L"";
        // A key sequence as the menus name it: Ctrl+Z, Ctrl+Shift+Z, F11, Delete.
        if (w.size() == 1) {
            // Exactly one combination is let through, which is what allows KeySequence to read
            // element 0 unchecked. The comparison with Qt's own spelling, ignoring case, refuses
            // names that Qt reads but would write differently.
            const QKeySequence sequence = QKeySequence::fromString(ToQ(w[0]));
            if (sequence.count() == 1 && sequence[0].key() != Qt::Key_unknown &&
                sequence.toString().compare(ToQ(w[0]), Qt::CaseInsensitive) == 0)
                return L"";
        }
        return L"unknown key";
    }
    if (v == L"text") return a.rest.empty() ? L"wants a text" : L"";
    if (v == L"focus" || v == L"press" || v == L"read" || v == L"page" || v == L"wait" ||
        v == L"rect")
        return ints(1) ? L"" : L"wants one number";
    if (v == L"command" || v == L"choose") return a.rest.empty() ? L"wants an id or a text" : L"";
    if (v == L"softkey")
        return w.size() == 1 && (w[0] == L"left" || w[0] == L"right") ? L""
                                                                      : L"wants left or right";
    if (v == L"answer")
        return w.size() == 1 && (w[0] == L"OK" || w[0] == L"Cancel" || w[0] == L"Yes" ||
                                 w[0] == L"No" || w[0] == L"Save" || w[0] == L"Discard")
                   ? L""
                   : L"wants OK, Cancel, Yes, No, Save or Discard";
    if (v == L"file" || v == L"capture") return a.rest.empty() ? L"wants a path" : L"";
    if (v == L"set" || v == L"select")
        return w.size() >= 1 && ToInt(w[0], n) ? L"" : L"wants an id";
    if (v == L"paste") {
        // Kept apart from `n` because its range matters: 0 and negative counts are refused.
        int count = 0;
        if (w.size() >= 3 && ToInt(w[0], n) && ToInt(w[1], count) && count >= 1 &&
            count <= kMaxPasteCount)
            return L"";
        return L"wants an id, a count from 1 to 10000000 and a text";
    }
    if (v == L"check")
        return w.size() == 2 && ToInt(w[0], n) && (w[1] == L"0" || w[1] == L"1")
                   ? L""
                   : L"wants an id and 0 or 1";
    if (v == L"sip")
        return w.size() == 1 && (w[0] == L"show" || w[0] == L"hide") ? L"" : L"wants show or hide";
    if (v == L"state" || v == L"clipboard") return w.empty() ? L"" : L"takes nothing";
    if (v == L"param") {
        // As for `pinch`, a character left over after the number makes swscanf return 2 and the
        // line is refused.
        double value = 0;
        wchar_t extra = 0;
        return w.size() == 2 && swscanf(w[1].c_str(), L"%lf%lc", &value, &extra) == 1
                   ? L""
                   : L"wants a name and a number";
    }
    return L"unknown action";
}

std::wstring Source(int line);
std::vector<std::wstring> gLines;
std::wstring Source(int line) {
    return line > 0 && line <= static_cast<int>(gLines.size()) ? gLines[line - 1] : L"";
}

// Ends the run: Step does nothing from here on, and the posted quit message carries the status to
// the program's message loop. Later calls are ignored, so a failure while the program shuts down
// cannot change the result.
void Stop(int status) {
    if (gStatus >= 0) return;
    gStatus = status;
    gActive = false;
    PostQuitMessage(status);
}

// Reports on stderr and ends the script with status 2. It returns to its caller, so each function
// that fails must leave by itself. Once the script has ended it prints nothing, which keeps
// follow-up errors out of the output.
void Fail(int line, const std::wstring& why) {
    if (gStatus >= 0) return;
    // The line is the script's, not ours: a hostile one must not drive the terminal.
    std::fprintf(stderr, "kalvora: script line %d: %s: %s\n", line,
                 QString::fromStdWString(QuoteText(why)).toUtf8().constData(),
                 QString::fromStdWString(QuoteText(Source(line))).toUtf8().constData());
    std::fflush(stderr);
    Stop(2);
}

// Keeps the blanks inside a text, which `words` would lose. For `set 12  hi` the rest is `12  hi`;
// skipping one word stops at index 2, one blank is passed over, and the result is ` hi` with its
// own leading blank.
std::wstring AfterWords(const Action& a, size_t skip) {
    // The rest of the line after `skip` words of `rest`.
    size_t i = 0;
    const std::wstring& s = a.rest;
    for (size_t k = 0; k < skip; ++k) {
        while (i < s.size() && iswspace(s[i])) ++i;
        while (i < s.size() && !iswspace(s[i])) ++i;
    }
    // Just one blank separates the text from the word before it; any more belong to the text.
    if (i < s.size() && iswspace(s[i])) ++i;
    return s.substr(std::min(i, s.size()));
}

// Searches the top-level windows from the end of the list, so of several open dialogs the one
// latest in that order is found. Tabbed dialogs (sheets) count as well; records no longer alive
// are passed over.
WindowRec* TopDialog() {
    auto& list = TopLevels();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->alive && ((*it)->kind == WinKind::Dialog || (*it)->kind == WinKind::Sheet))
            return *it;
    return nullptr;
}

// Finds a control of the open dialog or ends the script. A null result means that Fail has been
// called already, so callers just return.
WindowRec* DialogControl(int id) {
    WindowRec* d = TopDialog();
    if (!d) {
        Fail(gLine, L"no dialog is open");
        return nullptr;
    }
    WindowRec* c = nullptr;
    // In a tabbed dialog the current page is asked first and the sheet itself second, so an id
    // used by both means the control on the page.
    if (d->kind == WinKind::Sheet) c = GetDlgItem(GetPropertyPage(d, GetCurrentPage(d)), id);
    if (!c) c = GetDlgItem(d, id);
    if (!c) Fail(gLine, L"the dialog has no control " + std::to_wstring(id));
    return c;
}

// A window whose widget is gone counts as no window. As with DialogControl, null means the failure
// has been reported.
WindowRec* ActiveOrFail() {
    WindowRec* w = GetActiveWindow();
    if (!w || !w->widget) Fail(gLine, L"no window is active");
    return w && w->widget ? w : nullptr;
}

// --- the desktop layout: its main window and the controls it names ---
// The main window counts as the dialog its panel's rows belong to: each control
// that a script reaches carries its id in the "kalvoraControlId" property, and
// the widget that `capture` writes carries "kalvoraCapture".
bool DesktopInFront() { return !TopDialog() && !GetActiveWindow() && DesktopWindow(); }

// Searches all widgets below the main window, at any depth, and returns the first whose dynamic
// property equals `value`. A widget without the property gives an invalid QVariant, which equals
// no id.
QWidget* DesktopChild(const char* property, const QVariant& value) {
    QWidget* main = DesktopWindow();
    if (!main) return nullptr;
    for (QWidget* w : main->findChildren<QWidget*>())
        if (w->property(property) == value) return w;
    return nullptr;
}

// The main window's tool window in front (analysis, table, "Go to x"), if any.
QWidget* DesktopToolWindow() {
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() && active->property("kalvoraToolWindow").isValid()
               ? active
               : nullptr;
}

// In the tool window in front the control shown (of a tabbed report: the
// current page's); else the main window's.
QWidget* DesktopControl(int id) {
    if (QWidget* tool = DesktopToolWindow()) {
        QWidget* found = nullptr;
        // Pages of a report can share an id. The first match is kept as a fallback and each
        // visible match replaces it, so the shown page's control wins, and a hidden one is
        // returned when no match is visible.
        for (QWidget* w : tool->findChildren<QWidget*>())
            if (w->property("kalvoraControlId") == id && (!found || w->isVisible())) found = w;
        if (!found) Fail(gLine, L"the tool window has no control " + std::to_wstring(id));
        return found;
    }
    QWidget* c = DesktopChild("kalvoraControlId", id);
    if (!c) Fail(gLine, L"the main window has no control " + std::to_wstring(id));
    return c;
}

// The desktop's popup menu just opened takes the script's choice: an item by its
// text without the mnemonic, or cancel.
void DesktopPopup() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    // Selecting or closing may run code that destroys widgets, hence the guarded pointer.
    QPointer<QMenu> m = menu;
    int id = 0;
    // Stays true when the script has no choice to give, so the popup is closed with nothing
    // chosen.
    bool cancel = true;
    std::wstring text;
    ScriptTakePopupChoice(id, text, cancel);
    QAction* chosen = nullptr;
    if (!cancel) {
        // Separators and submenus are passed over. With two items of the same text the last one is
        // taken.
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && !a->menu() && a->text().remove(QLatin1Char('&')) == ToQ(text))
                chosen = a;
        if (!chosen) {
            // The menu is closed before failing, so that it does not stay open while the program
            // quits.
            menu->close();
            return Fail(gLine, L"the popup menu has no such item");
        }
        if (!chosen->isEnabled()) {
            menu->close();
            return Fail(gLine, L"the chosen popup item is disabled");
        }
    }
    LogLine(L"popup: graph -> " + (chosen ? text : std::wstring(L"cancel")));
    // Closed before the action is triggered, so whatever the action opens or runs does so without
    // the popup in front.
    menu->close();
    if (chosen) chosen->trigger();
}

void TypeInto(QWidget* target, const std::wstring& text) {
    // The handler of any key may delete the widget, for instance by closing its window, so the
    // pointer is tested before each event and typing ends quietly when it is gone.
    QPointer<QWidget> t = target;
    for (wchar_t ch : text) {
        if (!t) return;
        const QString s(QChar(static_cast<char16_t>(ch)));
        // Qt's key codes for ASCII letters are those of the capitals: `a` is sent as key 0x41 with
        // the text `a`. Other characters have no key code here and are carried by the text of the
        // event alone.
        const int key =
            ch < 128 ? QChar(ch).toUpper().unicode() : static_cast<int>(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, s);
        QApplication::sendEvent(t, &press);
        if (!t) return;
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, s);
        QApplication::sendEvent(t, &release);
    }
}

void DesktopSetText(int id, const std::wstring& text) {
    QWidget* c = DesktopControl(id);
    if (!c) return;
    if (!c->isEnabled()) return Fail(gLine, L"the control is disabled");
    // Focus comes first and the selection second, so that whatever the field does on receiving the
    // focus cannot undo the selection. With all selected, the first key typed replaces the old
    // text.
    c->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(c)) edit->selectAll();
    // No characters would mean no key events and an unchanged field, so an empty text is one
    // Backspace that deletes the selection.
    if (text.empty()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        QApplication::sendEvent(c, &press);
        return;
    }
    TypeInto(c, text);
}

// The first action of the menu bar whose text (without its mnemonic) is `text`,
// depth first.
QAction* FindMenuAction(const QList<QAction*>& actions, const QString& text) {
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        if (a->menu()) {
            // Items inside a submenu are searched before the entries after it. The title of a
            // submenu is never a match itself, as the loop goes on past it.
            if (QAction* found = FindMenuAction(a->menu()->actions(), text)) return found;
            continue;
        }
        if (a->text().remove(QLatin1Char('&')) == text ||
            a->property("kalvoraCommandText").toString() == text)
            return a;
    }
    return nullptr;
}

// Looks the item up in the main window's menu bar and triggers its action, without opening the
// menu. Unlike Command on the device, a number is not read as an id here.
void DesktopCommand(const std::wstring& text) {
    auto* main = qobject_cast<QMainWindow*>(DesktopWindow());
    QAction* a = main ? FindMenuAction(main->menuBar()->actions(), ToQ(text)) : nullptr;
    if (!a) return Fail(gLine, L"no menu item has this text");
    if (!a->isEnabled()) return Fail(gLine, L"the menu item is disabled");
    a->trigger();
}

// A press gives the focus to what it lands on, as the window system's own does
// (Qt does that only for input it did not get from a program).
void GiveClickFocus(QWidget* w) {
    // Climbs from the widget hit to the nearest enabled one that accepts focus by click, not
    // beyond its window. A press on a plain label thus focuses a clickable parent, or changes
    // nothing when there is none.
    for (; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            if (!w->hasFocus()) w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow()) return;
    }
}

// `buttons` is the state after the event: the left button for a press or move, none for a release.
// The handlers run before sendEvent returns and may delete the target, so callers that send
// several events keep it in a QPointer.
void SendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPoint global = target->mapToGlobal(local);
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        GiveClickFocus(target);
    if (!target) return;
    QMouseEvent e(type, QPointF(local), QPointF(global), Qt::LeftButton, buttons, mods);
    QApplication::sendEvent(target, &e);
}

// Where a stylus at client point (x, y) of the active window lands.
bool Target(int x, int y, QPointer<QWidget>& target, QPoint& local) {
    // Points are relative to the desktop's main window when that is in front, else to the active
    // window.
    QWidget* window = DesktopInFront() ? DesktopWindow() : nullptr;
    if (!window) {
        WindowRec* w = ActiveOrFail();
        if (!w) return false;
        window = w->widget;
    }
    // The right and bottom edges are outside: in a window 240 wide, x runs from 0 to 239.
    if (x < 0 || y < 0 || x >= window->width() || y >= window->height()) {
        Fail(gLine, L"the point is outside the active window");
        return false;
    }
    // The deepest child at the point gets the event, or the window itself when it has none there.
    // With a child at (40, 60), the window's point (50, 70) becomes (10, 10) in the child.
    QWidget* t = window->childAt(x, y);
    if (!t) t = window;
    target = t;
    local = t->mapFrom(window, QPoint(x, y));
    return true;
}

// `mods` matters to the single steps `down`, `move` and `up`; Validate allows `ctrl` for no other
// verb. A tap is press and release in one action.
void Stylus(const std::wstring& verb, int x, int y, Qt::KeyboardModifiers mods) {
    QPointer<QWidget> t;
    QPoint p;
    if (!Target(x, y, t, p)) return;
    if (verb == L"down") return SendMouse(t, QEvent::MouseButtonPress, p, Qt::LeftButton, mods);
    if (verb == L"move") return SendMouse(t, QEvent::MouseMove, p, Qt::LeftButton, mods);
    if (verb == L"up") return SendMouse(t, QEvent::MouseButtonRelease, p, Qt::NoButton, mods);
    if (verb == L"hold" && DesktopInFront()) {
        // A press held on a desktop is its context menu, as a right click.
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, t->mapToGlobal(p));
        QApplication::sendEvent(t, &e);
        return DesktopPopup();
    }
    if (verb == L"hold") {
        // Raised before the press, so that code handling the press can already learn that a hold
        // is under way.
        gHold = true;
        SendMouse(t, QEvent::MouseButtonPress, p, Qt::LeftButton);
        // The local event loop lets the program's timers run while the stylus is down. It lasts
        // 100 ms longer than the tap-and-hold delay, so that delay has run out before the release.
        QEventLoop wait;
        QTimer::singleShot(TapAndHoldDelay() + 100, &wait, &QEventLoop::quit);
        wait.exec();
        gHold = false;
        // What the hold set off may have destroyed the widget; then there is nothing left to
        // release.
        if (t) SendMouse(t, QEvent::MouseButtonRelease, p, Qt::NoButton);
        return;
    }
    SendMouse(t, QEvent::MouseButtonPress, p, Qt::LeftButton);
    if (t) SendMouse(t, QEvent::MouseButtonRelease, p, Qt::NoButton);
    // The order in which Qt reports a double click: press, release, double-click, release. The
    // second press arrives as MouseButtonDblClick in place of a press.
    if (verb == L"doubletap") {
        if (t) SendMouse(t, QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        if (t) SendMouse(t, QEvent::MouseButtonRelease, p, Qt::NoButton);
    }
}

// The focused widget, else the widget of the active window, so that keys still reach a window in
// which nothing has the focus.
QWidget* KeyTarget() {
    if (QWidget* f = QApplication::focusWidget()) return f;
    WindowRec* w = GetActiveWindow();
    return w ? w->widget.data() : nullptr;
}

// Sends a press and a release without modifiers, as direct events. Shortcuts are not consulted;
// KeySequence does that.
void SendKey(int qtKey, const QString& text) {
    QPointer<QWidget> t = KeyTarget();
    if (!t) return Fail(gLine, L"nothing takes keys");
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(t, &press);
    // When the press destroyed its target, as a key that closes a dialog may, the release goes to
    // whatever takes keys now.
    if (!t) t = KeyTarget();
    if (!t) return;
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(t, &release);
}

// Hardware keys that the soft-key bar reports go to the window as messages.
void ReportedKey(int key) {
    WindowRec* w = ActiveOrFail();
    if (!w) return;
    // Press and release go to the window that was active at the start, as two messages of the same
    // key.
    Message down = Msg(MessageKind::KeyDown);
    down.key = key;
    Deliver(w, down);
    Message up = Msg(MessageKind::KeyUp);
    up.key = key;
    Deliver(w, up);
}

// One combination of keys, as the keyboard gives it: first to the shortcuts
// (the menus' keys), else to the focused control.
void KeySequence(const std::wstring& name) {
    // Validate let through exactly one combination, so element 0 exists.
    const QKeyCombination key = QKeySequence::fromString(ToQ(name))[0];
    QPointer<QWidget> t = KeyTarget();
    if (!t) return Fail(gLine, L"nothing takes keys");
    const Qt::KeyboardModifiers mods = key.keyboardModifiers();
    // True means that a shortcut used the key; sending the press as well would make the key act
    // twice.
    if (qt_sendShortcutOverrideEvent(t, 0, key.key(), mods, QString(), false, 1)) return;
    if (!t) return;
    QKeyEvent press(QEvent::KeyPress, key.key(), mods);
    QApplication::sendEvent(t, &press);
    if (!t) return;
    QKeyEvent release(QEvent::KeyRelease, key.key(), mods);
    QApplication::sendEvent(t, &release);
}

// The fixed names are tested before KeySequence because Qt may read the same words as other keys:
// its `Enter` is the keypad's key, while the script's is Return.
void Key(const std::wstring& name) {
    if (name == L"Left") return SendKey(Qt::Key_Left, {});
    if (name == L"Right") return SendKey(Qt::Key_Right, {});
    if (name == L"Up") return SendKey(Qt::Key_Up, {});
    if (name == L"Down") return SendKey(Qt::Key_Down, {});
    if (name == L"Enter") return SendKey(Qt::Key_Return, QStringLiteral("\r"));
    if (name == L"Escape") return SendKey(Qt::Key_Escape, QString(QChar(0x1B)));
    if (name == L"Hash") return SendKey(Qt::Key_NumberSign, QStringLiteral("#"));
    if (name == L"Talk") return ReportedKey(KeyTalk);
    if (name == L"VolumeUp") return ReportedKey(KeyVolumeUp);
    if (name != L"Back") return KeySequence(name);
    // Back: reported by a soft-key bar; without one it is a backspace.
    WindowRec* w = GetActiveWindow();
    // With a soft-key bar the window gets KeyBack as messages and decides itself what the key
    // does.
    if (w && GetSoftKeyBar(w)) return ReportedKey(KeyBack);
    SendKey(Qt::Key_Backspace, QStringLiteral("\b"));
}

void TypeText(const std::wstring& text) {
    for (wchar_t ch : text) {
        // The focus is looked up anew for each character, since the one before may have moved it
        // or opened a window.
        WindowRec* f = GetFocus();
        if (f && f->kind == WinKind::Control) {
            TypeChar(f, ch);
        } else {
            int key = ch < 128 ? QChar(ch).toUpper().unicode() : Qt::Key_unknown;
            SendKey(key, QString(QChar(static_cast<char16_t>(ch))));
        }
        // A character can end the script, for instance when nothing takes keys; the rest is then
        // dropped.
        if (gStatus >= 0) return;
    }
}

// Delivers the command as a message, without opening the soft-key menu. `command 105` is taken as
// the id 105; anything that is not a whole number is looked up as the text of an item.
void Command(const Action& a) {
    if (DesktopInFront()) return DesktopCommand(a.rest);
    WindowRec* w = ActiveOrFail();
    if (!w) return;
    int id = 0;
    if (!ToInt(a.rest, id) && !FindSoftKeyCommand(w, a.rest, id))
        return Fail(gLine, L"no soft-key menu item has this text");
    WindowRec* target = w;
    // A sheet without a procedure of its own cannot handle the command, so its current page gets
    // it.
    if (w->kind == WinKind::Sheet && !w->proc) target = GetPropertyPage(w, GetCurrentPage(w));
    Message m = Msg(MessageKind::Command, id);
    Deliver(target, m);
}

// The soft-key bar the screen shows at its bottom, whoever owns it.
WindowRec* ShownSoftKeyBar() {
    if (!Screen()) return nullptr;
    // Qt paints later children over earlier ones, so going through them backwards finds the
    // uppermost bar first. Bars that are hidden or have no height are passed over.
    const QObjectList& kids = Screen()->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* w = qobject_cast<QWidget*>(*it);
        WindowRec* r = w ? RecOf(w) : nullptr;
        if (r && r->alive && r->kind == WinKind::SoftKeyBar && w->isVisible() && w->height() > 0)
            return r;
    }
    return nullptr;
}

// The key is tapped as a person taps it: a dialog above the bar's window takes the tap.
void Softkey(const std::wstring& side) {
    WindowRec* w = ActiveOrFail();
    if (!w) return;
    Window bar = GetSoftKeyBar(w);
    // A window without a bar of its own uses the one visible on the screen.
    if (!bar) bar = ShownSoftKeyBar();
    if (!bar) return Fail(gLine, L"the active window has no soft keys");
    // The index counts both the items of the bar's menu and its buttons, so left is the first of
    // each and right the second. Both lists are checked, as either may be shorter.
    const int index = side == L"left" ? 0 : 1;
    if (index >= GetMenuItemCount(GetSoftKeyMenu(bar)))
        return Fail(gLine, L"there is no such soft key");
    const auto keys = bar->widget->findChildren<QAbstractButton*>();
    if (index >= keys.size()) return Fail(gLine, L"there is no such soft key");
    QPointer<QAbstractButton> key = keys[index];
    if (!key->isVisible() || !key->isEnabled())
        return Fail(gLine, L"the soft key is hidden or disabled");
    const QPoint mid(key->width() / 2, key->height() / 2);
    SendMouse(key, QEvent::MouseButtonPress, mid, Qt::LeftButton);
    if (key) SendMouse(key, QEvent::MouseButtonRelease, mid, Qt::NoButton);
}

void Wheel(int x, int y, int notches) {
    QPointer<QWidget> t;
    QPoint p;
    if (!Target(x, y, t, p)) return;
    // Qt measures the wheel in eighths of a degree, 120 to a notch: 2 notches are 240, and
    // negative counts turn the wheel the other way.
    QWheelEvent e(QPointF(p), QPointF(t->mapToGlobal(p)), QPoint(), QPoint(0, notches * 120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(t, &e);
}

// Two fingers 40 pixels apart about (x, y), spread to `factor` times that, lifted.
void Pinch(int x, int y, double factor) {
    WindowRec* w = ActiveOrFail();
    if (!w) return;
    if (x < 0 || y < 0 || x >= w->widget->width() || y >= w->widget->height())
        return Fail(gLine, L"the point is outside the active window");
    // Made once and kept for the life of the program, so that every pinch comes from the same
    // device.
    static QPointingDevice* finger = new QPointingDevice(
        QStringLiteral("script touch screen"), 1, QInputDevice::DeviceType::TouchScreen,
        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 2, 0);
    QPointer<QWidget> t = w->widget.data();
    auto send = [&](QEvent::Type type, QEventPoint::State state, double half) {
        if (!t) return;
        QList<QEventPoint> pts;
        for (int i = 0; i < 2; ++i) {
            // `half` is the distance of each finger from the centre: with x = 100 and 20 the
            // fingers are at 80 and 120. The ids 1 and 2 stay the same through all the events,
            // which lets Qt follow each finger.
            const QPointF local(x + (i ? half : -half), y);
            pts.append(QEventPoint(i + 1, state, local, t->mapToGlobal(local)));
        }
        QTouchEvent e(type, finger, Qt::NoModifier, pts);
        QApplication::sendEvent(t, &e);
    };
    // A factor of 1.5 moves the fingers from 20 to 30 pixels off the centre, so from 40 to 60
    // apart. The update at the old distance comes first, so that the spread starts from a known
    // position.
    send(QEvent::TouchBegin, QEventPoint::State::Pressed, 20);
    send(QEvent::TouchUpdate, QEventPoint::State::Updated, 20);
    send(QEvent::TouchUpdate, QEventPoint::State::Updated, 20 * factor);
    send(QEvent::TouchEnd, QEventPoint::State::Released, 20 * factor);
}

// Where control ID of the active window lies in its client area.
void LogRect(int id) {
    WindowRec* win = ActiveOrFail();
    WindowRec* c = win ? GetDlgItem(win, id) : nullptr;
    // Without a window ActiveOrFail has reported the failure already; this one is for a window
    // that lacks the control.
    if (win && !c) return Fail(gLine, L"the active window has no control " + std::to_wstring(id));
    if (!c || !c->widget) return;
    // Mapped up to the window, since a control's own position is relative to its parent.
    const QRect r(c->widget->mapTo(win->widget, QPoint(0, 0)), c->widget->size());
    // Right and bottom are sums because QRect::right() is one less. A control at (10, 20) of 100
    // by 30 is logged as `10 20 110 50`.
    LogLine(L"rect: " + std::to_wstring(id) + L" " + std::to_wstring(r.left()) + L" " +
            std::to_wstring(r.top()) + L" " + std::to_wstring(r.left() + r.width()) + L" " +
            std::to_wstring(r.top() + r.height()) + L" in " +
            std::to_wstring(win->widget->width()) + L"x" + std::to_wstring(win->widget->height()));
}

// The window system's close of the screen: its close button or Alt+F4.
void CloseScreen() {
    QWidget* main = Screen() ? Screen() : DesktopWindow();
    // On the desktop the tool windows close first, then the window quits as Quit does.
    if (!Screen() && main)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main && w->isVisible() && w->isWindow()) w->close();
    // The close event is sent directly, so its handling decides what happens; QWidget::close()
    // would also hide the widget once the event is accepted.
    QCloseEvent e;
    QApplication::sendEvent(main, &e);
}

// Logs what the control shows, by its Qt type. The rows of a list are joined by line breaks, which
// EscapeLogText writes as `\n`, and the current row is starred: with `b` selected, `a` and `b`
// become `a\n*b`.
void DesktopRead(int id) {
    QWidget* c = DesktopControl(id);
    if (!c) return;
    std::wstring text;
    if (auto* edit = qobject_cast<QLineEdit*>(c))
        text = ToW(edit->text());
    else if (auto* list = qobject_cast<QListWidget*>(c)) {
        for (int i = 0; i < list->count(); ++i) {
            if (i) text += L"\n";
            text += (i == list->currentRow() ? L"*" : L"") + ToW(list->item(i)->text());
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(c))
        text = ToW(plain->toPlainText());
    else if (auto* label = qobject_cast<QLabel*>(c))
        text = ToW(label->text());
    else if (auto* b = qobject_cast<QAbstractButton*>(c))
        text = ToW(b->text()) + (b->isChecked() ? L" [x]" : L" [ ]");
    LogLine(L"text: " + std::to_wstring(id) + L" " + EscapeLogText(text));
}

// The counterpart of DesktopRead for dialogs, with the same notation: a star before the selected
// row, `[x]` or `[ ]` after a check box.
void Read(int id) {
    if (DesktopInFront()) return DesktopRead(id);
    WindowRec* c = DialogControl(id);
    if (!c) return;
    std::wstring text;
    if (c->control == ControlKind::ListBox || c->control == ControlKind::DropDown) {
        const int sel = ListGetCurSel(c);
        for (int i = 0; i < ListCount(c); ++i) {
            if (i) text += L"\n";
            text += (i == sel ? L"*" : L"") + ListGetText(c, i);
        }
    } else if (c->control == ControlKind::CheckBox || c->control == ControlKind::TooltipCheckBox) {
        text = GetWindowText(c) + (IsChecked(c) ? L" [x]" : L" [ ]");
    } else {
        text = GetWindowText(c);
    }
    LogLine(L"text: " + std::to_wstring(id) + L" " + EscapeLogText(text));
}

// Types the text over the old one, key by key, so that the program sees each change. The text is
// what follows the id and one blank.
void SetText(const Action& a, int id) {
    if (DesktopInFront()) return DesktopSetText(id, AfterWords(a, 1));
    WindowRec* c = DialogControl(id);
    if (!c) return;
    if (!c->widget->isEnabled()) return Fail(gLine, L"the control is disabled");
    // TypeText sends to whatever has the focus, so the control must get it first.
    SetFocus(c);
    // 0 to -1 selects everything, so the first character replaces the old text and a lone
    // backspace empties the field.
    SetEditSelection(c, 0, -1);
    const std::wstring text = AfterWords(a, 1);
    if (text.empty())
        TypeChar(c, L'\b');
    else
        TypeText(text);
}

// TEXT repeated COUNT times on the clipboard, then Ctrl+V in the control, as a
// person pastes what another program copied.
void Paste(const Action& a, int id) {
    WindowRec* c = DialogControl(id);
    if (!c) return;
    if (!c->widget->isEnabled()) return Fail(gLine, L"the control is disabled");
    int count = 0;
    // Validate has made sure that this is a number from 1 to kMaxPasteCount.
    ToInt(a.words[1], count);
    // The text replaces what was on the clipboard and stays there after the paste.
    QGuiApplication::clipboard()->setText(
        QString::fromStdWString(AfterWords(a, 2)).repeated(count));
    SetFocus(c);
    QPointer<QWidget> t = c->widget.data();
    // 0x16 is the control character of Ctrl+V: the code of `V`, 0x56, with its upper bits cleared.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    QApplication::sendEvent(t, &press);
    if (!t) return;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    QApplication::sendEvent(t, &release);
}

void Check(int id, bool want) {
    QWidget* widget = nullptr;
    if (DesktopInFront()) {
        widget = DesktopControl(id);
    } else if (WindowRec* c = DialogControl(id)) {
        widget = c->widget;
    }
    if (!widget) return;
    auto* b = qobject_cast<QAbstractButton*>(widget);
    if (!b || !b->isCheckable()) return Fail(gLine, L"the control is not a check box");
    if (!b->isEnabled()) return Fail(gLine, L"the check box is disabled");
    // A real click, so that the program's handlers run. A box that already has the wanted state is
    // left alone, as a click would turn it over.
    if (b->isChecked() != want) b->click();
}

void Select(const Action& a, int id) {
    WindowRec* c = DialogControl(id);
    if (!c) return;
    const std::wstring text = AfterWords(a, 1);
    // The text must match exactly; of equal entries the first is selected. UserSelect stands for
    // the user's choice of row `i`.
    for (int i = 0; i < ListCount(c); ++i)
        if (ListGetText(c, i) == text) return UserSelect(c, i);
    Fail(gLine, L"the list has no such entry");
}

void Press(int id) {
    QWidget* widget = nullptr;
    if (DesktopInFront()) {
        widget = DesktopControl(id);
    } else if (WindowRec* c = DialogControl(id)) {
        widget = c->widget;
    }
    if (!widget) return;
    auto* b = qobject_cast<QAbstractButton*>(widget);
    if (!b) return Fail(gLine, L"the control is not a button");
    // A hidden button is refused as well, since a person could not press it.
    if (!b->isEnabled() || !b->isVisible()) return Fail(gLine, L"the button is disabled");
    // The button's handlers run inside this call, which may therefore last as long as a dialog
    // they open. Nothing of the button is touched afterwards.
    b->click();
}

void Page(int n) {
    WindowRec* d = TopDialog();
    if (!d || d->kind != WinKind::Sheet) return Fail(gLine, L"no tabbed dialog is open");
    // Pages count from 0, so a dialog with three pages takes 0 to 2.
    if (n < 0 || n >= static_cast<int>(d->pages.size())) return Fail(gLine, L"no such page");
    SetCurrentPage(d, n);
}

// Writes an uncompressed BMP of 24 bits a pixel by hand: a file header of 14 bytes, an info header
// of 40, then the rows. Returns false when the file cannot be opened or takes fewer bytes than
// given.
bool WriteBmp24(const QImage& src, const QString& path) {
    // In this format each pixel is one QRgb, which the cast of the scan line below relies on.
    const QImage img = src.convertToFormat(QImage::Format_RGB32);
    // A row is padded to a multiple of 4 bytes, as BMP demands: 5 pixels are 15 bytes, and (15 +
    // 3) & ~3 gives 16.
    const int w = img.width(), h = img.height(), row = (w * 3 + 3) & ~3;
    QByteArray data;
    // BMP stores its numbers with the lowest byte first, whatever the machine's own order.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) data.append(char((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](uint16_t v) {
        data.append(char(v & 0xFF));
        data.append(char(v >> 8));
    };
    data.append("BM");
    // The size of the whole file: for 5 by 2 pixels, 54 + 16 * 2 = 86.
    put32(54 + row * h);
    put32(0);
    // Where the pixels begin: right after the two headers, 14 + 40 bytes.
    put32(54);
    put32(40);
    put32(w);
    put32(h);
    put16(1);
    put16(24);
    put32(0);
    put32(row * h);
    // The resolution across and down in pixels per metre, about 72 to the inch.
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    // With a positive height in the header, BMP rows run from the bottom up, each pixel as blue,
    // green, red.
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            data.append(char(qBlue(line[x])));
            data.append(char(qGreen(line[x])));
            data.append(char(qRed(line[x])));
        }
        for (int p = w * 3; p < row; ++p) data.append('\0');
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

void Capture(const std::wstring& path) {
    QWidget* shown = nullptr;
    if (DesktopInFront()) {
        // The graph as shown, in device pixels.
        shown = DesktopChild("kalvoraCapture", true);
        if (!shown) return Fail(gLine, L"the main window shows no graph");
    } else if (WindowRec* w = ActiveOrFail()) {
        shown = w->widget;
    }
    if (!shown) return;
    // grab() has the widget paint itself into a picture, so the program's paint code runs within
    // this call. gBusy is set meanwhile, which keeps ScriptDuringPaint from taking another step
    // there.
    if (!WriteBmp24(shown->grab().toImage(), ToQ(path)))
        Fail(gLine, L"the picture cannot be written");
}

void Resize(int w, int h) {
    if (!Screen()) return Fail(gLine, L"the desktop layout has no device screen");
    if (w < 120 || h < 120 || w > 4000 || h > 4000) return Fail(gLine, L"the size is out of range");
    const QSize old = Screen()->size();
    Screen()->resize(w, h);
    // Lets the program handle the events of the change before the next action. The timer that Step
    // set may fire in here; as gBusy is set, it just schedules itself again.
    QCoreApplication::processEvents();
    if (Screen()->size() != old && Screen()->property("kalvoraResized").toSize() != QSize(w, h)) {
    }
}

void Give(Pending& p, const Action& a) {
    // An earlier answer of the same kind is still waiting. The line blamed is the earlier one,
    // whose question never came.
    if (p.set) return Fail(p.line, L"the answer was never asked for");
    // Clears the remains of the last answer, the age above all, which CheckStale would otherwise
    // hold against the new one.
    p = Pending{};
    p.set = true;
    p.line = a.line;
    p.text = a.rest;
    p.cancel = a.rest == L"cancel";
    int id = 0;
    // `choose 3` becomes id 3 with an empty text; `choose Copy` keeps id 0 and the text `Copy`.
    if (ToInt(a.rest, id)) p.id = id, p.text.clear();
}

// Carries out one action by its verb. It may run for long: an action that opens a dialog comes
// back when the dialog has ended, while further steps run from the dialog's event loop.
void Carry(const Action& a) {
    gLine = a.line;
    const auto& w = a.words;
    // Words that are not numbers leave these at 0. Where a verb needs the numbers, Validate has
    // checked them.
    int x = 0, y = 0;
    if (w.size() >= 1) ToInt(w[0], x);
    if (w.size() >= 2) ToInt(w[1], y);
    const std::wstring& v = a.verb;
    if (v == L"tap" || v == L"down" || v == L"move" || v == L"up" || v == L"hold" ||
        v == L"doubletap")
        Stylus(v, x, y, w.size() == 3 ? Qt::ControlModifier : Qt::NoModifier);
    else if (v == L"wheel") {
        int n = 0;
        ToInt(w[2], n);
        Wheel(x, y, n);
    } else if (v == L"pinch")
        Pinch(x, y, std::wcstod(w[2].c_str(), nullptr));
    else if (v == L"close")
        CloseScreen();
    else if (v == L"key")
        Key(w[0]);
    else if (v == L"text")
        TypeText(a.rest);
    else if (v == L"rect")
        LogRect(x);
    else if (v == L"focus") {
        if (DesktopInFront()) {
            // A row of the panel makes the main window the one in front again.
            const bool row = x >= kCtlRowEditBase && x < kCtlRowEditBase + 9;
            // This must come before DesktopControl, which searches the tool window for as long as
            // that is the active one.
            if (row && DesktopToolWindow()) DesktopWindow()->activateWindow();
            // activateWindow() merely asks the window system; this makes the main window the
            // active one for Qt at once, so the lookup below already finds it.
            if (row) QApplication::setActiveWindow(DesktopWindow());
            if (QWidget* c = DesktopControl(x)) c->setFocus(Qt::OtherFocusReason);
            return;
        }
        WindowRec* win = ActiveOrFail();
        WindowRec* c = win ? GetDlgItem(win, x) : nullptr;
        if (win && !c) Fail(gLine, L"the active window has no control " + w[0]);
        if (c) SetFocus(c);
    } else if (v == L"command")
        Command(a);
    else if (v == L"softkey")
        Softkey(w[0]);
    else if (v == L"choose")
        Give(gChoice, a);
    else if (v == L"answer")
        Give(gAnswer, a);
    else if (v == L"file")
        Give(gFile, a);
    else if (v == L"set")
        SetText(a, x);
    else if (v == L"paste")
        Paste(a, x);
    else if (v == L"check")
        Check(x, y == 1);
    else if (v == L"select")
        Select(a, x);
    else if (v == L"press")
        Press(x);
    else if (v == L"page")
        Page(x);
    else if (v == L"read")
        Read(x);
    else if (v == L"sip")
        ShowInputPanel(w[0] == L"show");
    else if (v == L"resize")
        Resize(x, y);
    else if (v == L"capture")
        Capture(a.rest);
    else if (v == L"state") {
        if (!RunStateDumper()) Fail(gLine, L"the program has no state to show");
    } else if (v == L"param") {
        std::wstring why;
        if (!RunParameterSetter(w[0], std::wcstod(w[1].c_str(), nullptr), why)) Fail(gLine, why);
    } else if (v == L"clipboard") {
        // A picture is logged by its size alone, and it goes before any text that the clipboard
        // holds as well.
        const QImage picture = QGuiApplication::clipboard()->image();
        if (!picture.isNull())
            LogLine(L"clipboard: picture " + std::to_wstring(picture.width()) + L"x" +
                    std::to_wstring(picture.height()));
        else
            LogLine(L"clipboard: " + EscapeLogText(GetClipboardText()));
    }
}

bool IsAnswer(const std::wstring& v) { return v == L"choose" || v == L"answer" || v == L"file"; }

// An answer must be taken by the action right after it.
void CheckStale() {
    // Giving an answer leaves its age at 0; the first action carried out after it raises the age
    // to 1 when it leaves the answer untaken. The next Step then fails on the line of the answer.
    for (Pending* p : {&gChoice, &gAnswer, &gFile})
        if (p->set && p->age >= 1) return Fail(p->line, L"nothing asked for this answer");
}

void Step();

// The next step is due at gDue; a step taken early (during a paint) makes the
// pending timer of an older schedule a no-op.
unsigned gSchedule = 0;
QDeadlineTimer gDue;

// Replaces whatever was scheduled: each timer keeps its own number, and when number 4 fires after
// number 5 was given out, it does nothing. The chain of steps therefore stays single, however
// often this is called.
void Schedule(int ms) {
    const unsigned mine = ++gSchedule;
    gDue = QDeadlineTimer(ms);
    QTimer::singleShot(ms, EventContext(), [mine] {
        if (mine == gSchedule) Step();
    });
}

// While long work runs a script can wait, look at the screen or stop the work,
// as a person can; the rest of the script goes on once the work has ended.
bool GoesOnDuringWork(const Action& a) {
    if (!LongWorkRunning()) return true;
    // The stop has been asked for already; the script waits until the work has really ended.
    if (LongWorkCancelled()) return false;
    if (a.verb == L"wait" || a.verb == L"capture") return true;
    if (a.verb == L"key") return a.words[0] == L"Escape" || a.words[0] == L"Back";
    if (a.verb != L"command") return false;
    int id = 0;
    if (!ToInt(a.rest, id) && !FindSoftKeyCommand(GetActiveWindow(), a.rest, id)) return false;
    // The test for 0 matters: LongWorkCancelCommand gives 0 when there is no such command, and an
    // id of 0 must not pass for it.
    return id != 0 && id == LongWorkCancelCommand();
}

// Carries out the next action and arranges for the one after it. It is called by the timer of
// Schedule, from whichever event loop is running, and early by ScriptDuringPaint. While an action
// or long work is in the way it looks again every 10 ms.
void Step() {
    if (!gActive || gStatus >= 0) return;
    if (gBusy) return Schedule(10);
    CheckStale();
    if (gStatus >= 0) return;
    if (gNext < gActions.size() && !GoesOnDuringWork(gActions[gNext])) return Schedule(10);
    if (gNext >= gActions.size()) {
        // An answer on the last line has nothing left to take it.
        for (Pending* p : {&gChoice, &gAnswer, &gFile})
            if (p->set) return Fail(p->line, L"nothing asked for this answer");
        return Stop(0);
    }
    // gNext moves on before the action runs, so that a dialog opening inside it finds its answer
    // on the following line (see Take).
    const Action a = gActions[gNext++];
    if (a.verb == L"wait") {
        int ms = 0;
        ToInt(a.words[0], ms);
        // A `wait` is just a later timer. It does not age a given answer, so it may stand between
        // the answer and the action that asks for it.
        return Schedule(std::max(0, ms));
    }
    // Scheduled before the action and not after: Carry may stay inside a dialog's event loop, and
    // this timer is what lets the script go on from there.
    Schedule(0);
    gBusy = true;
    Carry(a);
    gBusy = false;
    // Answers do not age one another, so a `choose` and a `file` can both be given ahead of the
    // action that asks for them.
    if (!IsAnswer(a.verb))
        for (Pending* p : {&gChoice, &gAnswer, &gFile})
            if (p->set) ++p->age;
}

// A box, popup or file dialog opening now takes a given answer, or the next line
// when that line is its answer.
bool Take(Pending& p, const wchar_t* verb) {
    // The answer may stand before the action or after it. With `press 5` followed by `answer OK`,
    // gNext already points at the answer while the button's handler opens its box; the line is
    // used up here and Step does not see it.
    if (!p.set && gNext < gActions.size() && gActions[gNext].verb == verb) {
        Give(p, gActions[gNext++]);
    }
    if (!p.set) return false;
    // Only the mark is cleared; id, text and cancel stay for the caller to copy.
    p.set = false;
    gLine = p.line;
    return true;
}

}  // namespace

// Lets a step be taken from inside a paint, for long drawing during which the timers may not get
// their turn. The step must be due, and gBusy rules out a paint that an action itself has caused.
void ScriptDuringPaint() {
    if (!gActive || gStatus >= 0 || gBusy || gNext >= gActions.size() || !gDue.hasExpired()) return;
    // Only what cannot disturb the picture being composed.
    const std::wstring& verb = gActions[gNext].verb;
    if (verb == L"capture" || verb == L"wait") Step();
}

bool ScriptMode() { return gActive; }
// Keeps each logged value on a single line by writing line breaks, carriage returns and tabs as
// two characters.
std::wstring EscapeLogText(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\n')
            out += L"\\n";
        else if (c == L'\r')
            out += L"\\r";
        else if (c == L'\t')
            out += L"\\t";
        else
            out += c;
    }
    return out;
}
// Writes when a script is running or has ended, so lines logged while the program closes down
// still appear; without a script nothing is written.
void ScriptLog(const std::wstring& line) {
    if (gActive || gStatus >= 0) LogLine(line);
}
int ScriptStatus() { return gStatus; }
bool ScriptBusy() { return gBusy; }
// With false, the timer of Step may carry out the next action from an event loop that runs inside
// the current one.
void SetScriptBusy(bool busy) { gBusy = busy; }
bool ScriptHoldPending() { return gHold; }
void ScriptFail(const std::wstring& why) { Fail(gLine, why); }

// The three ScriptTake functions return false when the script offers no answer of their kind, and
// then leave their results untouched.
bool ScriptTakePopupChoice(int& id, std::wstring& text, bool& cancel) {
    if (!Take(gChoice, L"choose")) return false;
    id = gChoice.id;
    text = gChoice.text;
    cancel = gChoice.cancel;
    return true;
}

bool ScriptTakeAnswer(std::wstring& answer) {
    if (!Take(gAnswer, L"answer")) return false;
    answer = gAnswer.text;
    return true;
}

bool ScriptTakeFile(std::wstring& path, bool& cancel) {
    if (!Take(gFile, L"file")) return false;
    path = gFile.text;
    cancel = gFile.cancel;
    return true;
}

// Reads and checks the whole script before anything runs. The first line that is not well formed
// stops the reading, and `error` names the line and what it wants.
bool LoadScript(const std::wstring& path, std::wstring& error) {
    QFile f(ToQ(path));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = L"cannot read the script " + QuoteText(path);
        return false;
    }
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    gLines.clear();
    gActions.clear();
    for (int i = 0; i < lines.size(); ++i) {
        std::wstring s = ToW(lines[i]);
        // Blanks at the end of a line are dropped, so a text typed by the script cannot end in
        // one.
        while (!s.empty() && (s.back() == L'\r' || s.back() == L' ' || s.back() == L'\t'))
            s.pop_back();
        // Blank lines and comments are kept here too, so that the index stays the line number less
        // one, as Source expects.
        gLines.push_back(s);
        size_t start = s.find_first_not_of(L" \t");
        if (start == std::wstring::npos || s[start] == L'#') continue;
        s = s.substr(start);
        Action a;
        a.line = i + 1;
        const size_t sp = s.find_first_of(L" \t");
        a.verb = s.substr(0, sp);
        // Just one blank is taken off after the verb: `text  a` types a blank and then `a`.
        a.rest = sp == std::wstring::npos ? L"" : s.substr(sp + 1);
        a.words = Words(a.rest);
        const std::wstring why = Validate(a);
        if (!why.empty()) {
            error = L"script line " + std::to_wstring(a.line) + L": " + QuoteText(why) + L": " +
                    QuoteText(s);
            return false;
        }
        gActions.push_back(a);
    }
    return true;
}

// Does not carry anything out yet: the first step comes from a timer, once an event loop runs.
// LoadScript must have filled the list; an empty one ends at the first step with status 0.
void StartScript() {
    gActive = true;
    gNext = 0;
    Schedule(0);
}

}  // namespace plat
