// SPDX-License-Identifier: GPL-3.0-or-later
// Top-level windows, the screen, timers, focus and the window queries.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/qt/host.h"
#include "platform/qt/runtime.h"
#include "platform/shell.h"
#include "platform/work.h"

namespace plat {

// Runs the program's windows on Qt widgets. Qt events become Message records that pass through
// Deliver to the handler of a WindowRec. Handlers draw into the record's screen buffer, started
// either by Qt's paint event or by RunQueuedPaints in the message loop, and paintEvent copies the
// buffer to the widget. One list holds the top-level windows in order of activation: Activate
// moves a window to its end, and ActivateTopmost searches from that end. A destroyed window keeps
// its record but loses its widget, so code that may meet an old handle tests the alive flag first.
// EndQueuedPaints has to follow RunQueuedPaints before paint events call the handlers again.
std::wstring ToW(const QString& s) { return s.toStdWString(); }
QString ToQ(const std::wstring& s) { return QString::fromStdWString(s); }

// Climbs from the widget to the nearest ancestor that Bind has marked, so an inner widget without
// a record of its own resolves to the control or window around it. DestroyWindow empties the
// property, and the climb then goes on past that widget.
WindowRec* RecOf(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        QVariant v = w->property("kalvoraRec");
        if (v.isValid()) return reinterpret_cast<WindowRec*>(v.value<quintptr>());
    }
    return nullptr;
}

// Links both ways: the record points at the widget, and the widget carries the record's address as
// an integer in a dynamic property, which RecOf casts back.
void Bind(WindowRec* rec, QWidget* w) {
    rec->widget = w;
    w->setProperty("kalvoraRec", QVariant::fromValue(reinterpret_cast<quintptr>(rec)));
}

Message Msg(MessageKind kind, int id, int code) {
    Message m;
    m.kind = kind;
    m.id = id;
    m.code = code;
    return m;
}

namespace {

// Qt's own code leaves the upper halves of the 256-bit registers in use; the
// handlers' plain SSE code would pay a state transition at every instruction.
void CleanVectorStateAfterQt() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) __asm__ volatile("vzeroupper" ::: "memory");
#endif
}

}  // namespace

bool Deliver(WindowRec* rec, Message& msg) {
    if (!rec || !rec->alive || !rec->proc) return false;
    CleanVectorStateAfterQt();
    if (HoldForLongWork(rec, msg)) return true;
    return rec->proc(rec, msg);
}

// Records are never freed, so a stale handle cannot crash; the list itself lives
// to the end of the process, which keeps them reachable.
std::vector<WindowRec*>& AllRecs() {
    static auto* all = new std::vector<WindowRec*>;
    return *all;
}

namespace {
// A destroyed window's record is used again only after this many others were
// destroyed after it (some hundred dialog openings): a handle kept that long is
// long let go, and the records of a long session stay a fixed number.
constexpr size_t kRecordQuarantine = 2048;
std::deque<WindowRec*>& DeadRecs() {
    static auto* dead = new std::deque<WindowRec*>;
    return *dead;
}
}  // namespace

WindowRec* NewRec(WinKind kind) {
    WindowRec* rec = nullptr;
    auto& dead = DeadRecs();
    if (dead.size() > kRecordQuarantine) {
        rec = dead.front();
        dead.pop_front();
        SurfaceRec* surface = rec->surface;  // kept with the record, drawing state anew
        *rec = WindowRec{};
        if (surface) {
            *surface = SurfaceRec{};
            surface->window = rec;
            surface->image = &rec->screen;
            rec->surface = surface;
        }
    } else {
        rec = new WindowRec;
        AllRecs().push_back(rec);
    }
    rec->kind = kind;
    return rec;
}

// The order matters: the last entry is the most recently activated window. Activate reorders the
// list, so a loop that activates windows or calls handlers has to walk a copy.
std::vector<WindowRec*>& TopLevels() {
    static std::vector<WindowRec*> list;
    return list;
}

namespace {
WindowRec* gActive = nullptr;
}

// The order of the calls sets the stacking: each raise puts its widget on top, so the bars end up
// over their window and the input panel is raised last.
void RaiseWithBars(WindowRec* rec) {
    if (!rec || !rec->widget) return;
    rec->widget->raise();
    for (WindowRec* b : rec->bars)
        if (b->widget) b->widget->raise();
    RaiseInputPanel();
}

// Keys go to the window that became active: its last focused control, or itself.
void GiveKeyboardFocus(WindowRec* rec) {
    if (!rec->widget) return;
    QWidget* focus = QApplication::focusWidget();
    // Focus that is already somewhere inside the window stays where it is; otherwise activation
    // would pull it out of the field in use.
    if (focus && (focus == rec->widget || rec->widget->isAncestorOf(focus))) return;
    if (rec->lastFocus && rec->widget->isAncestorOf(rec->lastFocus))
        rec->lastFocus->setFocus(Qt::ActiveWindowFocusReason);
    else
        rec->widget->setFocus(Qt::ActiveWindowFocusReason);
}

