// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/function_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>

#include "control/commands.h"
#include "model/store.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace desktop {
namespace {

// The kinds in the handheld's menu order: their codes are 1 to 5.
constexpr int kKindCommands[] = {kCmdPolar, kCmdCartesian, kCmdParametric, kCmdFile, kCmdImplicit};
// Parallel to kKindCommands: item i of the selector shows the text of command i and sets code i,
// so a kind added to one array needs the same place in the other.
constexpr int32_t kKindCodes[] = {Polar, Cartesian, Parametric, File, Implicit};

// An id the command table lacks gives an empty text, so a missing entry shows as a blank item.
QString CommandText(int id) {
    const control::ListCommand* c = control::FindListCommand(id);
    return c != nullptr ? QString::fromWCharArray(c->text) : QString();
}

// A throwaway slot takes the colour through SlotColor, so the swatch shows what a slot with that
// colour gets. Red lies in the low byte: 0xFF8040 gives red 64, green 128 and blue 255.
QColor ColourOf(uint32_t colour) {
    FunctionSlot probe;
    probe.color = colour;
    const uint32_t c = SlotColor(probe);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QIcon Swatch(uint32_t colour) {
    QPixmap p(16, 16);
    p.fill(ColourOf(colour));
    QPainter painter(&p);
    painter.setPen(Qt::darkGray);
    // A one-pixel pen draws the right and bottom edges at x + width and y + height, so 15 puts the
    // border on the last pixels of the 16 x 16 square.
    painter.drawRect(0, 0, 15, 15);
    return QIcon(p);
}

QString Q(const std::wstring& s) { return QString::fromStdWString(s); }

}  // namespace

// The widgets are filled from the slot before any signal is connected, so building a row calls
// none of the owner's callbacks and writes nothing back to the slot.
FunctionRow::FunctionRow(int index, FunctionSlot& slot, QWidget* parent)
    : QWidget(parent), index_(index), slot_(slot) {
    shown_ = new QCheckBox(this);
    shown_->setAccessibleName(Q(WFormat(LoadStr(kStrRowShownName), index + 1)));
    shown_->setToolTip(Q(LoadStr(kStrRowShown)));
    shown_->setProperty("kalvoraControlId", kCtlRowLabelBase + index);

    swatch_ = new QToolButton(this);
    swatch_->setAccessibleName(Q(WFormat(LoadStr(kStrRowColourName), index + 1)));
    swatch_->setToolTip(Q(LoadStr(kStrRowColour)));
    swatch_->setPopupMode(QToolButton::InstantPopup);
    auto* colours = new QMenu(swatch_);
    // Counts on the colour commands having consecutive ids from kCmdRed to kCmdGrey; the slot
    // stores the distance from kCmdColourBase, not the id.
    for (int id = kCmdRed; id <= kCmdGrey; ++id) {
        const auto colour = static_cast<uint32_t>(id - kCmdColourBase);
        colours->addAction(Swatch(colour), CommandText(id),
                           [this, colour] { ChooseColour(colour); });
    }
    swatch_->setMenu(colours);

    kind_ = new QComboBox(this);
    kind_->setAccessibleName(Q(WFormat(LoadStr(kStrRowKindName), index + 1)));
    kind_->setToolTip(Q(LoadStr(kStrRowKind)));
    for (int id : kKindCommands) kind_->addItem(CommandText(id));

    editor_ = new QLineEdit(this);
    editor_->setMaxLength(static_cast<int>(kEquationChars));
    // A screen reader names each part by its row.
    editor_->setAccessibleName(Q(WFormat(LoadStr(kStrRowFunctionName), index + 1)));
    editor_->setProperty("kalvoraControlId", kCtlRowEditBase + index);

    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: #c00000"));
    // A hidden label takes no room in the grid, so the row is one line high until there is
    // something to say.
    message_->setVisible(false);
    message_->setAccessibleName(Q(WFormat(LoadStr(kStrRowMessageName), index + 1)));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    grid->addWidget(shown_, 0, 0);
    grid->addWidget(swatch_, 0, 1);
    grid->addWidget(kind_, 0, 2);
    grid->addWidget(editor_, 0, 3);
    grid->addWidget(message_, 1, 3);
    grid->setColumnStretch(3, 1);

    // Must come before the connections below.
    ShowSlot();
    // Fires on a change by code as well as by the user, which is why ShowSlot blocks it. The slot
    // is written first, because the callbacks read the document.
    connect(shown_, &QCheckBox::toggled, this, [this](bool on) {
        slot_.selected = on ? 1 : 0;
        if (onChanged) onChanged(index_);
        if (onSettingChanged) onSettingChanged(index_);
    });
    // Unlike currentIndexChanged, this comes only from a choice by the user, so setting the index
    // in ShowSlot cannot lead back to ChooseKind.
    connect(kind_, &QComboBox::activated, this,
            [this](int i) { ChooseKind(kKindCodes[std::clamp(i, 0, 4)]); });
    // The check comes first, so the slot is up to date when the owner records the step and
    // rechecks the rows that call this one.
    connect(editor_, &QLineEdit::textChanged, this, [this] {
        Check(true);
        if (onEdited) onEdited(index_);
    });
    connect(editor_, &QLineEdit::editingFinished, this, [this] {
        if (onEditEnded) onEditEnded(index_);
    });
    // Undo and redo in the editor are the document's (the window's shortcuts).
    editor_->installEventFilter(this);
}

bool FunctionRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A line edit accepts this event for its own undo keys, and the window's shortcut would
        // then not fire. Ending the event here keeps it from the editor, and the shortcut goes
        // ahead.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FunctionRow::SetText(const std::wstring& text) {
    // With textChanged blocked, loading a text is not taken for an edit; the check its handler
    // would have made is done by hand below.
    QSignalBlocker block(editor_);
    editor_->setText(Q(text));
    // Shows the start of a long text. It has to precede the check, because the underline is placed
    // relative to the cursor.
    editor_->setCursorPosition(0);
    Check(false);
}

