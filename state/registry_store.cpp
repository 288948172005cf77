// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/registry_store.h"

#include "platform/registry.h"

namespace {

// Adapts the platform's settings store to the model's Store and StoreKey interfaces.
// RegistryStore::Open wraps each opened handle in a RegistryKey, which owns it and closes it when
// destroyed. A failed read becomes an empty optional, and a write passes on the platform's success
// flag.
class RegistryKey final : public StoreKey {
public:
    explicit RegistryKey(plat::RegKey key) : key_(key) {}
    ~RegistryKey() override { plat::RegCloseKey(key_); }
    // A copy would close the same handle a second time.
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    std::optional<uint32_t> ReadDword(const std::wstring& name) override {
        uint32_t value = 0;
        if (!plat::RegQueryDword(key_, name, value)) return std::nullopt;
        return value;
    }
    std::optional<std::wstring> ReadString(const std::wstring& name, size_t maxBytes) override {
        std::wstring text;
        if (!plat::RegQueryString(key_, name, maxBytes, text)) return std::nullopt;
        return text;
    }
    bool WriteDword(const std::wstring& name, uint32_t value) override {
        return plat::RegSetDword(key_, name, value);
    }
    bool WriteString(const std::wstring& name, const std::wstring& text, size_t bytes) override {
        return plat::RegSetString(key_, name, text, bytes);
    }

private:
    plat::RegKey key_;
};

}  // namespace

std::unique_ptr<StoreKey> RegistryStore::Open(const std::wstring& path) {
    plat::RegKey key = nullptr;
    // A null pointer tells the caller that the key could not be opened.
    if (!plat::RegOpenKey(path, key)) return nullptr;
    return std::make_unique<RegistryKey>(key);
}