void Activate(WindowRec* rec) {
    if (rec == gActive) return;
    WindowRec* old = gActive;
    // Set before any message goes out, so a handler that asks for the active window during either
    // Activate message gets the new one, and a nested call for the same window returns at once.
    gActive = rec;
    QWidget* focus = QApplication::focusWidget();
    // The old window's focus has to be noted before GiveKeyboardFocus moves it below; it is what
    // that window gets back when it becomes active again.
    if (old && old->alive && old->widget && focus && old->widget->isAncestorOf(focus))
        old->lastFocus = focus;
    if (old && old->alive) {
        // Code 0 tells a window that it loses activation and code 1, below, that it gains it;
        // `other` names the window on the other side, which may be null.
        Message m = Msg(MessageKind::Activate, 0, 0);
        m.other = rec;
        Deliver(old, m);
    }
    if (rec) {
        auto& list = TopLevels();
        // Moves the window to the end, or adds it if it was not listed yet. With A, B, C in the
        // list, activating A leaves B, C, A.
        list.erase(std::remove(list.begin(), list.end(), rec), list.end());
        list.push_back(rec);
        RaiseWithBars(rec);
        GiveKeyboardFocus(rec);
        Message m = Msg(MessageKind::Activate, 0, 1);
        m.other = old;
        Deliver(rec, m);
    }
    UpdateScreenTitle();  // a closed dialog's title goes with it
}

void BroadcastTopLevel(Message msg) {
    // A copy, because a handler may open, close or activate windows while the loop runs. Each
    // window also gets its own copy of the message, so one handler's changes do not reach the
    // next.
    auto list = TopLevels();
    for (WindowRec* r : list) {
        Message m = msg;
        if (r->alive) Deliver(r, m);
    }
}

// --- the host widget ---
HostWidget::HostWidget(WindowRec* r, QWidget* parent) : QWidget(parent), rec(r) {
    Bind(rec, this);
    // A click on a dialog's background or label leaves the focus in its field, as
    // on the device; a top-level window takes the keys itself.
    setFocusPolicy(r->kind == WinKind::Main ? Qt::StrongFocus : Qt::TabFocus);
    setMouseTracking(false);
    // Tells Qt not to clear the background before a paint, since paintEvent covers the requested
    // part from the screen buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

namespace {

// A long paint shows its screen this often (20 times a second), which costs it a few
// percent at most.
constexpr int kShowEveryMs = 50;

// Fills the screen buffer as the window's background asks, then lets the handler paint.
void PaintByHandler(WindowRec* rec) {
    WindowSurface(rec);
    if (rec->kind != WinKind::Main) {
        Message bg = Msg(MessageKind::ColorRequest);
        Color fill = GetSysColor(SysColor::Window);
        if (Deliver(rec, bg) && bg.brush && !bg.brush->hollow)
            fill = bg.brush->color;
        else if (rec->kind == WinKind::Dialog && rec->parent &&
                 rec->parent->kind == WinKind::Dialog)
            fill = GetSysColor(SysColor::Window);
        rec->screen.fill(ToQRgb(fill));
    } else if (rec->erasePending && !LongWorkRunning()) {
        rec->screen.fill(Qt::white);
    }
    if (!LongWorkRunning()) rec->erasePending = false;
    rec->paintQueued = false;
    const bool outer = rec->inPaint;
    rec->inPaint = true;
    Message m = Msg(MessageKind::Paint);
    Deliver(rec, m);
    rec->inPaint = outer;
    if (rec->widget) rec->paintedSize = rec->widget->size();
}

// Shows the screen buffer as it stands, without asking the handler to paint.
void ShowScreenBuffer(WindowRec* rec) {
    const bool painting = rec->inPaint;
    // repaint() calls paintEvent before it returns, and this flag makes paintEvent copy the buffer
    // without calling the handler again.
    rec->inPaint = true;
    if (rec->unshownAll || rec->unshown.isEmpty())
        rec->widget->repaint();
    else
        rec->widget->repaint(rec->unshown.adjusted(-2, -2, 2, 2));
    rec->unshown = QRect();
    rec->unshownAll = false;
    rec->inPaint = painting;
}

// A paint run from the message loop rather than from Qt's paint event, so that what
// it draws on the screen (busy indicator, progress bar) can be shown before it ends.
void PaintFromLoop(WindowRec* rec) {
    // Does nothing without a queued paint or while one is running, so a handler that gets back
    // here does not start a second paint inside its own.
    if (!rec->paintQueued || rec->inPaint) return;
    if (!rec->alive || !rec->widget || !rec->widget->isVisible()) {
        rec->paintQueued = false;  // a hidden window paints when it is shown
        return;
    }
    rec->liveShow = true;
    // With no valid start time, the first flush of this paint shows at once; later ones have to
    // wait for kShowEveryMs.
    rec->shownAt.invalidate();
    PaintByHandler(rec);
    rec->liveShow = false;
    if (rec->widget) ShowScreenBuffer(rec);
}

}  // namespace

void RunQueuedPaints() {
    for (WindowRec* r : std::vector<WindowRec*>(TopLevels()))
        if (r->alive && r->paintQueued) {
            PaintFromLoop(r);
            // Qt's own paint event for the same update may still come. The mark makes it copy the
            // finished buffer rather than run the handler a second time; EndQueuedPaints takes the
            // mark away.
            r->freshPaint = true;
        }
}

void EndQueuedPaints() {
    for (WindowRec* r : TopLevels()) r->freshPaint = false;
}

void HostWidget::paintEvent(QPaintEvent* e) {
    // A paint in progress, or one just finished, shows its buffer as it is. So does a
    // top-level window that nothing asked to paint since its last whole paint: Qt
    // shows it again where a dialog moved over it or away, and composing the picture
    // anew each time could keep a slow picture, whose progress repaints the dialog,
    // composing for ever.
    const bool current = rec->kind == WinKind::Main && !rec->paintQueued && !rec->erasePending &&
                         rec->paintedSize == size();
    if (!rec->inPaint && !rec->freshPaint && !current) PaintByHandler(rec);
    QPainter p(this);
    // Only the part asked for: a long paint shows its progress through small parts.
    const QRect part = e->rect();
    const double ratio = rec->screen.devicePixelRatio();
    p.drawImage(
        QRectF(part), rec->screen,
        QRectF(part.x() * ratio, part.y() * ratio, part.width() * ratio, part.height() * ratio));
}

unsigned ModifierBits(Qt::KeyboardModifiers m) {
    return ((m & Qt::ShiftModifier) ? ModShift : 0u) |
           ((m & Qt::ControlModifier) ? ModControl : 0u);
}

bool SendStylus(WindowRec* r, MessageKind kind, QPoint p, unsigned modifiers) {
    Message m = Msg(kind);
    m.x = p.x();
    m.y = p.y();
    m.modifiers = modifiers;
    return Deliver(r, m);
}

namespace {
bool gRightPress = false;
}

void HostWidget::mousePressEvent(QMouseEvent* e) {
    // Set before StylusDown goes out, because a handler may call RecognizeTapAndHold from inside
    // that message, and a right press answers it at once. The release clears it only after
    // StylusUp has been delivered.
    gRightPress = e->button() == Qt::RightButton;
    if (rec->kind == WinKind::Main) setFocus();
    ShowToolTipAt(rec, e->position().toPoint());
    SendStylus(rec, MessageKind::StylusDown, e->position().toPoint(), ModifierBits(e->modifiers()));
}
void HostWidget::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons())
        SendStylus(rec, MessageKind::StylusMove, e->position().toPoint(),
                   ModifierBits(e->modifiers()));
}
void HostWidget::mouseReleaseEvent(QMouseEvent* e) {
    SendStylus(rec, MessageKind::StylusUp, e->position().toPoint(), ModifierBits(e->modifiers()));
    gRightPress = false;
}

