// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include <chrono>
#include <thread>

#include "app/function_list.h"
#include "app/screens.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/lock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

// Another start asked this one to come to the front.
void RaiseFunctionList() {
    if (Screens().MainDialog != nullptr) plat::SetForegroundWindow(Screens().MainDialog);
}

// A running instance answers the raise request: one look-up, one retry after 500 ms.
bool RaiseRunningInstance(const std::wstring& lockName) {
    if (plat::RequestRaiseRunningInstance(lockName)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return plat::RequestRaiseRunningInstance(lockName);
}

// A scripted run must run its own actions: it never hands over to the instance
// that has its store, so that a run that did nothing cannot pass.
int StoreTaken(const std::wstring& store) {
    plat::LogErrorLine(L"kalvora: " + WFormat(LoadStr(kStrStoreInUse), store));
    return 3;
}

// The holder answers no raise request: it runs in another session (another
// runtime folder, another machine on a shared home) or does not answer in time.
// Running beside it would let the later "Exit" overwrite the other's settings,
// so this start ends, as a scripted one does.
int StoreHeldElsewhere(const std::wstring& store) {
    plat::LogErrorLine(L"kalvora: " + WFormat(LoadStr(kStrStoreInUse), store));
    plat::MessageBox(nullptr, WFormat(LoadStr(kStrStoreHeldElsewhere), store), LoadStr(kStrWarning),
                     plat::MbIconExclamation);
    return 3;
}

}  // namespace

int LockSettingsStore(plat::Lock& held) {
    // One instance per settings store: another store is another instance.
    const std::wstring store = plat::SettingsFilePath();
    const std::wstring lockName = plat::StoreLockName(LoadStr(kStrInstanceLock), store);
    plat::LockState lock = plat::LockState::Unlocked;
    held = plat::CreateInstanceLock(lockName, store, lock);
    if (lock == plat::LockState::Taken) {
        if (plat::ScriptRunning()) return StoreTaken(store);
        if (!RaiseRunningInstance(lockName)) return StoreHeldElsewhere(store);
        plat::MessageBeep();
        return 0;
    }
    // Said once while the settings load (LoadOptions).
    if (lock == plat::LockState::ReadOnly) plat::RegSetReadOnly(true);
    return -1;
}

int ProgramMain() {
    const int ended = LockSettingsStore(Screens().InstanceMutex);
    if (ended >= 0) return ended;
    plat::SetRaiseHandler(RaiseFunctionList);
    Screens().ShowCommand = 1;
    plat::SetStateDumper(DumpState);
    plat::SetParameterSetter(SetParameterFromScript);
    if (plat::DialogBox(kDlgFunctionList, nullptr, FunctionListProc) < 0) return 1;
    return plat::RunMessageLoop();
}
