// SPDX-License-Identifier: GPL-3.0-or-later
// Controls on Qt widgets: creation from templates, the control handler placed in
// front of a control, notifications to the dialog and the control operations.
#include "platform/controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolTip>
#include <QValidator>
#include <algorithm>
#include <vector>

#include "platform/msgbox.h"
#include "platform/qt/host.h"
#include "platform/qt/runtime.h"
#include "platform/shell.h"

namespace plat {
namespace {

// Resource pictures of the help page are addressed as "/GIF/<number>".
class HtmlViewer : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // An address ending in "/GIF/12" is served from ":/kalvora/gif/12.gif"; the 5 skips "/GIF/"
    // itself. When the picture cannot be opened, the browser's own lookup takes over.
    QVariant loadResource(int type, const QUrl& url) override {
        const QString path = url.path();
        const int at = path.indexOf(QStringLiteral("/GIF/"));
        if (at >= 0) {
            QFile f(QStringLiteral(":/kalvora/gif/%1.gif").arg(path.mid(at + 5)));
            if (f.open(QIODevice::ReadOnly)) return f.readAll();
        }
        return QTextBrowser::loadResource(type, url);
    }
};

// Splits at the first "~~": "Name~~Full name" shows "Name" with the tip "Full name". Text without
// the mark is shown whole and the tip is emptied.
void SplitTip(const std::wstring& text, std::wstring& shown, std::wstring& tip) {
    const size_t at = text.find(L"~~");
    shown = at == std::wstring::npos ? text : text.substr(0, at);
    tip = at == std::wstring::npos ? L"" : text.substr(at + 2);
}

WindowRec* Container(WindowRec* c) { return c ? c->parent : nullptr; }

// Sends to the record that holds the control, which for a control on a page need not be the dialog
// itself. `other` is filled in for focus changes alone.
void Notify(WindowRec* c, int code, WindowRec* other = nullptr) {
    Message m = Msg(MessageKind::Notify, c->id, code);
    m.control = c;
    m.other = other;
    Deliver(Container(c), m);
}

// A click arrives as Command, unlike the other notifications, so a handler finds buttons and check
// boxes there.
void SendCommand(WindowRec* c) {
    Message m = Msg(MessageKind::Command, c->id, NotifyClicked);
    m.control = c;
    Deliver(Container(c), m);
}

// Backspace has to pass here, or a numeric field could not be corrected by key. The minus sign is
// left to LeadingMinus.
bool NumericAllows(wchar_t ch) {
    return (ch >= L'0' && ch <= L'9') || ch == L'.' || ch == L',' || ch == L'\b';
}

// A minus sign is taken as the first character only, so that every bound can be typed.
bool LeadingMinus(WindowRec* c, wchar_t ch) {
    auto* e = qobject_cast<QLineEdit*>(c->widget);
    if (ch != L'-' || !e) return false;
    // Judges the text as it will be once the selection is replaced. With "-5" fully selected the
    // rest is empty, so a new minus is taken; with the caret before an unselected "-5" it is
    // refused, as one is already there.
    QString rest = e->text();
    int at = e->cursorPosition();
    if (e->hasSelectedText()) {
        at = e->selectionStart();
        rest.remove(at, e->selectedText().size());
    }
    return at == 0 && !rest.startsWith(QLatin1Char('-'));
}

// --- the limit of a one-line edit ---
// True when replacing the edit's selection by n characters would pass its limit.
bool PassesLimit(WindowRec* c, qsizetype n) {
    // The selected characters are counted out, since the new ones replace them. With limit 10, 8
    // characters and 3 selected, 5 more make 10 and fit, 6 make 11 and do not. A limit of 0 means
    // none, and controls other than one-line edits have none.
    auto* e = qobject_cast<QLineEdit*>(c->widget);
    if (!e || c->limit <= 0) return false;
    return e->text().size() - e->selectedText().size() + n > c->limit;
}

void RefuseLongText(WindowRec* c) {
    // The dialog is told through NotifyMaxText, with the limit in `x`, so that its handler can
    // name the figure.
    Message m = Msg(MessageKind::Notify, c->id, NotifyMaxText);
    m.control = c;
    m.x = c->limit;
    Deliver(Container(c), m);
}

// A paste as the edit's own does it, refused whole when it would pass the limit:
// never cut, so that the field shows all that it was given or nothing of it.
void PasteInto(WindowRec* c, QClipboard::Mode mode) {
    auto* e = qobject_cast<QLineEdit*>(c->widget);
    if (!e || e->isReadOnly()) return;
    if (PassesLimit(c, QGuiApplication::clipboard()->text(mode).size())) return RefuseLongText(c);
    // paste() reads the normal clipboard only, so text from the X11 selection is inserted by hand.
    if (mode == QClipboard::Clipboard) return e->paste();
    e->insert(QGuiApplication::clipboard()->text(mode));
}

// What reaches the edit past the checks here is refused whole as well.
class LimitValidator : public QValidator {
public:
    // Reads the limit from the record at each check, so a later SetEditLimit takes effect without
    // a new validator. The record must outlive the edit, which owns this object.
    LimitValidator(WindowRec* c, QObject* parent) : QValidator(parent), rec_(c) {}
    State validate(QString& input, int&) const override {
        // Invalid makes QLineEdit reject the change as a whole; Intermediate would let the long
        // text in.
        return rec_->limit > 0 && input.size() > rec_->limit ? Invalid : Acceptable;
    }

private:
    WindowRec* rec_;
};

// Pastes, drops and input-method texts into a limited edit; true when taken here.
bool HookInsertion(WindowRec* c, QEvent* e) {
    auto* edit = qobject_cast<QLineEdit*>(c->widget);
    // Without a limit nothing is taken here, and Qt handles pastes, drops and the context menu in
    // its own way.
    if (!edit || c->limit <= 0) return false;
    switch (e->type()) {
        case QEvent::ContextMenu: {
            // The menu's own paste would cut nothing but say nothing either.
            QMenu* menu = edit->createStandardContextMenu();
            for (QAction* a : menu->actions()) {
                // Qt's paste action is found by its object name, as its visible text changes with
                // the language.
                if (a->objectName() != QStringLiteral("edit-paste")) continue;
                // The edit's own connection has to go first; otherwise one choice would paste
                // twice, once past the check.
                QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
                QObject::connect(a, &QAction::triggered,
                                 [c] { PasteInto(c, QClipboard::Clipboard); });
            }
            // The menu runs its own event loop until it closes, so it can be deleted right after.
            menu->exec(static_cast<QContextMenuEvent*>(e)->globalPos());
            delete menu;
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            // A drop that fits goes on to the edit, which inserts it as usual.
            if (!d->mimeData()->hasText() || !PassesLimit(c, d->mimeData()->text().size()))
                return false;
            // Ignoring the drop tells the drag's source that its text was not taken.
            d->ignore();
            RefuseLongText(c);
            return true;
        }
        case QEvent::InputMethod: {
            auto* im = static_cast<QInputMethodEvent*>(e);
            // While a composition is still under way the commit string is empty and adds nothing,
            // so it passes as long as the text is within the limit.
            if (!PassesLimit(c, im->commitString().size())) return false;
            MessageBeep();
            return true;
        }
        case QEvent::MouseButtonRelease:
            // The X11 selection pasted by the middle button.
            if (static_cast<QMouseEvent*>(e)->button() != Qt::MiddleButton ||
                !QGuiApplication::clipboard()->supportsSelection())
                return false;
            // The middle button's release is consumed here whether or not the text fits, so the
            // edit does not paste a second time and no StylusUp is sent for it.
            PasteInto(c, QClipboard::Selection);
            return true;
        default:
            return false;
    }
}

bool IsTooltipKind(ControlKind k) {
    return k == ControlKind::TooltipLabel || k == ControlKind::TooltipCheckBox;
}

// Colours the dialog's handler asks for, applied before each paint of the control.
void ApplyColours(WindowRec* c, QWidget* w) {
    Message m = Msg(MessageKind::ColorRequest, c->id);
    m.control = c;
    // The message starts with the system colours, so a handler that takes it may change just one
    // of them. When nobody takes it the control keeps its present palette.
    m.textColor = GetSysColor(SysColor::WindowText);
    m.bkColor = GetSysColor(SysColor::Window);
    if (!Deliver(Container(c), m)) return;
    QPalette pal = w->palette();
    const QColor text = ToQColor(m.textColor);
    QColor back = ToQColor(m.bkColor);
    // A solid brush overrides the background colour; a hollow one leaves it and turns off the
    // label's or check box's fill further down.
    if (m.brush && !m.brush->hollow) back = ToQColor(m.brush->color);
    // This runs inside the paint event, and setPalette asks for another paint. Returning when the
    // colours already match is what ends that cycle.
    if (pal.color(QPalette::Text) == text && pal.color(QPalette::Base) == back &&
        pal.color(QPalette::Window) == back)
        return;
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Window, back);
    w->setPalette(pal);
    const bool fill = !m.transparentBk && !(m.brush && m.brush->hollow);
    if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w)) w->setAutoFillBackground(fill);
}

