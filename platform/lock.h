// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance lock of one settings store and the request by which a second start asks
// the running instance to come to the front.
#pragma once
#include <string>

#include "platform/handles.h"

namespace plat {

// The name under which the instance holding the store at `storePath` answers
// raise requests: `name` joined with a digest of the store's canonical path, so
// that every store has its own instance while every way of naming one store
// (relative, through links) meets the same one.
std::wstring StoreLockName(const std::wstring& name, const std::wstring& storePath);

enum class LockState {
    Held,      // this instance holds the store
    Taken,     // another instance holds it, from this session or any other
    ReadOnly,  // the store's folder cannot be written here, or the store is another
               // user's: no lock, and this run saves nothing
    Unlocked,  // no lock can be made (no folder for the store, no locks on its file system)
};

// Takes the lock of the store at `storePath`: an advisory lock on the owner-only
// file beside it (its canonical name with ".lock"), on the store's own file
// system, so that every instance on that store meets it, whatever its runtime
// folder or machine. The system drops it with the process, so a crashed run
// never blocks. While held, raise requests for `name` (StoreLockName) are
// answered on a socket in the user's runtime folder, when there is one.
// The handle is null unless `state` is Held.
Lock CreateInstanceLock(const std::wstring& name, const std::wstring& storePath, LockState& state);
// Releases the lock (if held) and stops listening.
void CloseInstanceLock(Lock lock);
// Asks the instance holding the lock `name` to come to the front; true when it
// answered. Waits at most about a second. An instance of another session (another
// runtime folder) cannot be reached.
bool RequestRaiseRunningInstance(const std::wstring& name);
// Called on the user-interface thread of the instance holding the lock when a raise
// request arrives.
void SetRaiseHandler(void (*handler)());

}  // namespace plat
