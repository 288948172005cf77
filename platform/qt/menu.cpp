// SPDX-License-Identifier: GPL-3.0-or-later
// Menus from menu resources, popup menus tracked at a point, and soft-key bars.
#include "platform/menu.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <functional>

#include "platform/dialog.h"
#include "platform/qt/runtime.h"
#include "platform/work.h"
#include "resources/templates.h"

namespace plat {

// Keeps menus as trees of plain item records and builds Qt widgets from them only when something
// is shown. Lookups by id or text walk a tree depth first and return pointers into its item
// vectors. A popup first announces itself to its owner, then takes the choice from a script or
// from a QMenu filled from the records, and reports the end of the menu loop. A soft-key bar shows
// the first two items of its menu as buttons; a press sends a command or opens that item's submenu
// as a popup.
struct MenuItemRec {
    int id = 0;
    std::wstring text;
    bool separator = false;
    bool grayed = false;
    bool checked = false;
    // Owned by the item: DestroyMenu frees it along with the parent. Null for commands and
    // separators.
    Menu sub = nullptr;
};

struct MenuRec {
    int resourceId = 0;
    std::vector<MenuItemRec> items;
};

namespace {

Menu Build(int resourceId, const std::vector<MenuItemTemplate>& items) {
    auto* m = new MenuRec;
    m->resourceId = resourceId;
    for (const MenuItemTemplate& t : items) {
        MenuItemRec r{t.id, t.text, t.separator, t.grayed, t.checked, nullptr};
        // Submenus carry the resource id of their root, so a popup opened from one is logged under
        // the resource it came from.
        if (!t.items.empty()) r.sub = Build(resourceId, t.items);
        m->items.push_back(r);
    }
    return m;
}

// Copying the record duplicates the submenu pointers only, so the loop replaces each with a deep
// copy. Otherwise two trees would share a submenu and DestroyMenu would free it twice.
Menu Copy(Menu m) {
    auto* c = new MenuRec(*m);
    for (MenuItemRec& i : c->items)
        if (i.sub) i.sub = Copy(i.sub);
    return c;
}

// Separators and submenu items are skipped even if their id matches, so the setters by id reach
// commands only. Of duplicate ids the first in depth-first order wins. The pointer is valid until
// an item is inserted into or erased from its menu.
MenuItemRec* FindId(Menu m, int id) {
    if (!m) return nullptr;
    for (MenuItemRec& i : m->items) {
        if (!i.separator && !i.sub && i.id == id) return &i;
        if (i.sub)
            if (MenuItemRec* f = FindId(i.sub, id)) return f;
    }
    return nullptr;
}

// The first enabled command item whose text is exactly `text`, depth first.
MenuItemRec* FindText(Menu m, const std::wstring& text) {
    if (!m) return nullptr;
    for (MenuItemRec& i : m->items) {
        if (i.sub) {
            if (MenuItemRec* f = FindText(i.sub, text)) return f;
        } else if (!i.separator && i.text == text) {
            return &i;
        }
    }
    return nullptr;
}

// Qt takes a single & as the mark of a shortcut letter; doubled, it is drawn as a plain character,
// so "A & B" goes in as "A && B".
QString MenuText(const std::wstring& t) {
    QString s = ToQ(t);
    s.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return s;
}

void Fill(QMenu* q, Menu m, Window owner) {
    // A submenu is filled anew each time it is about to show, so the entries of the previous round
    // must go first.
    q->clear();
    for (MenuItemRec& i : m->items) {
        if (i.separator) {
            q->addSeparator();
        } else if (i.sub) {
            QMenu* sub = q->addMenu(MenuText(i.text));
            sub->setEnabled(!i.grayed);
            Menu s = i.sub;
            // The message precedes Fill so that changes made to the records during Deliver show up
            // in the entries. The raw record pointer is captured, so the tree must outlive the
            // running popup.
            QObject::connect(sub, &QMenu::aboutToShow, [sub, s, owner] {
                Message msg = Msg(MessageKind::PopupOpening, 0, 0);
                msg.menu = s;
                Deliver(owner, msg);
                Fill(sub, s, owner);
            });
        } else {
            QAction* a = q->addAction(MenuText(i.text));
            a->setData(i.id);
            a->setEnabled(!i.grayed);
            // Qt ignores setChecked on an action that is not checkable, hence this order. Picking
            // the entry leaves the record's own flag alone; that changes through CheckMenuItem.
            a->setCheckable(i.checked);
            a->setChecked(i.checked);
        }
    }
}

int Interactive(Menu m, int x, int y, unsigned align, Window owner) {
    QMenu q;
    Fill(&q, m, owner);
    const QSize size = q.sizeHint();
    // With an owner widget the point is in that widget's coordinates, without one it is already
    // global.
    QPoint at = owner && owner->widget ? owner->widget->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    // Centring wins if both horizontal flags are set. A 120 by 80 menu asked for at (200, 300),
    // centred and bottom aligned, gets its corner at (140, 220).
    if (align & AlignCenter)
        at.rx() -= size.width() / 2;
    else if (align & AlignRight)
        at.rx() -= size.width();
    if (align & AlignBottom) at.ry() -= size.height();
    QAction* chosen;
    {
        const EndsOnTerminate ends(&q);
        chosen = q.exec(at);
    }
    // A null action means the menu was closed without a choice. Since 0 reports that, a command
    // needs a nonzero id to be told from a cancel.
    return chosen && !Terminating() ? chosen->data().toInt() : 0;
}

// True when `item` lies in a disabled submenu of `m`, which a person cannot open.
bool InDisabledSubmenu(Menu m, const MenuItemRec* item, bool disabled = false) {
    // The flag carries the state of the ancestors down, so one grayed submenu disables everything
    // beneath it. Items are compared by address, so the pointer must come from this same tree. The
    // item's own gray state is left to the caller.
    if (!m) return false;
    for (MenuItemRec& i : m->items) {
        if (&i == item) return disabled;
        if (i.sub && InDisabledSubmenu(i.sub, item, disabled || i.grayed)) return true;
    }
    return false;
}

int Scripted(Menu m) {
    int id = 0;
    bool cancel = false;
    std::wstring text;
    if (!ScriptTakePopupChoice(id, text, cancel) || cancel) return 0;
    // A text from the script takes precedence; the id counts only when the text is empty.
    MenuItemRec* item = text.empty() ? FindId(m, id) : FindText(m, text);
    if (!item) {
        ScriptFail(L"the popup menu has no such item");
        return 0;
    }
    // Both lookups return grayed items too, so a choice that a person could not make is refused
    // here.
    if (item->grayed || InDisabledSubmenu(m, item)) {
        ScriptFail(L"the chosen popup item is disabled");
        return 0;
    }
    return item->id;
}

}  // namespace

Menu LoadMenu(int id) {
    const MenuTemplate* t = LoadMenuTemplate(id);
    return t ? Build(id, t->items) : nullptr;
}

// Null is accepted, which lets the loop pass on each item's submenu untested.
void DestroyMenu(Menu m) {
    if (!m) return;
    for (MenuItemRec& i : m->items) DestroyMenu(i.sub);
    delete m;
}

Menu GetSubMenu(Menu m, int pos) {
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return nullptr;
    // The parent still owns the result, so the caller must not destroy it. Commands and separators
    // give null.
    return m->items[pos].sub;
}
int GetMenuItemCount(Menu m) { return m ? static_cast<int>(m->items.size()) : 0; }
int GetMenuItemId(Menu m, int pos) {
    if (!m || pos < 0 || pos >= GetMenuItemCount(m)) return 0;
    const MenuItemRec& i = m->items[pos];
    return i.sub || i.separator ? 0 : i.id;
}
std::wstring GetMenuItemText(Menu m, int pos) {
    if (!m || pos < 0 || pos >= GetMenuItemCount(m)) return L"";
    return m->items[pos].text;
}

void CheckMenuItem(Menu m, int id, bool checked) {
    if (MenuItemRec* i = FindId(m, id)) i->checked = checked;
}
bool IsMenuItemChecked(Menu m, int id) {
    MenuItemRec* i = FindId(m, id);
    return i && i->checked;
}
void EnableMenuItem(Menu m, int id, bool enabled) {
    if (MenuItemRec* i = FindId(m, id)) i->grayed = !enabled;
}
bool IsMenuItemEnabled(Menu m, int id) {
    MenuItemRec* i = FindId(m, id);
    return i && !i->grayed;
}
void SetMenuItemText(Menu m, int id, const std::wstring& text) {
    if (MenuItemRec* i = FindId(m, id)) i->text = text;
}

// The menu receives a deep copy: the caller keeps its own tree, and later changes to that one do
// not show here. The position is clamped, so 99 in a menu of three items appends.
void InsertSubMenu(Menu m, int pos, Menu sub, const std::wstring& text) {
    if (!m || !sub) return;
    pos = std::clamp(pos, 0, GetMenuItemCount(m));
    MenuItemRec r;
    r.text = text;
    r.sub = Copy(sub);
    m->items.insert(m->items.begin() + pos, r);
}

void DeleteMenuItemAt(Menu m, int pos) {
    if (!m || pos < 0 || pos >= GetMenuItemCount(m)) return;
    // Erasing a record drops just the pointer, so the subtree has to be freed first.
    DestroyMenu(m->items[pos].sub);
    m->items.erase(m->items.begin() + pos);
}

// Going by position also reaches submenu items, which EnableMenuItem cannot find.
void EnableMenuItemAt(Menu m, int pos, bool enabled) {
    if (m && pos >= 0 && pos < GetMenuItemCount(m)) m->items[pos].grayed = !enabled;
}

Menu MakeListMenu(const std::vector<std::wstring>& texts, int checked) {
    auto* m = new MenuRec;
    for (size_t i = 0; i < texts.size(); ++i) {
        MenuItemRec r;
        // Ids start at 1 because 0 means no choice. With three texts and `checked` 2, the ids are
        // 1, 2 and 3 and the second is ticked; 0 ticks none.
        r.id = static_cast<int>(i) + 1;
        r.text = texts[i];
        r.checked = r.id == checked;
        m->items.push_back(r);
    }
    return m;
}

int TrackPopupMenu(Menu m, int x, int y, unsigned align, Window owner) {
    if (!m) return 0;
    // Sent before either path reads the records, so a script meets the same menu state as a
    // person.
    Message open = Msg(MessageKind::PopupOpening, 0, 1);
    open.menu = m;
    Deliver(owner, open);
    // A program that is ending chooses nothing.
    const int chosen = Terminating()  ? 0
                       : ScriptMode() ? Scripted(m)
                                      : Interactive(m, x, y, align, owner);
    ScriptLog(L"popup: " + std::to_wstring(m->resourceId) + L" -> " +
              (chosen ? std::to_wstring(chosen) : std::wstring(L"cancel")));
    // Sent after a cancel as well, and before the caller acts on the choice: in PressSoftKey it
    // precedes the command.
    Message end = Msg(MessageKind::MenuLoopEnd);
    Deliver(owner, end);
    return chosen;
}

// --- soft-key bars ---
int SoftKeyBarHeight() { return 40; }

namespace {

void SendBarCommand(WindowRec* bar, int id) {
    WindowRec* target = bar->owner;
    // A sheet without a procedure of its own passes the command to its current page.
    if (target && target->kind == WinKind::Sheet && !target->proc) {
        target = GetPropertyPage(target, GetCurrentPage(target));
    }
    Message m = Msg(MessageKind::Command, id);
    Deliver(target, m);
}

QPushButton* KeyButton(WindowRec* bar, int index) {
    auto keys = bar->widget->findChildren<QPushButton*>();
    return index >= 0 && index < keys.size() ? keys[index] : nullptr;
}

int KeyIndex(WindowRec* bar, int id) {
    // Values below 2 are taken as key positions, larger ones as command ids: 1 is the second key,
    // while 100 is looked up among the first two items. KeyButton turns a negative result into
    // null.
    if (id < 2) return id;
    for (int i = 0; i < GetMenuItemCount(bar->menu) && i < 2; ++i)
        if (GetMenuItemId(bar->menu, i) == id) return i;
    return -1;
}

}  // namespace

Window CreateSoftKeyBar(Window window, int menuId) {
    if (!window || !EnsureScreen()) return nullptr;
    // Asking again for the same menu returns the living bar as it is.
    for (WindowRec* b : window->bars)
        if (b->kind == WinKind::SoftKeyBar && b->id == menuId && b->alive) return b;
    Menu m = LoadMenu(menuId);
    if (!m) return nullptr;
    WindowRec* bar = NewRec(WinKind::SoftKeyBar);
    bar->className = L"menu_worker";
    bar->id = menuId;
    bar->menu = m;
    bar->owner = window;
    auto* w = new QWidget(Screen());
    Bind(bar, w);
    w->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(w);
    // Under a finger the keys take the bar's whole height, not just their text's.
    const bool touch = TouchTarget() > 0;
    row->setContentsMargins(2, touch ? 0 : 2, 2, touch ? 0 : 2);
    for (int i = 0; i < 2; ++i) {
        auto* key = new QPushButton(w);
        // A press must not take the keyboard focus from the window being worked in.
        key->setFocusPolicy(Qt::NoFocus);
        if (touch) key->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        row->addWidget(key);
        if (i >= GetMenuItemCount(m)) {
            // The unused key is hidden, not left out, so button positions keep matching for
            // KeyButton.
            key->hide();
            continue;
        }
        key->setText(MenuText(m->items[i].text));
        key->setEnabled(!m->items[i].grayed);
        QObject::connect(key, &QPushButton::clicked, [bar, i] { PressSoftKey(bar, i); });
    }
    const QSize s = Screen()->size();
    w->setGeometry(0, s.height() - SoftKeyBarHeight(), s.width(), SoftKeyBarHeight());
    window->bars.push_back(bar);
    w->show();
    RaiseWithBars(window);
    return bar;
}

Window GetSoftKeyBar(Window window) {
    if (!window) return nullptr;
    // Searched from the back, so the bar added last wins among the visible ones.
    for (auto it = window->bars.rbegin(); it != window->bars.rend(); ++it)
        if ((*it)->kind == WinKind::SoftKeyBar && (*it)->alive && (*it)->widget &&
            (*it)->widget->isVisible())
            return *it;
    return nullptr;
}

Menu GetSoftKeyMenu(Window bar) { return bar ? bar->menu : nullptr; }

void ShowSoftKey(Window bar, int id, bool show) {
    if (!bar || !bar->widget) return;
    if (QPushButton* k = KeyButton(bar, KeyIndex(bar, id))) k->setVisible(show);
}

void EnableSoftKey(Window bar, int id, bool enable) {
    if (!bar || !bar->widget) return;
    const int index = KeyIndex(bar, id);
    if (index >= 0 && index < GetMenuItemCount(bar->menu)) bar->menu->items[index].grayed = !enable;
    if (QPushButton* k = KeyButton(bar, index)) k->setEnabled(enable);
}

void PressSoftKey(Window bar, int index) {
    if (!bar || !bar->menu || index < 0 || index >= GetMenuItemCount(bar->menu)) return;
    QPushButton* key = KeyButton(bar, index);
    if (key && (!key->isVisible() || !key->isEnabled())) return;
    MenuItemRec& item = bar->menu->items[index];
    // A plain command is still sent during long work; only the popup below is refused then.
    if (!item.sub) {
        SendBarCommand(bar, item.id);
        return;
    }
    if (LongWorkRunning()) return;  // no menu over work that only a stop may interrupt
    WindowRec* owner = bar->owner;
    // The popup opens above its key, centred on it.
    QPoint at = key ? key->mapTo(Screen(), QPoint(key->width() / 2, 0)) : QPoint(0, 0);
    // TrackPopupMenu expects owner coordinates, so the screen point is converted back.
    if (owner && owner->widget) at = owner->widget->mapFrom(Screen(), at);
    const int chosen = TrackPopupMenu(item.sub, at.x(), at.y(), AlignCenter | AlignBottom, owner);
    if (chosen) SendBarCommand(bar, chosen);
}

// Hidden bars are searched too, oldest first, submenus included. `id` is left untouched when
// nothing matches.
bool FindSoftKeyCommand(Window window, const std::wstring& text, int& id) {
    if (!window) return false;
    for (WindowRec* b : window->bars)
        if (b->kind == WinKind::SoftKeyBar && b->alive)
            if (MenuItemRec* i = FindText(b->menu, text)) {
                id = i->id;
                return true;
            }
    return false;
}

bool HasSoftKeyBar(Window window) { return GetSoftKeyBar(window) != nullptr; }

}  // namespace plat