// Turns a mouse event into a stylus message for the control's own handler. True, when the handler
// took it, keeps the event from the Qt widget.
bool HookStylus(WindowRec* c, QEvent* e) {
    auto* me = static_cast<QMouseEvent*>(e);
    MessageKind kind = MessageKind::StylusDown;
    switch (e->type()) {
        case QEvent::MouseButtonPress:
            kind = MessageKind::StylusDown;
            break;
        case QEvent::MouseMove:
            kind = MessageKind::StylusMove;
            break;
        case QEvent::MouseButtonRelease:
            kind = MessageKind::StylusUp;
            break;
        default:
            kind = MessageKind::DoubleTap;
            break;
    }
    // The tip appears on the press itself, as a stylus cannot hover, and goes away on release.
    if (kind == MessageKind::StylusDown && !c->tip.empty())
        QToolTip::showText(me->globalPosition().toPoint(), ToQ(c->tip), c->widget);
    if (kind == MessageKind::StylusUp && !c->tip.empty()) QToolTip::hideText();
    // Moves with no button down are hovering, which a stylus does not have; only drags become
    // StylusMove.
    if (kind == MessageKind::StylusMove && !me->buttons()) return false;
    // The event may come from a scroll area's viewport, whose origin differs from the control's,
    // so the point goes through global coordinates.
    const QPoint p = c->widget->mapFromGlobal(me->globalPosition().toPoint());
    Message m = Msg(kind);
    m.x = p.x();
    m.y = p.y();
    return Deliver(c, m);
}

