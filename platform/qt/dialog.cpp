// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs from templates and the tabbed property sheet.
#include "platform/dialog.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/qt/host.h"
#include "platform/qt/runtime.h"
#include "platform/shell.h"

namespace plat {
namespace {

// Running dialogs that have an owner, in opening order with the innermost at the back. RunDialog
// adds and removes the entries; a dialog opened without an owner never gets in, so it blocks
// nothing.
std::vector<WindowRec*> gModal;

bool IsInput(QEvent::Type t) {
    switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::NativeGesture:
        case QEvent::Gesture:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
            return true;
        default:
            return false;
    }
}

// The top-level window a widget of the screen belongs to; a soft-key bar or a
// tooltip belongs to its owner's. Null for the screen's own widgets (the input panel).
WindowRec* TopLevelOf(QWidget* w) {
    WindowRec* r = RecOf(w);
    while (r && (r->kind == WinKind::SoftKeyBar || r->kind == WinKind::ToolTip)) r = r->owner;
    return r ? GetTopLevel(r) : nullptr;
}

// While a dialog runs, input on the screen reaches only the dialog and its bar:
// the windows below, their soft keys included, get none. Popups, message boxes
// and file dialogs are windows of their own and stay reachable.
class ModalFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Installed on the application, this sees the events of every object, so the cheap tests
        // come first. Returning false lets the event through.
        if (gModal.empty() || !o->isWidgetType() || !IsInput(e->type())) return false;
        auto* w = static_cast<QWidget*>(o);
        // Popups and message boxes have a window() other than the screen and pass here, as does
        // input aimed at the screen widget itself.
        if (w->window() != Screen() || w == Screen()) return false;
        WindowRec* top = TopLevelOf(w);
        if (!top || top == gModal.back()) return false;
        // Only the start of a press beeps; the moves and the release that follow are swallowed
        // silently.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::TouchBegin) MessageBeep();
        return true;
    }
};

// Takes the first child that is visible, enabled and accepts focus, else the dialog's own widget.
// isVisible() is false until the dialog is shown, so RunDialog calls show() before this.
void FocusFirst(WindowRec* d) {
    for (WindowRec* c : d->children)
        if (c->widget && c->widget->isVisible() && c->widget->isEnabled() &&
            c->widget->focusPolicy() != Qt::NoFocus) {
            c->widget->setFocus();
            return;
        }
    if (d->widget) d->widget->setFocus();
}

QRect DialogGeometry(WindowRec* d, const DialogTemplate& t, Window owner) {
    if (t.fullScreen) return ScreenArea();
    const Rect o = owner ? GetWindowRect(GetTopLevel(owner)) : ScreenRect();
    const Size size{t.width, t.height};
    const Point p = SmallDialogPosition(o, size, PlatformType() == L"PocketPC");
    (void)d;
    return QRect(p.x, p.y, t.width, t.height);
}

// --- rows for a finger ---
// On the touch type a dialog laid out by its template alone gets rows a finger can
// hit: every field, drop-down, check box and button at least TouchTarget() high, the
// rows below pushed down, labels centred beside their fields, group boxes grown
// around their rows. Where that does not fit (a screen turned on its side) the
// template's places stand; a dialog whose rows the program places keeps them.
bool FingerKind(ControlKind k) {
    return k == ControlKind::Edit || k == ControlKind::DropDown || k == ControlKind::Button ||
           k == ControlKind::CheckBox || k == ControlKind::TooltipCheckBox;
}

// Keeps the template's places and works out the layout from them afresh on each Apply, so repeated
// resizes don't add up. It is parented to the dialog's widget and goes away with it.
struct TouchRows : QObject {
    WindowRec* dialog = nullptr;
    std::vector<std::pair<WindowRec*, QRect>> placed;  // the template's places
    QSize templateSize;
    // Set for a dialog that isn't full screen: it may grow to hold its rows. A full-screen one has
    // to fit the height it has, and is laid out again on each resize.
    bool small = false;
    bool applying = false;

