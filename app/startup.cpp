#include "app/startup.h"

#include <chrono>
#include <thread>

#include "app/function_list.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/lock.h"
#include "platform/msgbox.h"
#include "platform/window.h"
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

}  // namespace

int ProgramMain() {
    const std::wstring lockName = LoadStr(kStrInstanceLock);
    bool existed = false;
    AppState.InstanceMutex = plat::CreateInstanceLock(lockName, existed);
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
