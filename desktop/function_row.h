// SPDX-License-Identifier: GPL-3.0-or-later
// One row of the desktop's function list: a "shown" check box, a colour swatch,
// a kind selector and an editor that checks as the user types, with the fault
// underlined and its message under the row.
#pragma once
#include <QWidget>
#include <functional>
#include <string>

#include "control/live_row.h"
#include "state/app_state.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace desktop {

class FunctionRow : public QWidget {
public:
    // Row `index` (0 to 8) of `slot`, which outlives it.
    FunctionRow(int index, FunctionSlot& slot, QWidget* parent = nullptr);

    // The text shown, as loaded: checked as typed text is, without telling.
    void SetText(const std::wstring& text);
    std::wstring Text() const;
    // The check box, swatch and selector from the slot.
    void ShowSlot();
    QLineEdit* Editor() const { return editor_; }
    // The message under the row; empty when the text is accepted.
    std::wstring Message() const;
    // Where the underline lies, in UTF-16 units of the text; length 0: none.
    int FaultStart() const { return faultStart_; }
    int FaultLength() const { return faultLength_; }
    // What the last check refused; problem None when the text is accepted.
    const Rejection& LastRejection() const { return rejection_; }
    // Shows a check made elsewhere (a row this one calls changed).
    void ShowCheck(const control::LiveCheck& check);

    // Told when the picture is out of date: the drawn form, the colour, the kind
    // or the check box changed.
    std::function<void(int row)> onChanged;
    // Told of each change of the text as the user makes it (accepted or not), and
    // when the editor is left: the end of the row's edit session.
    std::function<void(int row)> onEdited;
    std::function<void(int row)> onEditEnded;
    // Told when the check box, the colour or the kind was changed by the user.
    std::function<void(int row)> onSettingChanged;

    // --- a name that could be a parameter: "Add slider NAME" in the message area ---
    // Told when that button is pressed; the owner adds it and calls Recheck.
    std::function<void(int row, const std::wstring& name)> onAddParameter;
    QPushButton* AddSliderButton() const { return addSlider_; }
    void Recheck() { Check(true); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Check(bool tell);
    // The message under the row, and the fault's underline.
    void ShowRejection(const Rejection& rejection, const std::wstring& text);
    void Underline(int start, int length);
    void ChooseColour(uint32_t colour);
    void ChooseKind(int32_t kind);

    int index_;
    FunctionSlot& slot_;
    QCheckBox* shown_;
    QToolButton* swatch_;
    QComboBox* kind_;
    QLineEdit* editor_;
    QLabel* message_;
    Rejection rejection_;  // of the last check
    int faultStart_ = 0;
    int faultLength_ = 0;
    QPushButton* addSlider_ = nullptr;  // made at the first name it offers
};

}  // namespace desktop
