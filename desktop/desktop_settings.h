// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop layout keeps of its own beside the document: the rows' shown
// check boxes, the window's geometry, the panel's width, the recent files and
// the theme. Only the installer creates keys, so they live as one value of the
// main key holding a small JSON text; the handheld layout never reads it.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "model/store.h"

namespace desktop {

inline constexpr wchar_t kDesktopValue[] = L"Desktop";
inline constexpr size_t kRecentFiles = 8;

enum class Theme { System, Light, Dark };

struct DesktopSettings {
    // Empty until a desktop run kept them: every row with text is then shown.
    std::optional<std::array<bool, kRowCount>> shown;
    std::string geometry;              // the window's as Qt saves it, in base64
    int panelWidth = 0;                // 0: the window's own choice
    std::vector<std::wstring> recent;  // newest first, at most kRecentFiles
    Theme theme = Theme::System;
    bool operator==(const DesktopSettings&) const = default;
};

std::string DesktopSettingsJson(const DesktopSettings& settings);
// Nothing when `text` is no such JSON; members it lacks or cannot read keep
// their defaults, so a value from a later version still gives what it can.
std::optional<DesktopSettings> DesktopSettingsFromJson(std::string_view text);

// Nothing when the store has no such value (a store the desktop never ran on)
// or it cannot be read.
std::optional<DesktopSettings> LoadDesktopSettings(Store& store);
// False when the main key is missing or cannot be written.
bool SaveDesktopSettings(Store& store, const DesktopSettings& settings);

// `path` at the head of the list, once, the oldest dropped past kRecentFiles.
void AddRecentFile(std::vector<std::wstring>& recent, const std::wstring& path);

}  // namespace desktop