// Labels and other widgets that the Tab key would pass over are left out, as are hidden and
// disabled ones.
bool Focusable(const WindowRec* c) {
    const QWidget* w = c->widget;
    return c->alive && w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// A keypad has no Tab and no stylus: as its dialog manager does, Up and Down move
// the focus between a dialog's controls and Left and Right change a drop-down
// (a check box: Right checks it, Left clears it).
// Lists and text areas keep their arrows.
bool KeypadArrow(WindowRec* c, int key) {
    if (PlatformType() != L"Smartphone") return false;
    QWidget* w = c->widget;
    if (key == KeyLeft || key == KeyRight) {
        if (auto* check = qobject_cast<QCheckBox*>(w)) {  // a list of two
            // click() is used instead of setChecked() because it raises the clicked signal, which
            // sends Command to the dialog. A box already in the wanted state sends nothing, but
            // the key is still used up.
            if (check->isChecked() != (key == KeyRight)) check->click();
            return true;
        }
        auto* box = qobject_cast<QComboBox*>(w);
        if (!box || box->count() == 0) return false;
        // Stops at both ends. With 3 entries, Right on index 2 stays at 2 and sends nothing; with
        // no selection (-1) either key picks index 0.
        const int i = std::clamp(box->currentIndex() + (key == KeyRight ? 1 : -1), 0,
                                 static_cast<int>(box->count()) - 1);
        if (i == box->currentIndex()) return true;
        // Setting the index from code does not raise activated(), so the two notifications of a
        // user's choice are sent by hand, in the same order.
        box->setCurrentIndex(i);
        Notify(c, NotifySelChange);
        Notify(c, NotifyDropDownClosed);
        return true;
    }
    if (key != KeyUp && key != KeyDown) return false;
    if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
        !qobject_cast<QAbstractButton*>(w))
        return false;
    WindowRec* d = Container(c);
    if (!d) return false;
    std::vector<WindowRec*> order;
    // The order is that of the dialog's children list, which is the order of creation. The control
    // itself is always included, so the search below finds it even when it is not focusable.
    for (WindowRec* o : d->children)
        if (o == c || Focusable(o)) order.push_back(o);
    const auto at = std::find(order.begin(), order.end(), c) - order.begin();
    const auto next = at + (key == KeyDown ? 1 : -1);
    // No wrapping: Down on the last control or Up on the first leaves the focus there, and the key
    // counts as handled all the same.
    if (next >= 0 && next < static_cast<long>(order.size()))
        order[static_cast<size_t>(next)]->widget->setFocus(Qt::TabFocusReason);
    return true;
}

// A key meets its checks in a fixed order: the control's handler as KeyDown or KeyUp, the keypad
// arrows, a limited paste, the length limit, the handler again as Char, then the numeric filter.
// The first to take it returns true and the widget does not see the key; false hands it to Qt.
bool HookKey(WindowRec* c, QKeyEvent* e, bool press) {
    Message m = Msg(press ? MessageKind::KeyDown : MessageKind::KeyUp);
    m.key = MessageKey(e->key());
    if (Deliver(c, m)) return true;
    if (press && KeypadArrow(c, m.key)) return true;
    if (press && c->limit > 0 && e->matches(QKeySequence::Paste)) {
        PasteInto(c, QClipboard::Clipboard);
        return true;
    }
    // Releases and keys without text, such as the arrows, end here, so Char is sent once per
    // press.
    if (!press || e->text().isEmpty()) return false;
    const wchar_t ch = static_cast<wchar_t>(e->text()[0].unicode());
    // Tab, Escape and other control characters go to Qt without a Char message; Backspace and
    // Enter are the exceptions.
    if (ch < 0x20 && ch != L'\b' && ch != L'\r') return false;
    // At the limit a typed character is dropped before anything sees it, so that
    // the row's picker does not offer names for a letter the field refuses.
    if (ch != L'\b' && ch != L'\r' && PassesLimit(c, 1)) {
        MessageBeep();
        return true;
    }
    Message cm = Msg(MessageKind::Char);
    cm.ch = ch;
    if (Deliver(c, cm)) return true;
    // Comes after the handler, which may thus take a character that the numeric filter would
    // refuse.
    if (c->numeric && ch != L'\r' && !NumericAllows(ch) && !LeadingMinus(c, ch)) {
        MessageBeep();
        return true;
    }
    return false;
}

// While an edit has no focus its caret stands at 0, so that the start of a long text is visible.
// The real selection waits in parkStart and parkEnd, and the selection functions work on those two
// until the edit is unparked.
void ParkEdit(WindowRec* c) {
    auto* e = qobject_cast<QLineEdit*>(c->widget);
    // Parking a second time would save the caret at 0 over the real selection.
    if (!e || c->parked) return;
    // Must be read before `parked` is set, because from then on GetEditSelection answers from the
    // saved pair.
    GetEditSelection(c, c->parkStart, c->parkEnd);
    c->parked = true;
    e->setCursorPosition(0);
}