    void Apply() {
        const int target = TouchTarget();
        QWidget* w = dialog->widget;
        if (!w || applying) return;
        applying = true;
        struct Row {
            int top, bottom, extra;
        };
        std::vector<std::pair<int, int>> spans;  // finger controls: top, height
        for (auto& [c, r] : placed)
            if (c->alive && c->widget && !c->widget->isHidden() && FingerKind(c->control)) {
                // A rectangle taller than the control needs counts only by its size hint plus 8: a
                // template height of 80 with a hint of 14 gives 22.
                const int h = std::min(r.height(), c->widget->sizeHint().height() + 8);
                if (h < target) spans.emplace_back(r.top(), h);
            }
        // Sorted by top, each control has to be compared only with the last row when overlapping
        // ones are merged.
        std::sort(spans.begin(), spans.end());
        std::vector<Row> rows;
        for (auto [top, h] : spans) {
            // Overlapping controls share one row, which grows by the largest need among them. With
            // a target of 40, controls at top 10, height 20 and top 12, height 22 make the row 10
            // to 34 with 20 extra.
            if (!rows.empty() && top < rows.back().bottom) {
                rows.back().bottom = std::max(rows.back().bottom, top + h);
                rows.back().extra = std::max(rows.back().extra, target - h);
            } else {
                rows.push_back({top, top + h, target - h});
            }
        }
        // Sums the extra of the rows that end at or above y. With rows 10 to 30 and 40 to 60, each
        // 20 extra, y = 10 moves by 0, y = 40 by 20 and y = 70 by 40.
        auto shift = [&rows](int y) {
            int sum = 0;
            for (const Row& r : rows)
                if (r.bottom <= y) sum += r.extra;
            return sum;
        };
        // Only the first 24 units of a control's height count, so a tall one that starts well
        // above a row isn't taken as part of it.
        auto rowOf = [&rows](const QRect& r) -> const Row* {
            for (const Row& row : rows)
                if (r.top() < row.bottom && r.top() + std::min(r.height(), 24) > row.top)
                    return &row;
            return nullptr;
        };
        // All new places are worked out before any widget moves, because whether they fit is known
        // only from the lowest one.
        std::vector<QRect> now;
        int bottom = 0;
        for (auto& [c, r] : placed) {
            QRect n = r;
            const Row* row = rowOf(r);
            const int h = std::min(r.height(), c->widget ? c->widget->sizeHint().height() + 8 : 0);
            if (c->control == ControlKind::GroupBox) {
                n.setTop(r.top() + shift(r.top()));
                // QRect::bottom() is the last row inside, hence the + 1 to ask for the edge. A box
                // from 0 with height 70 around the two rows of the shift example keeps its top and
                // ends up 110 high.
                n.setBottom(r.bottom() + shift(r.bottom() + 1));
            } else if (row && FingerKind(c->control) && h < target) {
                n.moveTop(r.top() + shift(row->top));
                n.setHeight(target);
            } else {
                // A label in a row with 20 extra goes down 10 more, which keeps it centred beside
                // its taller field. A control outside any row only follows the rows above it.
                n.moveTop(r.top() + shift(r.top()) + (row ? row->extra / 2 : 0));
            }
            now.push_back(n);
            if (c->widget && !c->widget->isHidden()) bottom = std::max(bottom, n.bottom() + 1);
        }
        // Leaves 4 below the lowest visible control: a template height of 100 with the lowest edge
        // at 136 grows by 40.
        const int grow = small ? std::max(bottom + 4 - templateSize.height(), 0) : 0;
        const int room = small ? ScreenArea().height() : w->height();
        const bool fits =
            !rows.empty() && (small ? templateSize.height() + grow <= room : bottom <= room);
        // All controls move or none do. Without a fit each goes back to its template place, which
        // also undoes an earlier touch layout after a resize.
        for (size_t i = 0; i < placed.size(); ++i)
            if (placed[i].first->widget)
                placed[i].first->widget->setGeometry(fits ? now[i] : placed[i].second);
        // Half of the growth goes upwards so the dialog stays centred where it was, but its top
        // never passes the top of the screen area.
        if (small && fits && grow > 0) {
            const QRect g = w->geometry();
            w->setGeometry(g.x(), std::max(g.y() - grow / 2, ScreenArea().top()), g.width(),
                           templateSize.height() + grow);
        }
        applying = false;
    }

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize && !small) Apply();
        return false;
    }
};

