// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/kalvora/desktop_start.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/startup.h"
#include "cli/setup/first_store.h"
#include "desktop/desktop_settings.h"
#include "desktop/documents.h"
#include "desktop/exports.h"
#include "desktop/main_window.h"
#include "platform/app.h"
#include "platform/filedlg.h"
#include "platform/lock.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"
#include "state/registry_store.h"
#include "state/settings.h"

namespace {

// Set while DesktopProgramMain has its window and cleared before that window is destroyed. The
// three callbacks below receive no window argument, so they reach it through this pointer and test
// it for nullptr first.
desktop::MainWindow* Shown = nullptr;  // the window of this run, for the platform's callbacks

void DumpDesktopState() {
    if (Shown == nullptr) return;
    for (const std::wstring& line : Shown->StateLines()) plat::LogLine(line);
}

// Without a window it returns false and leaves `why` untouched; otherwise both the result and the
// reason come from the window.
bool SetDesktopParameter(const std::wstring& name, double value, std::wstring& why) {
    if (Shown == nullptr) return false;
    return Shown->SetParameter(name, value, why);
}

void RaiseDesktopWindow() {
    if (Shown == nullptr) return;
    // raise() and activateWindow() do not bring a minimised window back, so it is restored first,
    // then put on top, then given the focus.
    Shown->showNormal();
    Shown->raise();
    Shown->activateWindow();
}

// --screen WxH, else most of the screen up to 1280 x 800.
QSize StartSize() {
    int w = 0, h = 0;
    if (plat::CommandLineScreenSize(w, h)) return QSize(w, h);
    QSize size(1280, 800);
    // boundedTo takes the smaller value in each direction separately: with 1000 x 700 available
    // the limit is 900 x 630 and that is the result, while 1920 x 1080 gives 1728 x 972 and leaves
    // 1280 x 800. With no primary screen the size also stays 1280 x 800.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    return size;
}

// The platform's boxes and file dialogs, which a script answers.
void UsePlatformPrompts(desktop::Documents& files) {
    files.prompts.askUnsaved = [](const std::wstring& text) {
        switch (plat::MessageBox(nullptr, text, LoadStr(kStrUnsavedCaption),
                                 plat::MbSaveDiscardCancel | plat::MbIconQuestion)) {
            case plat::IdSave:
                return desktop::UnsavedAnswer::Save;
            case plat::IdDiscard:
                return desktop::UnsavedAnswer::Discard;
            // Every answer but Save and Discard counts as Cancel, so a box left without a choice
            // never discards a document.
            default:
                return desktop::UnsavedAnswer::Cancel;
        }
    };
    // `path` goes in as the proposed name and is replaced only when a file was chosen; after a
    // cancel the caller still has its old value.
    files.prompts.chooseFile = [](bool save, std::wstring& path) {
        plat::FileDialog dialog;
        dialog.title = LoadStr(save ? kStrSaveDocumentTitle : kStrOpenDocumentTitle);
        dialog.filters = {{LoadStr(kStrDocumentFilter), L"*.kalvora"}};
        dialog.defaultExt = L"kalvora";
        dialog.fileName = path;
        dialog.maxLength = plat::kMaxPathLength;
        dialog.confirmReplace = save;
        const bool chosen = save ? plat::GetSaveFileName(dialog) : plat::GetOpenFileName(dialog);
        if (chosen) path = dialog.fileName;
        return chosen;
    };
    // The exports' save dialog and boxes, which a script answers as it answers the documents'.
    desktop::ExportAsks().chooseFile =
        [](const std::wstring& title,
           const std::vector<std::pair<std::wstring, std::wstring>>& filters,
           const std::wstring& ext, std::wstring& path) {
            plat::FileDialog dialog;
            dialog.title = title;
            for (const auto& f : filters) dialog.filters.push_back({f.first, f.second});
            dialog.defaultExt = ext;
            dialog.fileName = path;
            dialog.maxLength = plat::kMaxPathLength + 1;
            dialog.confirmReplace = true;
            if (!plat::GetSaveFileName(dialog)) {
                // A cancelled dialog returns false silently; a name that was too long returns
                // false as well, but the user is told the limit first.
                if (dialog.tooLong)
                    plat::MessageBox(
                        nullptr,
                        WFormat(LoadStr(kStrPathTooLong), static_cast<int>(plat::kMaxPathLength)),
                        LoadStr(kStrError), plat::MbIconStop);
                return false;
            }
            path = dialog.fileName;
            return true;
        };
    desktop::ExportAsks().tell = [](const std::wstring& text, bool error) {
        if (error)
            plat::MessageBox(nullptr, text, LoadStr(kStrError), plat::MbIconStop);
        else
            plat::MessageBox(nullptr, text, LoadStr(kStrInfo), plat::MbIconExclamation);
    };
    files.prompts.tell = [](const std::wstring& text) {
        plat::MessageBox(nullptr, text, LoadStr(kStrError), plat::MbOk | plat::MbIconStop);
    };
    files.prompts.ending = [] { return plat::EndingFromOutside(); };
}

}  // namespace

// The order matters: lock, first store, window, settings, prompts, loop, then saving. The inner
// block destroys the window before the lock is given up.
int DesktopProgramMain() {
    plat::Lock lock = nullptr;
    const int ended = LockSettingsStore(lock);
    // A status of zero or more ends the program here with that exit code; a negative one means the
    // start goes on.
    if (ended >= 0) return ended;
    // A first start makes the store as the installer would, and says nothing of
    // reinstalling.
    if (!plat::RegStoreExists()) WriteFirstStore();
    // Declared outside the window's block, so the document outlives the window built over it.
    AppStateRec doc;
    int code = 0;
    {
        desktop::MainWindow window(doc);
        Shown = &window;
        window.aboutText = plat::ProgramVersion();
        window.onClosed = [] { plat::PostQuitMessage(0); };
        plat::SetStateDumper(DumpDesktopState);
        plat::SetParameterSetter(SetDesktopParameter);
        plat::SetRaiseHandler(RaiseDesktopWindow);
        window.resize(StartSize());
        window.show();
        window.activateWindow();
        window.ShowLoaded(ReadSettings(doc));
        // In place before Restore and OpenPath, so a question raised while a document is being
        // opened already goes through the platform's boxes.
        UsePlatformPrompts(window.Files());
        {
            // This store object lives for the reading only; a second one is made for saving after
            // the loop has ended.
            RegistryStore store;
            window.Files().Restore(desktop::LoadDesktopSettings(store));
            desktop::ApplyTheme(window.Files().CurrentTheme());
        }
        // --screen sizes the window whatever it was last.
        int w = 0, h = 0;
        if (plat::CommandLineScreenSize(w, h)) window.resize(w, h);
        const std::wstring file = plat::CommandLineOption("document");
        // Comes after Restore, so the file named on the command line is opened over whatever the
        // last run left.
        if (!file.empty()) window.Files().OpenPath(file);
        code = plat::RunMessageLoop();
        // An end from outside (SIGTERM) leaves the loop without a close.
        window.SaveAtExit();
        {
            RegistryStore store;
            desktop::SaveDesktopSettings(store, window.Files().Settings());
        }
        // The callbacks are taken back and the pointer cleared while the window still exists, so
        // no later call can reach a destroyed window.
        plat::SetRaiseHandler(nullptr);
        plat::SetStateDumper(nullptr);
        plat::SetParameterSetter(nullptr);
        Shown = nullptr;
    }
    // Released last, once the settings are saved and the window is gone.
    plat::CloseInstanceLock(lock);
    return code;
}