void UnparkEdit(WindowRec* c) {
    if (!c->parked) return;
    // Cleared first, or SetEditSelection would write the saved pair again and leave the widget as
    // it is.
    c->parked = false;
    SetEditSelection(c, c->parkStart, c->parkEnd);
}

// One stateless filter serves all controls and the viewports of the scrolling ones; the record is
// looked up from the widget for each event. It must be installed on widgets only, because of the
// unchecked cast below.
class ControlFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override {
        WindowRec* c = RecOf(static_cast<QWidget*>(obj));
        if (!c || !c->alive || c->kind != WinKind::Control) return false;
        switch (e->type()) {
            case QEvent::KeyPress:
                return HookKey(c, static_cast<QKeyEvent*>(e), true);
            case QEvent::KeyRelease:
                return HookKey(c, static_cast<QKeyEvent*>(e), false);
            case QEvent::ContextMenu:
            case QEvent::Drop:
            case QEvent::InputMethod:
                return HookInsertion(c, e);
            case QEvent::MouseButtonRelease:
                // The middle-button paste has first claim on the release; other releases become
                // StylusUp.
                if (HookInsertion(c, e)) return true;
                return HookStylus(c, e);
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
            case QEvent::MouseButtonDblClick:
                return HookStylus(c, e);
            case QEvent::FocusIn:
            case QEvent::FocusOut: {
                // Focus events of a viewport are skipped, so that a scrolling control reports each
                // change once.
                if (obj != c->widget) return false;
                const bool in = e->type() == QEvent::FocusIn;
                // A popup over the edit takes the focus only for a moment.
                if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
                    // Done before the notifications, so a handler that calls SetEditSelection
                    // reaches the live edit on gaining focus and the saved pair after losing it.
                    if (in)
                        UnparkEdit(c);
                    else
                        ParkEdit(c);
                }
                WindowRec* other = in ? nullptr : GetFocus();
                Message m = Msg(MessageKind::Notify, c->id, in ? NotifySetFocus : NotifyKillFocus);
                m.control = c;
                m.other = other;
                // The control's own handler hears of the change first, then its parent. Neither
                // can stop it: false lets Qt finish its own focus work.
                Deliver(c, m);
                Notify(c, in ? NotifySetFocus : NotifyKillFocus, other);
                return false;
            }
            case QEvent::Paint:
                // Paints of the viewport do not ask again; the colours are requested with the
                // control's own paint.
                if (obj == c->widget) ApplyColours(c, c->widget);
                return false;
            case QEvent::ToolTip:
                return c->tip.empty() ? false : false;
            default:
                return false;
        }
    }
};

ControlFilter* Filter() {
    // Created on first use and kept until the program ends, as controls refer to it for their
    // whole life.
    static ControlFilter* f = new ControlFilter;
    return f;
}

