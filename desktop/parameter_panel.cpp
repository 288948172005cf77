// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/parameter_panel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "resources/ids.h"
#include "resources/strings.h"

namespace desktop {
namespace {

// Shows one row for each parameter, with a slider, a play button and fields for value, minimum,
// maximum and step. Edits go through Commit and slider moves through Slid; both store the value in
// the parameter controller, show its answer and report through onValueChanged. While a parameter
// plays, a timer calls Tick, which takes the same path with the player's next value. The
// controller holds the truth and rows find their parameter by name, so Refresh must run when the
// list changes.
QString Q(const std::wstring& s) { return QString::fromStdWString(s); }
QString Q(int id) { return QString::fromStdWString(LoadStr(id)); }
// Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
QString Number(double v) { return QString::number(v, 'g', 15); }

// The tick of the slider nearest to `value`.
int TickOf(const Parameter& p) {
    // Needs max above min. From -10 to 10, a value of 5 gives 0.75, three quarters of the slider;
    // a value outside the range is held at an end.
    const double at = (p.value - p.min) / (p.max - p.min);
    return static_cast<int>(std::lround(std::clamp(at, 0.0, 1.0) * ParameterPanel::kSliderTicks));
}

// The value of a tick, on the parameter's steps from its minimum.
double ValueOf(const Parameter& p, int tick) {
    const double v = p.min + (p.max - p.min) * tick / ParameterPanel::kSliderTicks;
    // Steps count from the minimum, not from zero. From 0 to 1 by 0.3, the slider's right end
    // rounds to three steps, 0.9; by 0.6 it rounds to two, 1.2, which the clamp brings back to 1.
    const double onStep = p.min + std::round((v - p.min) / p.step) * p.step;
    return std::clamp(onStep, p.min, p.max);
}

}  // namespace

ParameterPanel::ParameterPanel(control::ParameterController& parameters, QWidget* parent)
    : QDockWidget(Q(kStrParamPanelTitle), parent), parameters_(parameters) {
    setObjectName(QStringLiteral("parameterPanel"));
    // Not closable by the user: Refresh decides whether the panel is seen.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(4, 4, 4, 4);
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(Q(kStrParamSpeed)));
    speed_ = new QDoubleSpinBox;
    speed_->setRange(0.1, 1000);
    speed_->setDecimals(1);
    // Set before the connection is made, so filling the box doesn't write to the player.
    speed_->setValue(player_.speed);
    connect(speed_, &QDoubleSpinBox::valueChanged, this, [this](double v) { player_.speed = v; });
    controls->addWidget(speed_);
    mode_ = new QComboBox;
    mode_->addItem(Q(kStrParamLoop));
    mode_->addItem(Q(kStrParamBounce));
    connect(mode_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The index follows the order in which the two items were added.
        player_.mode = i == 1 ? control::PlayMode::Bounce : control::PlayMode::Loop;
    });
    controls->addWidget(mode_);
    controls->addStretch(1);
    column->addLayout(controls);
    list_ = new QVBoxLayout;
    column->addLayout(list_);
    column->addStretch(1);
    setWidget(body_);

    wall_.start();
    // Seconds since the timer started: 1,500,000,000 ns give 1.5. It needs wall_ running, hence
    // the start before it.
    clock = [this] { return wall_.nsecsElapsed() * 1e-9; };
    // Sets only how often Tick looks; the player is given the clock's time, so a late tick doesn't
    // slow the play.
    timer_.setInterval(15);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    Refresh();
}