void FitRowsForTouch(WindowRec* d, const DialogTemplate& t) {
    if (TouchTarget() <= 0 || !d->widget) return;
    auto* rows = new TouchRows;
    rows->dialog = d;
    rows->small = !t.fullScreen;
    rows->templateSize = QSize(t.width, t.height);
    // Where the template and the dialog's own code put them.
    const size_t n = std::min(t.controls.size(), d->children.size());
    // Controls are taken by position, at most as many as the template lists, and with their
    // present geometry, so places changed while Create was handled are the ones kept.
    for (size_t i = 0; i < n; ++i) {
        WindowRec* c = d->children[i];
        if (c->widget) rows->placed.emplace_back(c, c->widget->geometry());
    }
    rows->setParent(d->widget);
    d->widget->installEventFilter(rows);
    rows->Apply();
}

// Opens `d` over its owner, runs it until EndDialog and closes it.
int RunDialog(WindowRec* d, Window owner, int logId) {
    // Must stay paired with the erase after the loop; a leftover entry would keep blocking input
    // to the windows below.
    if (owner) gModal.push_back(d);
    if (owner) {
        WindowRec* top = GetTopLevel(owner);
        // Read before the owner is disabled and restored at the end, so an owner that was already
        // disabled doesn't come back enabled.
        d->ownerWasEnabled = top->widget && top->widget->isEnabled();
        EnableWindow(top, false);
    }
    TopLevels().push_back(d);
    d->widget->show();
    if (logId) ScriptLog(L"dialog: " + std::to_wstring(logId) + L" open");
    Activate(d);
    FocusFirst(d);
    // Create is delivered with the dialog already shown, and to the sheet before its pages. A
    // handler may call EndDialog at this point.
    Message create = Msg(MessageKind::Create);
    Deliver(d, create);
    for (WindowRec* p : d->pages) {
        Message pc = Msg(MessageKind::Create);
        Deliver(p, pc);
    }
    if (const DialogTemplate* t = d->kind == WinKind::Dialog ? LoadDialogTemplate(d->id) : nullptr)
        FitRowsForTouch(d, *t);
    // If EndDialog already ran during Create there was no loop to exit, so the ended flag is what
    // keeps the dialog from waiting forever.
    if (!d->ended && !QuitPosted()) {
        QEventLoop loop;
        d->loop = &loop;
        RunLoop(loop);
        // The loop lives on this stack frame, so the pointer is cleared before the frame's block
        // ends.
        d->loop = nullptr;
    }
    const int code = d->endCode;
    gModal.erase(std::remove(gModal.begin(), gModal.end(), d), gModal.end());
    for (WindowRec* p : d->pages) DestroyWindow(p);
    DestroyWindow(d);
    if (logId) ScriptLog(L"dialog: " + std::to_wstring(logId) + L" closed");
    if (owner) {
        WindowRec* top = GetTopLevel(owner);
        // The owner may have been destroyed while the dialog ran; only a live one is enabled and
        // activated again.
        if (top->alive) {
            EnableWindow(top, d->ownerWasEnabled);
            Activate(top);
        }
    }
    ActivateTopmost();
    return code;
}

// Builds the record, its host widget and its controls, but shows nothing. The caller sets the
// parent record and the geometry.
WindowRec* BuildDialog(const DialogTemplate& t, WinKind kind, WindowProc proc, QWidget* parent) {
    WindowRec* d = NewRec(kind);
    d->className = L"Dialog";
    d->title = t.title;
    d->id = t.id;
    d->proc = proc;
    d->fullScreen = t.fullScreen;
    auto* host = new HostWidget(d, parent);
    host->setAutoFillBackground(false);
    for (const ControlTemplate& c : t.controls) MakeControl(d, host, c);
    return d;
}

}  // namespace