QWidget* BuildWidget(WindowRec* c, const ControlTemplate& t, QWidget* parent) {
    std::wstring shown, tip;
    SplitTip(t.text, shown, tip);
    // Other kinds keep a "~~" in their text as it stands.
    if (IsTooltipKind(t.kind))
        c->tip = tip;
    else
        shown = t.text;
    // Right alignment wins when both style bits are set.
    const Qt::Alignment h = (t.style & StyleRightAlign) ? Qt::AlignRight
                            : (t.style & StyleCenter)   ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
    switch (t.kind) {
        case ControlKind::Static:
        case ControlKind::TooltipLabel: {
            auto* l = new QLabel(ToQ(shown), parent);
            l->setAlignment(h | Qt::AlignTop);
            l->setWordWrap(true);
            if (!tip.empty() && IsTooltipKind(t.kind)) l->setToolTip(ToQ(tip));
            return l;
        }
        case ControlKind::Edit: {
            auto* e = new QLineEdit(ToQ(shown), parent);
            e->setAlignment(h | Qt::AlignVCenter);
            e->setReadOnly(t.style & StyleReadOnly);
            c->numeric = t.style & StyleNumeric;
            // textEdited is raised by the user's edits and not by setText, so SetControlText does
            // not send NotifyChange for a one-line edit.
            QObject::connect(e, &QLineEdit::textEdited, [c] { Notify(c, NotifyChange); });
            return e;
        }
        case ControlKind::MultiLineEdit: {
            auto* e = new QPlainTextEdit(parent);
            // The text is set before the signal is connected, so building the control sends no
            // NotifyChange.
            e->setPlainText(ToQ(shown));
            e->setReadOnly(t.style & StyleReadOnly);
            e->setVerticalScrollBarPolicy((t.style & StyleVScroll) ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
            e->setHorizontalScrollBarPolicy((t.style & StyleHScroll) ? Qt::ScrollBarAsNeeded
                                                                     : Qt::ScrollBarAlwaysOff);
            // Without scroll bars it is a line of columns: no wrapping either.
            if ((t.style & StyleHScroll) || !(t.style & StyleVScroll))
                e->setLineWrapMode(QPlainTextEdit::NoWrap);
            // Mouse events in a scroll area arrive at its viewport, not at the control, so the
            // filter is needed there too.
            e->viewport()->installEventFilter(Filter());
            QObject::connect(e, &QPlainTextEdit::textChanged, [c, e] {
                // textChanged comes for changes from code as well; the focus test keeps those
                // silent unless the user is in the field.
                if (e->hasFocus()) Notify(c, NotifyChange);
            });
            return e;
        }
        case ControlKind::ListBox: {
            auto* l = new QListWidget(parent);
            l->viewport()->installEventFilter(Filter());
            // This signal also follows changes from code, which is why the list functions below
            // block signals while they work.
            QObject::connect(l, &QListWidget::currentRowChanged,
                             [c] { Notify(c, NotifySelChange); });
            return l;
        }
        case ControlKind::DropDown: {
            auto* b = new QComboBox(parent);
            // activated() is raised by the user's choice alone, even when the same entry is chosen
            // again. Both notifications follow from it, as the list is then closed.
            QObject::connect(b, QOverload<int>::of(&QComboBox::activated), [c] {
                Notify(c, NotifySelChange);
                Notify(c, NotifyDropDownClosed);
            });
            return b;
        }
        case ControlKind::Button: {
            auto* b = new QPushButton(ToQ(shown), parent);
            b->setDefault(t.style & StyleDefaultButton);
            // Keeps Qt from turning whichever button has the focus into the default one;
            // StyleDefaultButton alone decides.
            b->setAutoDefault(false);
            QObject::connect(b, &QPushButton::clicked, [c] { SendCommand(c); });
            return b;
        }
        case ControlKind::CheckBox:
        case ControlKind::TooltipCheckBox: {
            // The whole row takes a press, not only the box and its text.
            struct RowCheckBox : QCheckBox {
                using QCheckBox::QCheckBox;
                bool hitButton(const QPoint& p) const override { return rect().contains(p); }
            };
            auto* b = new RowCheckBox(ToQ(shown), parent);
            if (!c->tip.empty()) b->setToolTip(ToQ(c->tip));
            QObject::connect(b, &QCheckBox::clicked, [c] { SendCommand(c); });
            return b;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(ToQ(shown), parent);
        case ControlKind::Picture: {
            auto* l = new QLabel(parent);
            l->setPixmap(QPixmap(QStringLiteral(":/kalvora/bitmaps/%1.bmp").arg(t.image)));
            return l;
        }
        case ControlKind::HtmlView: {
            auto* v = new HtmlViewer(parent);
            v->setOpenLinks(true);
            v->viewport()->installEventFilter(Filter());
            return v;
        }
    }
    // Reached for a kind outside the enum; a plain label spares MakeControl a null widget.
    return new QLabel(parent);
}

WindowRec* FindChild(WindowRec* w, int id) {
    if (!w) return nullptr;
    for (WindowRec* c : w->children)
        if (c->alive && c->id == id) return c;
    return nullptr;
}

}  // namespace

// Builds the widget, binds it to its record and adds it to the parent's children. The record has
// to exist first, since the signal handlers made in BuildWidget capture it.
WindowRec* MakeControl(WindowRec* parent, QWidget* container, const ControlTemplate& t) {
    WindowRec* c = NewRec(WinKind::Control);
    c->id = t.id;
    c->control = t.kind;
    c->style = t.style;
    c->parent = parent;
    c->className = L"Control";
    QWidget* w = BuildWidget(c, t, container);
    Bind(c, w);
    // Qt expects no negative sizes, so a template that has one gives an empty widget.
    w->setGeometry(t.x, t.y, std::max(0, t.width), std::max(0, t.height));
    w->installEventFilter(Filter());
    if (t.style & StyleDisabled) w->setEnabled(false);
    if (t.kind == ControlKind::Static || t.kind == ControlKind::TooltipLabel ||
        t.kind == ControlKind::GroupBox || t.kind == ControlKind::Picture)
        w->setFocusPolicy(Qt::NoFocus);
    w->setVisible(!(t.style & StyleHidden));
    // The place in this list matters: KeypadArrow walks it, and FindChild returns the first match
    // when ids repeat.
    parent->children.push_back(c);
    // A new edit begins parked, so a long initial text shows its start.
    if (!w->hasFocus()) ParkEdit(c);
    return c;
}

Window CreateControl(Window parent, ControlKind kind, int id, const std::wstring& text, int x,
                     int y, int width, int height, unsigned style) {
    // Refused for a parent that is gone or has no widget. The template made below leaves the
    // picture number at its default, so pictures proper come from dialog templates.
    if (!parent || !parent->alive || !parent->widget) return nullptr;
    ControlTemplate t;
    t.kind = kind;
    t.id = id;
    t.text = text;
    t.x = x;
    t.y = y;
    t.width = width;
    t.height = height;
    t.style = style;
    return MakeControl(parent, parent->widget, t);
}

Window GetDlgItem(Window dialog, int id) {
    if (!dialog) return nullptr;
    if (WindowRec* c = FindChild(dialog, id)) return c;
    // The dialog's own controls come first, then the pages in their order, so an id used on two
    // pages finds the earlier one.
    for (WindowRec* p : dialog->pages)
        if (WindowRec* c = FindChild(p, id)) return c;
    return nullptr;
}

ControlKind GetControlKind(Window control) {
    return control ? control->control : ControlKind::Static;
}
void SetControlHandler(Window control, WindowProc proc) {
    if (control) control->proc = proc;
}

std::wstring GetDlgItemText(Window dialog, int id) { return GetWindowText(GetDlgItem(dialog, id)); }
void SetDlgItemText(Window dialog, int id, const std::wstring& text) {
    SetWindowText(GetDlgItem(dialog, id), text);
}

// Gives the text the control shows; for the tooltip kinds that is the part before "~~", without
// the tip. A list without a current item gives an empty string.
std::wstring ReadControl(WindowRec* c) {
    QWidget* w = c->widget;
    if (!w) return L"";
    if (auto* l = qobject_cast<QLabel*>(w)) return ToW(l->text());
    if (auto* e = qobject_cast<QLineEdit*>(w)) return ToW(e->text());
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        QString t = e->toPlainText();
        // Qt holds single "\n" line ends. If the text last came in with "\r\n" they are restored:
        // "a\nb" is read back as "a\r\nb".
        if (c->crlf) t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return ToW(t);
    }
    if (auto* b = qobject_cast<QComboBox*>(w)) return ToW(b->currentText());
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->currentItem() ? ToW(l->currentItem()->text()) : L"";
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return ToW(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) return ToW(g->title());
    return L"";
}