void ParameterPanel::Refresh() {
    const std::wstring playing = player_.Name();
    // The slider's parent is the row's box, and deleting it takes the whole row along. It happens
    // at once, so a call from a row widget's own signal would delete the sender.
    for (Row& r : rows_) delete r.slider->parentWidget();
    rows_.clear();
    for (const Parameter& p : parameters_.List()) {
        Row r;
        r.name = p.name;
        auto* box = new QWidget(body_);
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(0, 2, 0, 2);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(1);
        // The handlers keep this index. It stays right because rows change only here, where the
        // old widgets go too.
        const int row = static_cast<int>(rows_.size());
        grid->addWidget(new QLabel(Q(p.name)), 0, 0);
        r.slider = new QSlider(Qt::Horizontal);
        r.slider->setRange(0, kSliderTicks);
        r.slider->setAccessibleName(Q(p.name));
        // A key press or a click on the groove moves the slider without holding it, so it counts
        // as final, not live.
        connect(r.slider, &QSlider::valueChanged, this,
                [this, row](int tick) { Slid(row, tick, rows_[row].slider->isSliderDown()); });
        // The end of a drag: the value as it was left, no longer live.
        connect(r.slider, &QSlider::sliderReleased, this,
                [this, row] { Slid(row, rows_[row].slider->value(), false); });
        grid->addWidget(r.slider, 0, 1, 1, 3);
        r.play = new QPushButton(Q(kStrParamPlay));
        connect(r.play, &QPushButton::clicked, this, [this, row] {
            if (player_.Playing() && player_.Name() == rows_[row].name)
                Pause();
            else
                Play(row);
        });
        r.play->setProperty("kalvoraControlId", kCtlParamPlayBase + row);
        grid->addWidget(r.play, 0, 4);
        // In the order of Field, to which the index is cast below; the value has no label of its
        // own and takes the parameter's name.
        const int labels[4] = {0, kStrParamMin, kStrParamMax, kStrParamStep};
        for (int f = 0; f < 4; ++f) {
            auto* edit = new QLineEdit;
            edit->setAccessibleName(f == Value ? Q(p.name) : Q(labels[f]));
            if (f != Value) edit->setPlaceholderText(Q(labels[f]));
            edit->setToolTip(edit->accessibleName());  // the filled fields have no label
            // Comes with Enter and with loss of focus, so Commit may be called with nothing
            // changed.
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, row, f] { Commit(row, static_cast<Field>(f)); });
            const int ids[4] = {kCtlParamValueBase, kCtlParamMinBase, kCtlParamMaxBase,
                                kCtlParamStepBase};
            edit->setProperty("kalvoraControlId", ids[f] + row);
            r.fields[f] = edit;
            grid->addWidget(edit, 1, 1 + f);
        }
        r.message = new QLabel;
        r.message->setWordWrap(true);
        r.message->setStyleSheet(QStringLiteral("color: #c00000"));
        r.message->setVisible(false);
        r.message->setProperty("kalvoraControlId", kCtlParamMessageBase + row);
        grid->addWidget(r.message, 2, 1, 1, 4);
        list_->addWidget(box);
        rows_.push_back(r);
        // Only after the push, since it reads the row from rows_.
        ShowRow(row);
    }
    // Docked, the panel takes room from the graph only while there is something in it.
    if (parentWidget() != nullptr) setVisible(!rows_.empty());
    // A parameter removed stops playing.
    if (!playing.empty() && parameters_.Find(playing) == nullptr) Pause();
    UpdatePlayButtons();
}

QLineEdit* ParameterPanel::FieldOf(int row, Field field) const { return rows_[row].fields[field]; }
QSlider* ParameterPanel::SliderOf(int row) const { return rows_[row].slider; }
QPushButton* ParameterPanel::PlayButtonOf(int row) const { return rows_[row].play; }
std::wstring ParameterPanel::MessageOf(int row) const {
    // isHidden tells of the label's own state, so the message is found even while the panel is not
    // on screen.
    return !rows_[row].message->isHidden() ? rows_[row].message->text().toStdWString()
                                           : std::wstring();
}

void ParameterPanel::ShowRow(int row) {
    const Parameter* p = parameters_.Find(rows_[row].name);
    if (p == nullptr) return;
    Row& r = rows_[row];
    const double values[4] = {p->value, p->min, p->max, p->step};
    // A limit or step being typed is not overwritten, while the value field follows the parameter
    // even with the focus.
    for (int f = 0; f < 4; ++f)
        if (!r.fields[f]->hasFocus() || f == Value) r.fields[f]->setText(Number(values[f]));
    // Under the user's hand the slider is not pulled to the rounded value's tick.
    if (!r.slider->isSliderDown()) {
        // Otherwise the move would come back through Slid and round a typed value to a step.
        QSignalBlocker block(r.slider);
        r.slider->setValue(TickOf(*p));
    }
}