std::wstring FunctionRow::Text() const { return editor_->text().toStdWString(); }

std::wstring FunctionRow::Message() const { return message_->text().toStdWString(); }

// The signals are blocked because a toggle here would write the slot again and be reported as a
// change by the user.
void FunctionRow::ShowSlot() {
    QSignalBlocker blockShown(shown_);
    QSignalBlocker blockKind(kind_);
    shown_->setChecked(slot_.selected != 0);
    swatch_->setIcon(Swatch(slot_.color));
    // An index into kKindCodes, not a code: Parametric gives 2, and a type the table lacks leaves
    // 1.
    int kind = 1;  // a kind below 1 draws as Cartesian
    for (int i = 0; i < 5; ++i)
        if (kKindCodes[i] == slot_.type) kind = i;
    kind_->setCurrentIndex(kind);
}

void FunctionRow::Check(bool tell) {
    // Read before the check runs, as it asks whether the row was empty until now.
    const bool hadText = !slot_.text.empty() || slot_.tree != nullptr;
    const control::LiveCheck check = control::CheckRowAsTyped(slot_, Text());
    // A row that gets its first curve is shown, as every row with text is at start.
    if (tell && !hadText && check.accepted() && check.changed && !slot_.selected) {
        slot_.selected = 1;
        // Ticks the box without its signal, so this is part of the text edit and no separate
        // setting step; the redraw is asked for once, below.
        ShowSlot();
    }
    ShowRejection(check.rejection, control::CheckText(check));
    // A text that leaves the drawn form as it was asks for no redraw.
    if (tell && check.changed && onChanged) onChanged(index_);
}

// Does not call onChanged: the caller made the check and decides itself whether to redraw.
void FunctionRow::ShowCheck(const control::LiveCheck& check) {
    ShowRejection(check.rejection, control::CheckText(check));
}

void FunctionRow::ShowRejection(const Rejection& rejection, const std::wstring& text) {
    // Kept because the slider button, made once and reused, reads the name when it is pressed, not
    // the one it was made for.
    rejection_ = rejection;
    message_->setText(Q(text));
    message_->setVisible(!text.empty());
    // The editor's own description, so the fault is read with the row.
    editor_->setAccessibleDescription(Q(text));
    editor_->setAccessibleDescription(Q(text));
    // --- a name that could be a parameter is offered as a slider ---
    if (addSlider_ == nullptr && !rejection.name.empty() && onAddParameter) {
        addSlider_ = new QPushButton(this);
        addSlider_->setProperty("kalvoraControlId", kCtlAddSliderBase + index_);
        static_cast<QGridLayout*>(layout())->addWidget(addSlider_, 2, 3, Qt::AlignLeft);
        connect(addSlider_, &QPushButton::clicked, this, [this] {
            if (!rejection_.name.empty() && onAddParameter) onAddParameter(index_, rejection_.name);
        });
    }
    if (addSlider_ != nullptr) {
        addSlider_->setText(Q(WFormat(LoadStr(kStrParamAddSlider), rejection.name)));
        addSlider_->setVisible(!rejection.name.empty());
    }
    const int length = editor_->text().size();
    // Nothing refused, or a fault without a place: a zero length clears the underline left by an
    // earlier check.
    if (rejection.problem == ParseProblem::None || rejection.position < 0) return Underline(0, 0);
    const int start = std::min(rejection.position, length);
    // A fault at the end (a missing bracket) underlines the last character.
    const int shown = std::max(std::min(rejection.length, length - start), 1);
    // For "sin(" with a fault at 4, start is 4 and shown 1, so the last character, at 3, is
    // underlined. A fault at 2 of length 5 is cut to the 2 characters left.
    Underline(start < length ? start : std::max(length - 1, 0), shown);
}

// QLineEdit draws the formats of an input method's text: a wavy red underline
// over the fault, placed relative to the cursor, and redrawn as the text scrolls.
void FunctionRow::Underline(int start, int length) {
    faultStart_ = start;
    faultLength_ = length;
    QList<QInputMethodEvent::Attribute> attributes;
    if (length > 0) {
        QTextCharFormat format;
        format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        format.setUnderlineColor(Qt::red);
        // Start counts from the cursor and may be negative: a fault at 2 with the cursor at 6
        // gives -4.
        attributes.append(QInputMethodEvent::Attribute(
            QInputMethodEvent::TextFormat, start - editor_->cursorPosition(), length, format));
    }
    // Empty pre-edit text and no commit string leave the equation as it is; only the formats
    // change, and an empty list removes them.
    QInputMethodEvent event(QString(), attributes);
    QCoreApplication::sendEvent(editor_, &event);
}

// The slot is set before the owner is told, since onSettingChanged records the document as it then
// stands.
void FunctionRow::ChooseColour(uint32_t colour) {
    slot_.color = colour;
    swatch_->setIcon(Swatch(colour));
    if (onChanged) onChanged(index_);
    if (onSettingChanged) onSettingChanged(index_);
}

void FunctionRow::ChooseKind(int32_t kind) {
    // Choosing the same kind again must not throw away the checked form.
    if (slot_.type == kind) return;
    slot_.type = kind;
    ReleaseSlotData(slot_);  // the text is checked anew as the new kind
    // Checked without telling, so that the redraw is asked for exactly once below, even when the
    // new kind refuses the text.
    Check(false);
    if (onChanged) onChanged(index_);
    if (onSettingChanged) onSettingChanged(index_);
}

}  // namespace desktop