// Notches that arrive before the window has taken the last ones (during a long
// paint, say) reach it as one Wheel message.
void HostWidget::wheelEvent(QWheelEvent* e) {
    e->accept();
    wheelEighths_ += e->angleDelta().y();
    wheelAt_ = e->position().toPoint();
    if (wheelPosted_) return;
    // Further wheel events only add to the sum until the queued call has run. The call is tied to
    // this widget, so Qt drops it if the widget is deleted first.
    wheelPosted_ = true;
    QMetaObject::invokeMethod(
        this, [this] { DeliverWheel(); }, Qt::QueuedConnection);
}

void HostWidget::DeliverWheel() {
    // Cleared before the handler runs, so notches that arrive while it works queue a new call.
    wheelPosted_ = false;
    // Division drops the remainder towards zero in both directions, and the remainder is kept. A
    // sum of 150 gives one notch and leaves 30; a sum of -150 gives -1 and leaves -30.
    const int notches = wheelEighths_ / 120;
    wheelEighths_ -= notches * 120;  // a fine-grained wheel adds up to whole notches
    if (notches == 0) return;
    Message m = Msg(MessageKind::Wheel, 0, notches);
    m.x = wheelAt_.x();
    m.y = wheelAt_.y();
    Deliver(rec, m);
}

namespace {
QPointF Middle(const QList<QEventPoint>& pts) {
    return (pts[0].globalPosition() + pts[1].globalPosition()) / 2;
}
double Spread(const QList<QEventPoint>& pts) {
    const QPointF d = pts[0].globalPosition() - pts[1].globalPosition();
    return std::hypot(d.x(), d.y());
}
}  // namespace

// One finger is the stylus; two fingers pinch. A second finger ends the stylus.
bool HostWidget::TouchEvent(QTouchEvent* e) {
    const QList<QEventPoint>& pts = e->points();
    const bool ends = e->type() == QEvent::TouchEnd || e->type() == QEvent::TouchCancel;
    if (e->type() == QEvent::TouchBegin) touchStylus_ = pinching_ = false;
    if (pts.size() >= 2 && !ends) {
        // The handler has seen a StylusDown, so it gets the matching StylusUp, at the last
        // one-finger position, before any Pinch message.
        if (touchStylus_) SendStylus(rec, MessageKind::StylusUp, lastTouch_);
        touchStylus_ = false;
        const double spread = Spread(pts);
        // The first event with two fingers only records their distance, as there is nothing to
        // compare it with yet; Pinch messages start with the next one.
        if (!pinching_) {
            pinching_ = true;
            pinchBegun_ = false;
        } else if (pinchSpread_ > 0 && spread > 0) {
            const QPoint at = mapFromGlobal(Middle(pts)).toPoint();
            Message m = Msg(MessageKind::Pinch, 0, pinchBegun_ ? 0 : 1);
            m.x = at.x();
            m.y = at.y();
            // The factor is relative to the previous event, not to the start of the pinch.
            // Distances of 100, 110 and 121 give 1.1 and 1.1, which a handler has to multiply up.
            // Code 1 marks the first message of a pinch, 0 the later ones.
            m.factor = spread / pinchSpread_;
            pinchBegun_ = true;
            Deliver(rec, m);
        }
        pinchSpread_ = spread;
    } else if (pts.size() == 1 && !pinching_) {
        const QPoint p = mapFromGlobal(pts[0].globalPosition()).toPoint();
        lastTouch_ = p;
        if (e->type() == QEvent::TouchBegin) {
            touchStylus_ = true;
            SendStylus(rec, MessageKind::StylusDown, p);
        } else if (touchStylus_ && !ends) {
            SendStylus(rec, MessageKind::StylusMove, p);
        }
    }
    // pinching_ falls only here or at a new TouchBegin. A finger left on the screen after a pinch
    // therefore does not turn into the stylus and draw a stray line.
    if (ends) {
        if (touchStylus_) SendStylus(rec, MessageKind::StylusUp, lastTouch_);
        touchStylus_ = pinching_ = false;
    }
    // An accepted touch is not turned into mouse events by Qt, which would deliver the same stylus
    // messages twice.
    e->accept();
    return true;
}