void SetControlText(WindowRec* c, const std::wstring& text) {
    QWidget* w = c->widget;
    if (!w) return;
    std::wstring shown = text, tip;
    if (IsTooltipKind(c->control)) {
        // The tip is replaced along with the text, so a new text without "~~" also removes the old
        // tip.
        SplitTip(text, shown, tip);
        c->tip = tip;
        w->setToolTip(ToQ(tip));
    }
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(ToQ(shown));
    else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(ToQ(shown));
        if (!e->hasFocus()) {
            // The saved selection belongs to the old text. Clearing the flag lets ParkEdit save
            // the new caret, which setText has put at the end.
            c->parked = false;
            ParkEdit(c);  // the caret waits at the end, the start is shown
        }
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        // Remembered for ReadControl, so that the caller gets its own line ends back. A text with
        // no "\r\n", an empty one included, switches this off.
        c->crlf = shown.find(L"\r\n") != std::wstring::npos;
        QString t = ToQ(shown);
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        e->setPlainText(t);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(ToQ(shown));
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(ToQ(shown));
    else if (auto* b = qobject_cast<QComboBox*>(w))
        b->setCurrentText(ToQ(shown));
}

// --- edits ---
void GetEditSelection(Window edit, int& start, int& end) {
    start = end = 0;
    if (!edit || !edit->widget) return;
    // The widget's caret is at 0 while parked, so the saved pair is the true answer.
    if (edit->parked) {
        start = edit->parkStart;
        end = edit->parkEnd;
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(edit->widget)) {
        if (e->hasSelectedText()) {
            start = e->selectionStart();
            end = start + static_cast<int>(e->selectedText().size());
        } else {
            start = end = e->cursorPosition();
        }
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(edit->widget)) {
        // Positions count a line end as one character, also when ReadControl returns it as "\r\n";
        // offsets into that longer text do not match these.
        QTextCursor cur = e->textCursor();
        start = cur.selectionStart();
        end = cur.selectionEnd();
    }
}

// Negative values mean the end of the text: (0, -1) selects all, (-1, -1) puts the caret last.
// Values past the end are cut back, so (2, 9) on five characters selects 2 to 5.
void SetEditSelection(Window edit, int start, int end) {
    if (!edit || !edit->widget) return;
    if (auto* e = qobject_cast<QLineEdit*>(edit->widget)) {
        const int n = static_cast<int>(e->text().size());
        if (start < 0) start = n;
        if (end < 0 || end > n) end = n;
        start = std::min(start, n);
        // An edit without focus keeps showing its start; the selection is stored and applied by
        // UnparkEdit when the focus comes.
        if (edit->parked) {
            edit->parkStart = start;
            edit->parkEnd = end;
            return;
        }
        e->setSelection(start, end - start);
        // An empty range is a plain caret, which is placed by its own call.
        if (start == end) e->setCursorPosition(start);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(edit->widget)) {
        QTextCursor cur = e->textCursor();
        // Qt counts the closing paragraph mark too: "abc" has a character count of 4, so its last
        // position is 3.
        const int n = static_cast<int>(e->document()->characterCount()) - 1;
        if (start < 0) start = n;
        if (end < 0 || end > n) end = n;
        cur.setPosition(std::min(start, n));
        // Keeping the anchor at the first position makes the range between the two the selection.
        cur.setPosition(end, QTextCursor::KeepAnchor);
        e->setTextCursor(cur);
        e->ensureCursorVisible();
    }
}

bool ReplaceEditSelection(Window edit, const std::wstring& text) {
    if (!edit || !edit->widget) return false;
    if (auto* e = qobject_cast<QLineEdit*>(edit->widget)) {
        const bool parked = edit->parked;
        // Unparked first, so that the text replaces the real selection and does not land at
        // position 0. The limit check below also reads the widget's selection and depends on this.
        UnparkEdit(edit);
        const QString t = ToQ(text);
        // All or nothing: a text that would pass the limit leaves the edit unchanged, beeps and
        // returns false.
        const bool fits = !PassesLimit(edit, t.size());
        if (fits)
            e->insert(t);
        else
            MessageBeep();
        // Saves the caret behind the new text, so the next call goes on from there.
        if (parked) ParkEdit(edit);
        return fits;
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(edit->widget)) {
        QString t = ToQ(text);
        // Turned on but not off here: the rest of the text may have come with "\r\n" earlier.
        if (t.contains(QStringLiteral("\r\n"))) edit->crlf = true;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        e->insertPlainText(t);
        e->ensureCursorVisible();
    }
    return true;
}

