// Modal dialogs from templates and the tabbed property sheet.
#include "platform/dialog.h"

#include <QEvent>
#include <QTabWidget>

#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/qt/host.h"
#include "platform/qt/runtime.h"
#include "platform/shell.h"

namespace plat {
namespace {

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

// Opens `d` over its owner, runs it until EndDialog and closes it.
int RunDialog(WindowRec* d, Window owner, int logId) {
    if (owner) {
        WindowRec* top = GetTopLevel(owner);
        d->ownerWasEnabled = top->widget && top->widget->isEnabled();
        EnableWindow(top, false);
    }
    TopLevels().push_back(d);
    d->widget->show();
    if (logId) ScriptLog(L"dialog: " + std::to_wstring(logId) + L" open");
    Activate(d);
    FocusFirst(d);
    Message create = Msg(MessageKind::Create);
    Deliver(d, create);
    for (WindowRec* p : d->pages) {
        Message pc = Msg(MessageKind::Create);
        Deliver(p, pc);
    }
    if (!d->ended && !QuitPosted()) {
        QEventLoop loop;
        d->loop = &loop;
        RunLoop(loop);
        d->loop = nullptr;
    }
    const int code = d->endCode;
    for (WindowRec* p : d->pages) DestroyWindow(p);
    DestroyWindow(d);
    if (logId) ScriptLog(L"dialog: " + std::to_wstring(logId) + L" closed");
    if (owner) {
        WindowRec* top = GetTopLevel(owner);
        if (top->alive) {
            EnableWindow(top, d->ownerWasEnabled);
            Activate(top);
        }
    }
    ActivateTopmost();
    return code;
}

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

Point SmallDialogPosition(const Rect& o, Size d, bool touch) {
    const int left = o.left + (o.Width() - d.cx) / 2;
    const int f = o.Height() - d.cy;
    int top = o.top + f / 2;
    if (touch) top = static_cast<int>((o.top + f / 2) - 0.3 * f);
    return Point{left, top};
}

int DialogBox(int templateId, Window owner, DialogProc proc) {
    const DialogTemplate* t = LoadDialogTemplate(templateId);
    if (!t || !EnsureScreen()) return -1;
    if (QuitPosted()) return 0;
    WindowRec* d = BuildDialog(*t, WinKind::Dialog, proc, Screen());
    d->parent = owner ? GetTopLevel(owner) : nullptr;
    d->widget->setGeometry(DialogGeometry(d, *t, owner));
    return RunDialog(d, owner, templateId);
}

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
    if (!EnsureScreen() || QuitPosted()) return 0;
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
        if (!t) continue;
        WindowRec* p = BuildDialog(*t, WinKind::Page, pg.proc, nullptr);
        p->parent = s;
        s->pages.push_back(p);
        tabs->addTab(p->widget, ToQ(pg.title.empty() ? t->title : pg.title));
    }
    tabs->setCurrentIndex(std::clamp(sheet.startPage, 0, std::max(0, tabs->count() - 1)));
    struct Resizer : QObject {
        QTabWidget* tabs;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Resize)
                tabs->setGeometry(QRect(QPoint(0, 0), static_cast<QWidget*>(o)->size()));
            return false;
        }
    };
    auto* resizer = new Resizer;
    resizer->setParent(s->widget);
    resizer->tabs = tabs;
    s->widget->installEventFilter(resizer);
    if (sheet.softKeyMenu) CreateSoftKeyBar(s, sheet.softKeyMenu);
    if (sheet.onCreate) sheet.onCreate(s);
    return RunDialog(s, sheet.owner, 0);
}

Window GetPropertyPage(Window sheet, int index) {
    if (!sheet || index < 0 || index >= static_cast<int>(sheet->pages.size())) return nullptr;
    return sheet->pages[index];
}

int GetCurrentPage(Window sheet) {
    auto* tabs = sheet ? static_cast<QTabWidget*>(sheet->tabs) : nullptr;
    return tabs ? tabs->currentIndex() : -1;
}

void SetCurrentPage(Window sheet, int index) {
    if (auto* tabs = sheet ? static_cast<QTabWidget*>(sheet->tabs) : nullptr)
        tabs->setCurrentIndex(index);
}

}  // namespace plat