// This is the live list: opening or closing a dialog changes it, so copy it before running code
// that may do either.
const std::vector<WindowRec*>& ModalDialogs() { return gModal; }
WindowRec* ModalDialog() { return gModal.empty() ? nullptr : gModal.back(); }

// Repeated calls do nothing, and the QApplication must exist by the first one.
void InstallModalFilter() {
    static ModalFilter* filter = nullptr;
    if (filter) return;
    filter = new ModalFilter;
    qApp->installEventFilter(filter);
}

// Centres the dialog over `o`, or with touch puts it a fifth of the free height down. An owner 320
// high at top 0 and a dialog 120 high leave 200 free, giving a top of 100, or 40 with touch. The
// result isn't clamped: a dialog taller than its owner starts above it.
Point SmallDialogPosition(const Rect& o, Size d, bool touch) {
    const int left = o.left + (o.Width() - d.cx) / 2;
    const int f = o.Height() - d.cy;
    int top = o.top + f / 2;
    if (touch) top = static_cast<int>((o.top + f / 2) - 0.3 * f);
    return Point{left, top};
}

// Blocks until EndDialog and returns its code. Without a template or screen the result is -1, and
// after a quit was posted 0.
int DialogBox(int templateId, Window owner, DialogProc proc) {
    const DialogTemplate* t = LoadDialogTemplate(templateId);
    if (!t || !EnsureScreen()) return -1;
    if (QuitPosted()) return 0;
    if (owner && Terminating()) return IdCancel;  // the program is ending: nothing asks
    WindowRec* d = BuildDialog(*t, WinKind::Dialog, proc, Screen());
    d->parent = owner ? GetTopLevel(owner) : nullptr;
    d->widget->setGeometry(DialogGeometry(d, *t, owner));
    return RunDialog(d, owner, templateId);
}

// Given a page, this ends the sheet that holds it. It only records the code and stops the loop;
// RunDialog then destroys the windows, so the dialog still exists when this returns.
void EndDialog(Window dialog, int code) {
    while (dialog && dialog->kind == WinKind::Page) dialog = dialog->parent;
    while (dialog && dialog->kind == WinKind::Control) dialog = dialog->parent;
    if (!dialog) return;
    dialog->ended = true;
    dialog->endCode = code;
    if (dialog->loop) dialog->loop->exit(0);
}

bool IsFullScreenDialog(Window d) { return d && d->fullScreen; }

void FitDialogToScreen(Window d) {
    if (d && d->widget && d->fullScreen) d->widget->setGeometry(ScreenArea());
}