// The top left corner of the caret, in the edit's own coordinates or, for a text area, its
// viewport's. Other controls give (0, 0), and a parked edit gives the caret at its start.
Point GetEditCaretPos(Window edit) {
    if (!edit || !edit->widget) return {};
    QRect r;
    if (auto* e = qobject_cast<QLineEdit*>(edit->widget)) {
        // The caret rectangle is only exposed through the input method query.
        r = e->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(edit->widget)) {
        r = e->cursorRect();
    }
    return Point{r.left(), r.top()};
}

void SetNumericMode(Window edit, bool numeric) {
    if (!edit) return;
    // The flag is what HookKey tests for typed characters; the hint below merely asks an on-screen
    // keyboard for its number layout.
    edit->numeric = numeric;
    if (edit->widget)
        edit->widget->setInputMethodHints(numeric ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
}

void SetEditTabStop(Window edit, int characters) {
    if (!edit || !edit->widget) return;
    // The distance is worked out from the font in use at the call, so a later change of font needs
    // another call.
    if (auto* e = qobject_cast<QPlainTextEdit*>(edit->widget))
        e->setTabStopDistance(characters * e->fontMetrics().averageCharWidth());
}

void SetEditLimit(Window edit, int characters) {
    auto* e = edit ? qobject_cast<QLineEdit*>(edit->widget) : nullptr;
    if (!e) return;
    // Zero or a negative number lifts the limit. Text already in the edit is not shortened here.
    edit->limit = std::max(characters, 0);
    // Installed once: the validator reads the record's limit afresh each time, so later calls
    // change the number alone.
    if (!e->validator()) e->setValidator(new LimitValidator(edit, e));
}

int GetEditLimit(Window edit) { return edit ? edit->limit : 0; }

void SetReadOnly(Window edit, bool readOnly) {
    if (!edit || !edit->widget) return;
    if (auto* e = qobject_cast<QLineEdit*>(edit->widget))
        e->setReadOnly(readOnly);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(edit->widget))
        e->setReadOnly(readOnly);
}

// True for edits the user can type into; a read-only one does not count.
bool IsTextField(Window control) {
    if (!control || !control->widget) return false;
    if (auto* e = qobject_cast<QLineEdit*>(control->widget)) return !e->isReadOnly();
    if (auto* e = qobject_cast<QPlainTextEdit*>(control->widget)) return !e->isReadOnly();
    return false;
}

// Plays a key press and release through the same filter a real key passes, so limits, handlers and
// the numeric check apply. Qt's codes for letters equal the ASCII capitals, hence 'a' is sent as
// key 'A' with text "a". A newline is sent as '\r', the form HookKey lets through, and characters
// from 128 up travel as text with an unknown key.
void TypeChar(WindowRec* c, wchar_t ch) {
    if (!c || !c->widget) return;
    int key = Qt::Key_unknown;
    if (ch == L'\b')
        key = Qt::Key_Backspace;
    else if (ch == L'\r' || ch == L'\n')
        key = Qt::Key_Return, ch = L'\r';
    else if (ch < 128)
        key = QChar(ch).toUpper().unicode();
    const QString text(QChar(static_cast<char16_t>(ch)));
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QWidget* target = c->widget;
    QApplication::sendEvent(target, &press);
    // The press is handled before sendEvent returns and may have destroyed the control, so the
    // record is checked again before the release.
    if (c->alive && c->widget) QApplication::sendEvent(target, &release);
}

void SendChar(Window control, wchar_t ch) {
    // Only a control: a window would hand the key back to its handler, which sent it.
    if (control && control->kind == WinKind::Control) TypeChar(control, ch);
}

// --- lists ---
int ListRowHeight(Window list) {
    auto* l = list ? qobject_cast<QListWidget*>(list->widget) : nullptr;
    if (!l) return 0;
    // An empty list has no row to measure, so the font's height serves as an estimate.
    if (l->count() > 0) return l->sizeHintForRow(0);
    return l->fontMetrics().height();
}

// Returns the index of the new entry, or -1 when the control is neither a list nor a drop-down.
int ListAddString(Window list, const std::wstring& text) {
    if (!list || !list->widget) return -1;
    if (auto* l = qobject_cast<QListWidget*>(list->widget)) {
        QSignalBlocker b(l);
        l->addItem(ToQ(text));
        return l->count() - 1;
    }
    if (auto* b = qobject_cast<QComboBox*>(list->widget)) {
        QSignalBlocker bl(b);
        b->addItem(ToQ(text));
        // Qt selects the first entry added to an empty combo box by itself; undoing that leaves
        // nothing chosen until ListSetCurSel is called.
        if (b->count() == 1) b->setCurrentIndex(-1);
        return b->count() - 1;
    }
    return -1;
}