// A touchpad's pinch.
bool HostWidget::GestureEvent(QNativeGestureEvent* e) {
    if (e->gestureType() == Qt::BeginNativeGesture) pinchBegun_ = false;
    if (e->gestureType() != Qt::ZoomNativeGesture) return QWidget::event(e);
    const QPoint at = e->position().toPoint();
    Message m = Msg(MessageKind::Pinch, 0, pinchBegun_ ? 0 : 1);
    m.x = at.x();
    m.y = at.y();
    // Qt reports the change in scale since the last event, so a value of 0.05 becomes a factor of
    // 1.05. A value of -1 or less would give no usable factor and is not sent.
    m.factor = 1.0 + e->value();
    pinchBegun_ = true;
    if (m.factor > 0) Deliver(rec, m);
    e->accept();
    return true;
}
void HostWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt sends this event in place of the second press, so the handler gets DoubleTap instead of a
    // second StylusDown; the StylusUp of the release still follows.
    SendStylus(rec, MessageKind::DoubleTap, e->position().toPoint());
}

int DeviceKey(int k) {
    switch (k) {
        case Qt::Key_Left:
            return KeyLeft;
        case Qt::Key_Right:
            return KeyRight;
        case Qt::Key_Up:
            return KeyUp;
        case Qt::Key_Down:
            return KeyDown;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return KeyEnter;
        case Qt::Key_Escape:
            return KeyEscape;
        case Qt::Key_Backspace:
            return KeyBack;
        case Qt::Key_Tab:
            return KeyTab;
        case Qt::Key_Shift:
            return KeyShift;
        case Qt::Key_Delete:
            return KeyDelete;
        case Qt::Key_NumberSign:
        case Qt::Key_F9:
            return KeyHash;
        case Qt::Key_F1:
            return KeySoftLeft;
        case Qt::Key_F2:
            return KeySoftRight;
        case Qt::Key_F3:
            return KeyTalk;
        case Qt::Key_F6:
            return KeyVolumeUp;
        default:
            return KeyNone;
    }
}

int MessageKey(int qtKey) {
    // A zero result means that DeviceKey has no match, so this test relies on KeyNone being zero.
    if (const int key = DeviceKey(qtKey)) return key;
    // Printable keys have Qt codes in ASCII, where the device's codes live: "(" would
    // read as Down and "." as Delete. Their characters arrive as Char messages.
    return qtKey >= 0x01000000 ? qtKey : KeyNone;
}

void DialogDefaultKey(WindowRec* dialog, int key) {
    if (key == KeyEscape) {
        Message c = Msg(MessageKind::Command, IdCancel);
        Deliver(dialog, c);
    } else if (key == KeyEnter) {
        for (WindowRec* c : dialog->children)
            if (c->control == ControlKind::Button && (c->style & StyleDefaultButton) && c->widget &&
                c->widget->isEnabled()) {
                Message m = Msg(MessageKind::Command, c->id);
                m.control = c;
                Deliver(dialog, m);
                return;
            }
        // A keypad dialog without buttons has its default on the left soft key
        // ("Save", "Ok") when that key is a command, not a menu.
        if (PlatformType() != L"Smartphone") return;
        Window bar = GetSoftKeyBar(dialog);
        Menu keys = GetSoftKeyMenu(bar);
        if (bar && GetMenuItemCount(keys) > 0 && !GetSubMenu(keys, 0)) PressSoftKey(bar, 0);
    }
}

// Soft keys and the hardware keys a bar reports.
static bool SoftKeyOrReported(WindowRec* top, int key, bool release) {
    if (key == KeySoftLeft || key == KeySoftRight) {
        // The press does the work. The release is swallowed too, so the window's handler sees
        // neither half of a soft key, even when there is no bar.
        if (release) return true;
        if (Window bar = GetSoftKeyBar(top)) PressSoftKey(bar, key == KeySoftLeft ? 0 : 1);
        return true;
    }
    return false;
}

