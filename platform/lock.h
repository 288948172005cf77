// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance lock of one settings store and the request by which a second start asks
// the running instance to come to the front.
#pragma once
#include <string>

#include "platform/handles.h"

namespace plat {

// The lock name for the settings store at `storePath`: `name` joined with a digest
// of the store's canonical path, so that every store has its own instance while
// every way of naming one store (relative, through links) meets the same lock.
std::wstring StoreLockName(const std::wstring& name, const std::wstring& storePath);

// Creates the lock `name` (such as "_Kalvora_"). When no other instance holds it,
// this one takes it and listens for raise requests; otherwise `alreadyExisted` is
// set and the handle holds nothing. nullptr when no lock can be made (the user's
// runtime folder is missing or unsafe): the program then runs unlocked.
Lock CreateInstanceLock(const std::wstring& name, bool& alreadyExisted);
// Releases the lock (if held) and stops listening.
void CloseInstanceLock(Lock lock);
// Asks the instance holding the lock `name` to come to the front; true when it
// answered. Waits at most about a second.
bool RequestRaiseRunningInstance(const std::wstring& name);
// Called on the user-interface thread of the instance holding the lock when a raise
// request arrives.
void SetRaiseHandler(void (*handler)());

}  // namespace plat
