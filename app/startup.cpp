// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include <chrono>
#include <thread>

#include "app/function_list.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/lock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"
#include "state/app_state.h"

namespace {

// Another start asked this one to come to the front.
void RaiseFunctionList() {
    if (AppState.MainDialog != nullptr) plat::SetForegroundWindow(AppState.MainDialog);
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

}  // namespace

int ProgramMain() {
    // One instance per settings store: another store is another instance.
    const std::wstring store = plat::SettingsFilePath();
    const std::wstring lockName = plat::StoreLockName(LoadStr(kStrInstanceLock), store);
    bool existed = false;
    AppState.InstanceMutex = plat::CreateInstanceLock(lockName, existed);
    if (existed && plat::ScriptRunning()) return StoreTaken(store);
    if (existed) {
        plat::CloseInstanceLock(AppState.InstanceMutex);
        AppState.InstanceMutex = nullptr;
        if (RaiseRunningInstance(lockName)) {
            plat::MessageBeep();
            return 0;
        }
    }
    plat::SetRaiseHandler(RaiseFunctionList);
    FillColorTable();
    AppState.ShowCommand = 1;
    plat::SetStateDumper(DumpState);
    if (plat::DialogBox(kDlgFunctionList, nullptr, FunctionListProc) < 0) return 1;
    return plat::RunMessageLoop();
}