void ParameterPanel::Refuse(int row, ParameterProblem problem) {
    Row& r = rows_[row];
    // None clears the message, so this is called after a success too.
    r.message->setText(problem == ParameterProblem::None ? QString()
                                                         : Q(ParameterMessage(problem, r.name)));
    r.message->setVisible(problem != ParameterProblem::None);
}

void ParameterPanel::Commit(int row, Field field) {
    const Parameter* found = parameters_.Find(rows_[row].name);
    if (found == nullptr) return;
    bool ok = false;
    const double v = rows_[row].fields[field]->text().trimmed().toDouble(&ok);
    // The typed text stays in the field to be corrected.
    if (!ok) {
        rows_[row].message->setText(Q(kStrParamNotNumber));
        rows_[row].message->setVisible(true);
        return;
    }
    // Works on a copy, so a refused limit or step doesn't touch the stored parameter.
    Parameter p = *found;
    const double before = p.value;
    ParameterProblem problem;
    if (field == Value) {
        // Entering the present value again only clears an old message; no change is reported.
        if (v == p.value) return Refuse(row, ParameterProblem::None);
        problem = parameters_.Set(p.name, v);
    } else {
        double* target[4] = {&p.value, &p.min, &p.max, &p.step};
        if (*target[field] == v) return Refuse(row, ParameterProblem::None);
        *target[field] = v;
        problem = parameters_.Replace(p);
    }
    Refuse(row, problem);
    if (problem != ParameterProblem::None) return;
    ShowRow(row);
    // The value is read back from the controller. An accepted limit or step is reported even when
    // the value stayed the same.
    if (parameters_.Find(p.name)->value != before || field != Value) Changed(row, false);
}

void ParameterPanel::Slid(int row, int tick, bool live) {
    const Parameter* p = parameters_.Find(rows_[row].name);
    if (p == nullptr) return;
    const double v = ValueOf(*p, tick);
    // Many ticks round to one step, so a drag reports only real changes. The release passes even
    // with an equal value, because listeners need the final call that is not live.
    if (v == p->value && live) return;
    const ParameterProblem problem = parameters_.Set(p->name, v);
    Refuse(row, problem);
    if (problem != ParameterProblem::None) return;
    ShowRow(row);
    Changed(row, live);
}

void ParameterPanel::Changed(int, bool live) {
    if (onValueChanged) onValueChanged(live);
}

void ParameterPanel::Play(int row) {
    // Starts from the present clock time and replaces what was playing, so one parameter plays at
    // a time.
    player_.Play(rows_[row].name, clock());
    timer_.start();
    UpdatePlayButtons();
}

void ParameterPanel::Pause() {
    player_.Pause();
    timer_.stop();
    UpdatePlayButtons();
}

void ParameterPanel::Tick() {
    if (!player_.Playing()) return;
    const Parameter* found = parameters_.Find(player_.Name());
    if (found == nullptr) return Pause();
    Parameter p = *found;
    // Advance works on the copy; 0 means there is nothing to store or redraw this time.
    if (player_.Advance(p, clock()) == 0) return;
    // A refused value ends the play instead of being tried again at each tick.
    if (parameters_.Set(p.name, p.value) != ParameterProblem::None) return Pause();
    for (int i = 0; i < RowCount(); ++i)
        if (rows_[i].name == p.name) ShowRow(i);
    // Reported as live, like a drag in progress.
    if (onValueChanged) onValueChanged(true);
}

void ParameterPanel::UpdatePlayButtons() {
    for (Row& r : rows_)
        r.play->setText(player_.Playing() && player_.Name() == r.name ? Q(kStrParamPause)
                                                                      : Q(kStrParamPlay));
}

}  // namespace desktop