void HostWidget::keyPressEvent(QKeyEvent* e) {
    const int key = DeviceKey(e->key());
    if (SoftKeyOrReported(rec, key, false)) return;
    Message m = Msg(MessageKind::KeyDown);
    m.key = MessageKey(e->key());
    bool handled = Deliver(rec, m);
    // A printable key gives two messages: "a" sends KeyDown with KeyNone and then Char with the
    // letter. If the handler takes either one, the dialog's default action is skipped.
    if (!e->text().isEmpty() && e->text()[0].isPrint()) {
        Message c = Msg(MessageKind::Char);
        c.ch = static_cast<wchar_t>(e->text()[0].unicode());
        handled = Deliver(rec, c) || handled;
    }
    if (!handled &&
        (rec->kind == WinKind::Dialog || rec->kind == WinKind::Page || rec->kind == WinKind::Sheet))
        DialogDefaultKey(rec->kind == WinKind::Page ? rec->parent : rec, key);
}

void HostWidget::keyReleaseEvent(QKeyEvent* e) {
    const int key = DeviceKey(e->key());
    if (SoftKeyOrReported(rec, key, true)) return;
    Message m = Msg(MessageKind::KeyUp);
    m.key = MessageKey(e->key());
    Deliver(rec, m);
}

void HostWidget::resizeEvent(QResizeEvent*) {
    // The buffer is resized before the Size message, so a handler may draw at the new size
    // straight away.
    WindowSurface(rec);
    Message m = Msg(MessageKind::Size);
    m.x = width();
    m.y = height();
    Deliver(rec, m);
}

bool HostWidget::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::ToolTip:
            return true;  // tooltips come from AddToolTip
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            return TouchEvent(static_cast<QTouchEvent*>(e));
        case QEvent::NativeGesture:
            return GestureEvent(static_cast<QNativeGestureEvent*>(e));
        default:
            return QWidget::event(e);
    }
}

// --- window surfaces ---
namespace {
// Makes what was drawn on a window's screen surface visible now (outside a paint).
void FlushWindowSurface(WindowRec* w, const QRect& area) {
    if (!w->widget || !w->widget->isVisible()) return;
    if (area.isEmpty())
        w->unshownAll = true;
    else
        w->unshown |= area;
    if (w->inPaint) {
        // Inside Qt's paint event nothing shows before it ends; a paint from the loop
        // shows its progress now and then, only what changed, so that it costs little.
        if (!w->liveShow || (w->shownAt.isValid() && w->shownAt.elapsed() < kShowEveryMs)) return;
        ShowScreenBuffer(w);
        w->shownAt.start();
        ScriptDuringPaint();
        return;
    }
    // Shown at once without asking the handler to paint again.
    ShowScreenBuffer(w);
}
}  // namespace

Surface WindowSurface(Window w) {
    if (!w || !w->widget) return nullptr;
    if (!w->surface) {
        w->surface = new SurfaceRec;
        w->surface->window = w;
        w->surface->show = FlushWindowSurface;
        w->surface->image = &w->screen;
    }
    // The screen buffer has the display's device pixels, so that HiDPI pictures are sharp.
    const QSize want = w->widget->size().expandedTo(QSize(1, 1));
    const double ratio = w->widget->devicePixelRatioF();
    if (w->screen.deviceIndependentSize().toSize() != want ||
        w->screen.devicePixelRatio() != ratio) {
        QImage grown((QSizeF(want) * ratio).toSize(), QImage::Format_RGB32);
        grown.setDevicePixelRatio(ratio);
        grown.fill(Qt::white);
        QPainter p(&grown);
        if (!w->screen.isNull()) p.drawImage(0, 0, w->screen);
        p.end();
        w->screen = grown;
    }
    return w->surface;
}

// --- top-level windows ---
Window CreateMainWindow(const std::wstring& className, const std::wstring& title, WindowProc proc) {
    if (!EnsureScreen()) return nullptr;
    WindowRec* rec = NewRec(WinKind::Main);
    rec->className = className;
    rec->title = title;
    rec->proc = proc;
    auto* host = new HostWidget(rec, Screen());
    host->setAttribute(Qt::WA_AcceptTouchEvents);
    host->setGeometry(QRect(QPoint(0, 0), Screen()->size()));
    WindowSurface(rec);
    // Listed before Create is sent, so FindWindow and BroadcastTopLevel already reach the window
    // while its handler sets it up.
    TopLevels().push_back(rec);
    Message m = Msg(MessageKind::Create);
    Deliver(rec, m);
    // A handler can refuse the window by destroying it during Create; the caller then gets null
    // and nothing is shown.
    if (!rec->alive) return nullptr;
    host->show();
    ScriptLog(L"title: " + title);
    Activate(rec);
    host->setFocus();
    return rec;
}

static void StopTimers(WindowRec* w) {
    for (auto& [id, t] : w->timers) delete t;
    w->timers.clear();
}

