// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's parameter panel: a row per parameter of the document with a
// slider and its value, minimum, maximum and step fields, and Play/Pause at a
// speed in steps per second, looping or bouncing. Every change goes through
// the parameter controller; a refused one is said under its field and changes
// nothing. The panel tells its owner to redraw: no row is parsed again.
#pragma once
#include <QDockWidget>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "control/parameter_controller.h"
#include "control/parameter_play.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace desktop {

class ParameterPanel final : public QDockWidget {
public:
    // Fields of a row, in the order they are shown.
    enum Field { Value, Min, Max, Step };
    static constexpr int kSliderTicks = 1000;

    explicit ParameterPanel(control::ParameterController& parameters, QWidget* parent = nullptr);

    // The rows anew from the document's parameters (one added or removed, a document loaded).
    void Refresh();
    int RowCount() const { return static_cast<int>(rows_.size()); }
    QLineEdit* FieldOf(int row, Field field) const;
    QSlider* SliderOf(int row) const;
    QPushButton* PlayButtonOf(int row) const;
    // The message under row `row`; empty when its last change was taken.
    std::wstring MessageOf(int row) const;
    // A field's text taken as the user's Return does.
    void Commit(int row, Field field);

    control::ParameterPlayer& Player() { return player_; }
    const control::ParameterPlayer& Player() const { return player_; }
    void Play(int row);
    void Pause();
    // One tick of the play timer at the clock's time.
    void Tick();
    // Seconds; the wall clock unless a test sets its own.
    std::function<double()> clock;
    QDoubleSpinBox* Speed() const { return speed_; }
    QComboBox* Mode() const { return mode_; }

    // Told after a value changed: redraw. `live`: a slider is still being dragged.
    std::function<void(bool live)> onValueChanged;

private:
    struct Row {
        std::wstring name;
        QSlider* slider = nullptr;
        QLineEdit* fields[4] = {};
        QPushButton* play = nullptr;
        QLabel* message = nullptr;
    };
    void ShowRow(int row);
    void Refuse(int row, ParameterProblem problem);
    void Changed(int row, bool live);
    void Slid(int row, int tick, bool live);
    void UpdatePlayButtons();

    control::ParameterController& parameters_;
    control::ParameterPlayer player_;
    QWidget* body_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QDoubleSpinBox* speed_ = nullptr;
    QComboBox* mode_ = nullptr;
    std::vector<Row> rows_;
    QTimer timer_;
    QElapsedTimer wall_;
};

}  // namespace desktop