void ListReset(Window list) {
    if (!list || !list->widget) return;
    if (auto* l = qobject_cast<QListWidget*>(list->widget)) {
        // Clearing moves the current row, which would otherwise reach the dialog as
        // NotifySelChange.
        QSignalBlocker b(l);
        l->clear();
    } else if (auto* b = qobject_cast<QComboBox*>(list->widget)) {
        QSignalBlocker bl(b);
        b->clear();
    }
}

int ListCount(Window list) {
    if (!list || !list->widget) return 0;
    if (auto* l = qobject_cast<QListWidget*>(list->widget)) return l->count();
    if (auto* b = qobject_cast<QComboBox*>(list->widget)) return b->count();
    return 0;
}

int ListGetCurSel(Window list) {
    if (!list || !list->widget) return -1;
    // In a list widget an item can be current without being selected; that counts as no selection.
    if (auto* l = qobject_cast<QListWidget*>(list->widget))
        return l->currentItem() && l->currentItem()->isSelected() ? l->currentRow() : -1;
    if (auto* b = qobject_cast<QComboBox*>(list->widget)) return b->currentIndex();
    return -1;
}

void ListSetCurSel(Window list, int index) {
    if (!list || !list->widget) return;
    // An index past the end clears the selection, as a negative one does.
    if (index >= ListCount(list)) index = -1;
    if (auto* l = qobject_cast<QListWidget*>(list->widget)) {
        // Changes from code stay silent. Callers that want the dialog told, like UserSelect, send
        // the notification themselves.
        QSignalBlocker b(l);
        if (index < 0)
            l->clearSelection(), l->setCurrentRow(-1);
        else
            l->setCurrentRow(index);
    } else if (auto* b = qobject_cast<QComboBox*>(list->widget)) {
        QSignalBlocker bl(b);
        b->setCurrentIndex(index);
    }
}

std::wstring ListGetText(Window list, int index) {
    if (!list || !list->widget) return L"";
    if (auto* l = qobject_cast<QListWidget*>(list->widget))
        return index >= 0 && index < l->count() ? ToW(l->item(index)->text()) : L"";
    // Qt gives an empty string for an index outside the entries, so no range check is needed as it
    // is for the list above.
    if (auto* b = qobject_cast<QComboBox*>(list->widget)) return ToW(b->itemText(index));
    return L"";
}

// Chooses an entry as the user would: ListSetCurSel is silent, so the notifications follow by
// hand, with the closing of the list for drop-downs. They are sent even when the selection does
// not change.
void UserSelect(WindowRec* c, int index) {
    ListSetCurSel(c, index);
    Notify(c, NotifySelChange);
    if (c->control == ControlKind::DropDown) Notify(c, NotifyDropDownClosed);
}

// --- check boxes ---
bool IsChecked(Window box) {
    auto* b = box ? qobject_cast<QCheckBox*>(box->widget) : nullptr;
    return b && b->isChecked();
}
void SetChecked(Window box, bool checked) {
    // setChecked does not raise clicked, so the dialog receives no Command for a change from code.
    if (auto* b = box ? qobject_cast<QCheckBox*>(box->widget) : nullptr) b->setChecked(checked);
}

// --- HTML viewer ---
bool HtmlNavigate(Window viewer, const std::wstring& address) {
    auto* v = viewer ? qobject_cast<QTextBrowser*>(viewer->widget) : nullptr;
    if (!v) return false;
    QString a = ToQ(address), path = a;
    if (a.startsWith(QStringLiteral("res://"), Qt::CaseInsensitive)) {
        // res://<module>/HTML/#172; a satellite module "<program>.0419.mui" names a translation.
        const int at = a.lastIndexOf(QStringLiteral("/HTML/#"), -1, Qt::CaseInsensitive);
        if (at < 0) return false;
        const QString module = a.mid(6, at - 6), number = a.mid(at + 7);
        QString lang;
        if (module.endsWith(QStringLiteral(".mui"), Qt::CaseInsensitive)) {
            // The search starts just before ".mui" and goes backwards. In "prog.0419.mui" (13
            // characters) it starts at 8 and finds the dot at 4, so the language is the 4
            // characters "0419" and the page ":/kalvora/html/172.0419.html".
            const int dot = module.lastIndexOf(QLatin1Char('.'), module.size() - 5);
            lang = module.mid(dot + 1, module.size() - 5 - dot);
        }
        path = lang.isEmpty() ? QStringLiteral(":/kalvora/html/%1.html").arg(number)
                              : QStringLiteral(":/kalvora/html/%1.%2.html").arg(number, lang);
    } else if (a.startsWith(QStringLiteral("qrc:"))) {
        // Dropping "qrc" but keeping the colon turns "qrc:/a.html" into ":/a.html", the form QFile
        // accepts.
        path = a.mid(3);
    }
    if (!QFile::exists(path)) {
        // The old page is removed, so a failed call does not leave it standing as if it were the
        // answer.
        v->clear();
        return false;
    }
    // The browser wants a URL, so the resource path gets its "qrc" back and other paths become
    // file URLs.
    v->setSource(path.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + path)
                                                   : QUrl::fromLocalFile(path));
    return true;
}

}  // namespace plat