void DestroyWindow(Window w) {
    if (!w || !w->alive) return;
    for (WindowRec* c : std::vector<WindowRec*>(w->children)) DestroyWindow(c);
    for (WindowRec* b : std::vector<WindowRec*>(w->bars)) DestroyWindow(b);
    Message m = Msg(MessageKind::Destroy);
    Deliver(w, m);
    w->alive = false;
    StopTimers(w);
    if (w->parent) {
        auto& sib = w->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
    }
    if (w->owner) {
        auto& bars = w->owner->bars;
        bars.erase(std::remove(bars.begin(), bars.end(), w), bars.end());
    }
    auto& list = TopLevels();
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    if (w->widget) {
        w->widget->hide();
        w->widget->setProperty("kalvoraRec", QVariant());
        w->widget->deleteLater();
    }
    // The record outlives the window; what it held does not: a dialog's screen
    // buffer alone is a megabyte, and every opening makes a new record.
    w->screen = QImage();
    if (w->surface) w->surface->own = QImage();
    std::vector<WindowRec*>().swap(w->children);
    std::vector<WindowRec*>().swap(w->bars);
    std::vector<WindowRec*>().swap(w->pages);
    decltype(w->tools)().swap(w->tools);
    std::wstring().swap(w->title);
    std::wstring().swap(w->tip);
    DeadRecs().push_back(w);
    if (GetActiveWindow() == w) ActivateTopmost();
}

void ActivateTopmost() {
    auto& list = TopLevels();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->alive && (*it)->widget && (*it)->widget->isVisible()) {
            Activate(*it);
            // Activate has just reordered the list, so the iterator must not be used again.
            return;
        }
    gActive = nullptr;
    UpdateScreenTitle();
}

bool IsWindow(Window w) {
    // Compares addresses before reading anything through the handle. A destroyed window is still
    // found in the list but answers false through its flag.
    for (WindowRec* r : AllRecs())
        if (r == w) return w->alive;
    return false;
}

// Searches from the least recently activated window on, so that one wins when two match. Hidden
// windows are found as well.
Window FindWindow(const std::wstring& className, const std::wstring& title) {
    for (WindowRec* r : TopLevels())
        if (r->alive && r->className == className && r->title == title) return r;
    return nullptr;
}

void SetForegroundWindow(Window w) {
    if (!w || !w->alive || !w->widget) return;
    w->widget->show();
    Activate(w);
    // Dialogs owned by it stay above it.
    for (WindowRec* r : std::vector<WindowRec*>(TopLevels()))
        if (r->parent == w && r->kind != WinKind::Control) Activate(r);
    // A running dialog keeps all input: it and the windows it blocks come up over w.
    for (WindowRec* d : ModalDialogs())
        if (d->alive && d->widget && GetActiveWindow() != d) {
            // The blocked parent comes up first and the dialog after it, so that the dialog ends
            // on top.
            if (d->parent && d->parent->alive) Activate(d->parent);
            Activate(d);
        }
    if (Screen()) Screen()->raise();
}

// The pointer may still name a destroyed window, which is reported here as no active window.
Window GetActiveWindow() { return gActive && gActive->alive ? gActive : nullptr; }
Window GetParent(Window w) { return w ? w->parent : nullptr; }
Window GetTopLevel(Window w) {
    while (w && (w->kind == WinKind::Control || w->kind == WinKind::Page)) w = w->parent;
    return w;
}

std::wstring GetWindowText(Window w) {
    if (!w) return L"";
    if (w->kind == WinKind::Control) return ReadControl(w);
    return w->title;
}

void SetWindowText(Window w, const std::wstring& text) {
    if (!w || !w->alive) return;
    if (w->kind == WinKind::Control) {
        SetControlText(w, text);
        return;
    }
    // Compared before the title is overwritten, so setting the same text again leaves no second
    // entry in the script log.
    const bool changed = w->title != text;
    w->title = text;
    if (changed &&
        (w->kind == WinKind::Main || w->kind == WinKind::Dialog || w->kind == WinKind::Sheet))
        ScriptLog(L"title: " + text);
    if (w->widget && w->widget->isWindow()) w->widget->setWindowTitle(ToQ(text));
    if (w->kind != WinKind::Control) UpdateScreenTitle();
}

std::wstring GetClassName(Window w) { return w ? w->className : L""; }
int GetControlId(Window w) { return w ? w->id : 0; }

void ShowWindow(Window w, bool show) {
    if (!w || !w->widget) return;
    w->widget->setVisible(show);
    if (w->kind == WinKind::Main || w->kind == WinKind::Dialog) {
        for (WindowRec* b : w->bars)
            if (b->widget && !show) b->widget->hide();
        if (show)
            Activate(w);
        else if (GetActiveWindow() == w) {
            auto& list = TopLevels();
            list.erase(std::remove(list.begin(), list.end(), w), list.end());
            // A hidden window goes to the bottom of the order. Hiding C in A, B, C gives C, A, B,
            // and ActivateTopmost then picks B if it is visible.
            list.insert(list.begin(), w);
            ActivateTopmost();
        }
    }
}

bool IsWindowVisible(Window w) { return w && w->widget && w->widget->isVisible(); }
void EnableWindow(Window w, bool enable) {
    if (w && w->widget) w->widget->setEnabled(enable);
}
bool IsWindowEnabled(Window w) { return w && w->widget && w->widget->isEnabled(); }

