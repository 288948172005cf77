// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file (platform/registry.h) as the model's Store.
#pragma once
#include "model/store.h"

class RegistryStore final : public Store {
public:
    std::unique_ptr<StoreKey> Open(const std::wstring& path) override;
};
