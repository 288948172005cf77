// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes and the default beep. Under a script the box takes its answer
// from the script (or its default button) and is logged instead of shown.
#include "platform/msgbox.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/app.h"
#include "platform/qt/runtime.h"

namespace plat {
namespace {

// Asks a question and returns the answer code of the button picked. The low flag bits select an
// ordered button list, and the rest works with positions in it: the default, the one for Escape
// and the chosen one. The choice comes from the ending program, a script or a shown box, and both
// the log line and the result are read from it, so every path must leave it within the list.
struct Button {
    int answer;
    // Scripts answer with this name and the log records it; the shown box uses Qt's own label for
    // the button.
    const wchar_t* name;
    QMessageBox::StandardButton qt;
};

std::vector<Button> ButtonsOf(unsigned flags) {
    // Order matters: the second entry is what MbDefButton2 selects and the last is Escape's.
    // Unknown values give a lone OK, so the list is never empty.
    switch (flags & 0xF) {
        case MbOkCancel:
            return {{IdOk, L"OK", QMessageBox::Ok}, {IdCancel, L"Cancel", QMessageBox::Cancel}};
        case MbYesNoCancel:
            return {{IdYes, L"Yes", QMessageBox::Yes},
                    {IdNo, L"No", QMessageBox::No},
                    {IdCancel, L"Cancel", QMessageBox::Cancel}};
        case MbSaveDiscardCancel:
            return {{IdSave, L"Save", QMessageBox::Save},
                    {IdDiscard, L"Discard", QMessageBox::Discard},
                    {IdCancel, L"Cancel", QMessageBox::Cancel}};
        case MbYesNo:
            return {{IdYes, L"Yes", QMessageBox::Yes}, {IdNo, L"No", QMessageBox::No}};
        default:
            return {{IdOk, L"OK", QMessageBox::Ok}};
    }
}

QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & 0xF0) {
        case MbIconStop:
            return QMessageBox::Critical;
        case MbIconQuestion:
            return QMessageBox::Question;
        case MbIconExclamation:
            return QMessageBox::Warning;
        case MbIconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

int MessageBox(Window owner, const std::wstring& text, const std::wstring& caption,
               unsigned flags) {
    // The desktop layout has no device screen: its boxes belong to its window.
    if (ChosenLayout() != Layout::Desktop) EnsureScreen();
    const std::vector<Button> buttons = ButtonsOf(flags);
    // Yes, No and Cancel with MbDefButton2 give default 1 (No) and escape 2 (Cancel). A lone OK
    // ignores the flag, and both are 0.
    const size_t def = (flags & MbDefButton2) && buttons.size() > 1 ? 1 : 0;
    // Escape's answer: the last button of several (Cancel or No), else the only one.
    const size_t escape = buttons.size() > 1 ? buttons.size() - 1 : 0;
    size_t chosen = def;
    if (Terminating()) {
        chosen = escape;  // the program is ending: nothing asks
    } else if (ScriptMode()) {
        std::wstring answer;
        if (ScriptTakeAnswer(answer)) {
            // One past the end stands for no match. The comparison is exact, so "ok" does not find
            // "OK"; after the failure is reported the default restores a valid position.
            chosen = buttons.size();
            for (size_t i = 0; i < buttons.size(); ++i)
                if (answer == buttons[i].name) chosen = i;
            if (chosen == buttons.size()) {
                ScriptFail(L"the message box has no button " + answer);
                chosen = def;
            }
        }
    } else {
        QMessageBox box(IconOf(flags), QString::fromStdWString(caption),
                        QString::fromStdWString(text), QMessageBox::NoButton,
                        owner && owner->widget ? owner->widget.data()
                        : Screen()             ? Screen()
                                               : DesktopWindow());
        // Qt places standard buttons by the platform's custom, so the list order need not be the
        // order on screen.
        for (const Button& b : buttons) box.addButton(b.qt);
        box.setDefaultButton(buttons[def].qt);
        int r;
        {
            // The guard's scope is just the exec call, so it is gone before the result is
            // examined.
            const EndsOnTerminate ends(&box);
            r = box.exec();
        }
        for (size_t i = 0; i < buttons.size(); ++i)
            if (r == buttons[i].qt) chosen = i;
        // Tested after the match, so an ending program overrides even a button that was pressed.
        if (r == QMessageBox::Escape || r < 0 || Terminating()) chosen = escape;
    }
    ScriptLog(L"message: " + caption + L" | " + EscapeLogText(text) + L" | " +
              buttons[chosen].name);
    return buttons[chosen].answer;
}

void MessageBeep() {
    if (ScriptMode())
        ScriptLog(L"beep");
    else
        QApplication::beep();
}

}  // namespace plat