void MoveWindow(Window w, int x, int y, int width, int height) {
    if (w && w->widget) w->widget->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

Rect GetWindowRect(Window w) {
    if (!w || !w->widget) return {};
    // Positions are relative to the Screen() widget, not to the desktop. Right and bottom lie one
    // past the last pixel, as they are left plus width and top plus height.
    QPoint tl = w->widget->mapTo(Screen(), QPoint(0, 0));
    if (w->widget == Screen()) tl = QPoint(0, 0);
    return Rect{tl.x(), tl.y(), tl.x() + w->widget->width(), tl.y() + w->widget->height()};
}

Rect GetClientRect(Window w) {
    if (!w || !w->widget) return {};
    return Rect{0, 0, w->widget->width(), w->widget->height()};
}

Point ClientToScreen(Window w, Point p) {
    Rect r = GetWindowRect(w);
    return Point{p.x + r.left, p.y + r.top};
}
Point ScreenToClient(Window w, Point p) {
    Rect r = GetWindowRect(w);
    return Point{p.x - r.left, p.y - r.top};
}

void ScrollChildren(Window w, int dx, int dy) {
    if (!w) return;
    for (WindowRec* c : w->children)
        if (c->widget) c->widget->move(c->widget->pos() + QPoint(dx, dy));
}

void InvalidateRect(Window w, bool erase) {
    if (!w || !w->widget) return;
    // Only ever set here: a later call without `erase` does not cancel an erase that is still
    // waiting.
    if (erase) w->erasePending = true;
    // Top-level windows paint when Qt next brings the screen up to date (RunQueuedPaints).
    if (w->kind == WinKind::Main) w->paintQueued = true;
    w->widget->update();
}

void UpdateWindow(Window w) {
    if (!w || !w->widget || !w->widget->isVisible()) return;
    if (w->kind != WinKind::Main || w->inPaint) {
        w->widget->repaint();
        return;
    }
    // PaintFromLoop ignores a window with nothing queued, so the flag is set to make it paint now
    // even if no part was invalidated.
    w->paintQueued = true;
    PaintFromLoop(w);
}

bool SendMessage(Window w, Message& msg) { return Deliver(w, msg); }

void PostMessage(Window w, const Message& msg) {
    // Runs once control is back in the event loop, not within this call. The message is copied
    // twice: into the lambda, and then into a local that the handler may change. The window may be
    // gone by then, hence the IsWindow test.
    QTimer::singleShot(0, Screen(), [w, msg] {
        Message m = msg;
        if (IsWindow(w)) Deliver(w, m);
    });
}

// --- timers ---
void SetTimer(Window w, int id, int ms) {
    if (!w || !w->alive) return;
    // A reference into the map, so the new timer is stored under its id. Setting an id that exists
    // reuses its timer and starts the wait afresh with the new delay.
    QTimer*& t = w->timers[id];
    if (!t) {
        t = new QTimer;
        // Fires once per SetTimer call; a handler that wants a steady beat has to set the timer
        // again.
        t->setSingleShot(true);
        QObject::connect(t, &QTimer::timeout, [w, id] {
            Message m = Msg(MessageKind::Timer, id);
            Deliver(w, m);
        });
    }
    t->start(std::max(0, ms));
}

void KillTimer(Window w, int id) {
    if (!w) return;
    auto it = w->timers.find(id);
    // Stopped but kept in the map, ready for a later SetTimer; StopTimers deletes it along with
    // the window.
    if (it != w->timers.end()) it->second->stop();
}

// --- focus ---
void SetFocus(Window w) {
    if (w && w->widget) w->widget->setFocus(Qt::OtherFocusReason);
}

Window GetFocus() {
    QWidget* f = QApplication::focusWidget();
    return f ? RecOf(f) : nullptr;
}

// --- system colours and metrics ---
Color GetSysColor(SysColor which) {
    switch (which) {
        // Selected rows of the function list use it as their background: light
        // enough that their black text stays readable.
        case SysColor::MenuText:
            return Rgb(166, 202, 240);
        case SysColor::ScrollBar:
            return Rgb(206, 211, 214);
        case SysColor::Window:
            return Rgb(255, 255, 255);
        case SysColor::WindowText:
            return Rgb(0, 0, 0);
        case SysColor::Highlight:
            return Rgb(0, 0, 128);
        case SysColor::HighlightText:
            return Rgb(255, 255, 255);
        case SysColor::ButtonFace:
            return Rgb(206, 211, 214);
    }
    return 0;
}

int GetSystemMetric(SysMetric which) {
    // Before the screen exists, sizes are answered as 480 by 640.
    const QSize s = Screen() ? Screen()->size() : QSize(480, 640);
    switch (which) {
        case SysMetric::ScreenWidth:
            return s.width();
        case SysMetric::ScreenHeight:
            return s.height();
        case SysMetric::VScrollArrowHeight:
            return 26;
        case SysMetric::VScrollWidth:
            return 26;
        case SysMetric::HScrollHeight:
            return 26;
    }
    return 0;
}

// --- scroll bar ---
void SetScrollInfo(Window w, const ScrollInfo& info) {
    if (!w || !w->widget) return;
    w->scroll = info;
    auto* bar = static_cast<QScrollBar*>(w->vbar);
    if (!bar) {
        bar = new QScrollBar(Qt::Vertical, w->widget);
        w->vbar = bar;
        QObject::connect(bar, &QScrollBar::actionTriggered, [w, bar](int action) {
            Message m = Msg(MessageKind::VScroll);
            switch (action) {
                case QAbstractSlider::SliderSingleStepAdd:
                    m.code = ScrollLineDown;
                    break;
                case QAbstractSlider::SliderSingleStepSub:
                    m.code = ScrollLineUp;
                    break;
                case QAbstractSlider::SliderPageStepAdd:
                    m.code = ScrollPageDown;
                    break;
                case QAbstractSlider::SliderPageStepSub:
                    m.code = ScrollPageUp;
                    break;
                case QAbstractSlider::SliderMove:
                    m.code = ScrollThumbTrack;
                    break;
                default:
                    return;
            }
            // Qt sends this signal after moving the slider but before changing the bar's value, so
            // sliderPosition() is the place the user asked for.
            m.x = bar->sliderPosition();
            const int keep = w->scroll.pos;
            Deliver(w, m);
            // The handler decides: it accepts a move by calling SetScrollPos, and the slider is
            // then put at the recorded position. If it ignores the message, the slider goes back.
            bar->setSliderPosition(w->scroll.pos);
            (void)keep;
        });
    }
    const int arrow = GetSystemMetric(SysMetric::VScrollWidth);
    bar->setGeometry(w->widget->width() - arrow, 0, arrow, w->widget->height());
    // Qt's maximum is the last top position, not the last line. With min 0, max 99 and page 20 it
    // is 80, which shows 80 to 99. A page larger than the range leaves only min.
    bar->setRange(info.min, std::max(info.min, info.max - std::max(0, info.page - 1)));
    bar->setPageStep(std::max(1, info.page));
    bar->setValue(info.pos);
    bar->setVisible(info.max > info.min);
    bar->raise();
}

ScrollInfo GetScrollInfo(Window w) { return w ? w->scroll : ScrollInfo{}; }

void SetScrollPos(Window w, int pos) {
    if (!w) return;
    w->scroll.pos = pos;
    if (auto* bar = static_cast<QScrollBar*>(w->vbar)) {
        QSignalBlocker block(bar);
        bar->setValue(pos);
    }
}

// --- text measurement ---
Size MeasureText(Window w, const std::wstring& text) {
    QFontMetrics fm(w && w->widget ? w->widget->font() : QApplication::font());
    return Size{fm.horizontalAdvance(ToQ(text)), fm.height()};
}

TextMetrics GetWindowTextMetrics(Window w) {
    QFontMetrics fm(w && w->widget ? w->widget->font() : QApplication::font());
    return TextMetrics{fm.height(), fm.averageCharWidth(), fm.ascent()};
}

// --- tap-and-hold ---
int TapAndHoldDelay() { return 500; }

// Blocks in a nested event loop until the answer is known, so other events and their handlers run
// meanwhile. Only the timer sets `held`, so a release, a move or a second finger ends the wait
// with false.
bool RecognizeTapAndHold(Window w, Point) {
    if (gRightPress) return true;
    if (ScriptMode()) return ScriptHoldPending();
    if (!w || !w->widget) return false;
    // Wait for the release, a move, or the delay, whichever comes first.
    QEventLoop wait;
    bool held = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        held = true;
        wait.quit();
    });
    struct Watch : QObject {
        QEventLoop* loop;
        // A negative x means that no position is known yet. The first move sets the start, so the
        // distance counts from there rather than from the press.
        QPoint start{-1, -1};
        void Moved(QPoint p) {
            if (start.x() < 0) start = p;
            if ((p - start).manhattanLength() > QApplication::startDragDistance()) loop->quit();
        }
        bool eventFilter(QObject*, QEvent* e) override {
            const auto t = e->type();
            if (t == QEvent::MouseButtonRelease || t == QEvent::TouchEnd ||
                t == QEvent::TouchCancel)
                loop->quit();
            if (t == QEvent::TouchUpdate) {
                const auto& pts = static_cast<QTouchEvent*>(e)->points();
                if (pts.size() != 1) return loop->quit(), false;  // a pinch, not a hold
                Moved(pts[0].globalPosition().toPoint());
            }
            if (t == QEvent::MouseMove)
                Moved(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            // Events are only watched, not taken: the release that ends the wait still reaches its
            // widget and is delivered as StylusUp.
            return false;
        }
    } watch;
    watch.loop = &wait;
    qApp->installEventFilter(&watch);
    timer.start(TapAndHoldDelay());
    wait.exec();
    qApp->removeEventFilter(&watch);
    return held;
}

// --- tooltip windows ---
Window CreateToolTip(Window owner) {
    // The record has no widget; it only holds rectangles and texts, and QToolTip does the drawing.
    // Its place among the owner's bars lets ShowToolTipAt find it and DestroyWindow end it with
    // the owner.
    WindowRec* rec = NewRec(WinKind::ToolTip);
    rec->className = L"tooltips_class32";
    rec->owner = owner;
    if (owner) owner->bars.push_back(rec);
    return rec;
}

void AddToolTip(Window tip, const Rect& r, const std::wstring& text) {
    if (tip) tip->tools.emplace_back(r, text);
}
void RemoveToolTips(Window tip) {
    if (tip) tip->tools.clear();
}

// The first rectangle that holds the point wins. Right and bottom are outside, so of two tools
// that meet at x = 26, a tap at 26 belongs to the right-hand one.
void ShowToolTipAt(WindowRec* w, QPoint p) {
    for (WindowRec* b : w->bars) {
        if (b->kind != WinKind::ToolTip || !b->alive) continue;
        for (auto& [r, text] : b->tools)
            if (p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom) {
                QToolTip::showText(w->widget->mapToGlobal(p), ToQ(text), w->widget);
                return;
            }
    }
}

}  // namespace plat