// --- property sheet ---
int PropertySheetBox(const PropertySheet& sheet) {
    if (!EnsureScreen() || QuitPosted() || Terminating()) return 0;
    // The sheet itself has no template controls; its content is the tab widget and the pages.
    DialogTemplate st;
    st.title = sheet.caption;
    st.fullScreen = true;
    WindowRec* s = BuildDialog(st, WinKind::Sheet, sheet.proc, Screen());
    s->parent = sheet.owner ? GetTopLevel(sheet.owner) : nullptr;
    s->widget->setGeometry(ScreenArea());
    auto* tabs = new QTabWidget(s->widget);
    s->tabs = tabs;
    tabs->setGeometry(QRect(QPoint(0, 0), s->widget->size()));
    for (const PropertyPage& pg : sheet.pages) {
        const DialogTemplate* t = LoadDialogTemplate(pg.templateId);
        // A page without a template is skipped in both the page list and the tabs, so their
        // indices stay in step. If the second of three is missing, the third gets index 1.
        if (!t) continue;
        WindowRec* p = BuildDialog(*t, WinKind::Page, pg.proc, nullptr);
        p->parent = s;
        s->pages.push_back(p);
        tabs->addTab(p->widget, ToQ(pg.title.empty() ? t->title : pg.title));
    }
    // With no pages the upper bound would be -1, below the lower one, which std::clamp doesn't
    // allow; the inner max keeps it at 0.
    tabs->setCurrentIndex(std::clamp(sheet.startPage, 0, std::max(0, tabs->count() - 1)));
    // Tabs wider than the sheet (a phone held upright) give way to a chooser: one
    // key across the top naming the page shown, whose popup lists the pages.
    auto* chooser = new QPushButton(s->widget);
    // Tapping the chooser leaves the keyboard focus where it was on the page.
    chooser->setFocusPolicy(Qt::NoFocus);
    const auto named = [tabs, chooser] {
        chooser->setText(tabs->tabText(tabs->currentIndex()) + QStringLiteral("  \u25BE"));
    };
    QObject::connect(tabs, &QTabWidget::currentChanged, chooser, named);
    QObject::connect(chooser, &QPushButton::clicked, [s, tabs, chooser] {
        std::vector<std::wstring> titles;
        for (int i = 0; i < tabs->count(); ++i) titles.push_back(ToW(tabs->tabText(i)));
        // The list counts from 1, which leaves 0 for nothing chosen: the third page has tab index
        // 2 and is passed as 3, and the result is turned back by subtracting 1.
        Menu list = MakeListMenu(titles, tabs->currentIndex() + 1);
        const QPoint at = chooser->mapTo(s->widget, QPoint(0, chooser->height()));
        const int chosen = TrackPopupMenu(list, at.x(), at.y(), AlignLeft | AlignTop, s);
        DestroyMenu(list);
        if (chosen > 0) tabs->setCurrentIndex(chosen - 1);
    });
    named();
    struct Resizer : QObject {
        QTabWidget* tabs;
        QPushButton* chooser;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() != QEvent::Resize) return false;
            const QSize size = static_cast<QWidget*>(o)->size();
            // Tabs needing 400 on a sheet 320 wide give way to the chooser. When they fit, h is 0
            // and the tab widget fills the whole sheet.
            const bool choose = tabs->tabBar()->sizeHint().width() > size.width();
            const int h = choose ? std::max(TouchTarget(), tabs->tabBar()->sizeHint().height()) : 0;
            chooser->setVisible(choose);
            chooser->setGeometry(0, 0, size.width(), h);
            tabs->tabBar()->setVisible(!choose);
            tabs->setGeometry(QRect(0, h, size.width(), size.height() - h));
            return false;
        }
    };
    auto* resizer = new Resizer;
    resizer->setParent(s->widget);
    resizer->tabs = tabs;
    resizer->chooser = chooser;
    s->widget->installEventFilter(resizer);
    // The sheet got its size before the filter was installed, so the first layout is run by hand
    // with a made-up resize event.
    QResizeEvent first(s->widget->size(), s->widget->size());
    resizer->eventFilter(s->widget, &first);
    if (sheet.softKeyMenu) CreateSoftKeyBar(s, sheet.softKeyMenu);
    // Runs before the sheet is shown and before Create reaches the sheet or its pages, when the
    // pages already exist.
    if (sheet.onCreate) sheet.onCreate(s);
    return RunDialog(s, sheet.owner, 0);
}

Window GetPropertyPage(Window sheet, int index) {
    if (!sheet || index < 0 || index >= static_cast<int>(sheet->pages.size())) return nullptr;
    return sheet->pages[index];
}

// Gives -1 for a null sheet, a window without tabs or a sheet with no pages.
int GetCurrentPage(Window sheet) {
    auto* tabs = sheet ? static_cast<QTabWidget*>(sheet->tabs) : nullptr;
    return tabs ? tabs->currentIndex() : -1;
}

// The change raises currentChanged, which also renames the chooser. QTabWidget ignores an index
// out of range.
void SetCurrentPage(Window sheet, int index) {
    if (auto* tabs = sheet ? static_cast<QTabWidget*>(sheet->tabs) : nullptr)
        tabs->setCurrentIndex(index);
}

}  // namespace plat
