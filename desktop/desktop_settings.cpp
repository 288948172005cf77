// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desktop_settings.h"

#include <algorithm>
#include <cmath>

#include "model/json.h"
#include "resources/utf8.h"

namespace desktop {
namespace {

// Room for the recent paths at their longest.
constexpr size_t kValueBytes = size_t(1) << 17;

// System is written by the default case. DesktopSettingsFromJson has no test for that name: like
// an unknown one, it leaves the theme at its default, which is System too.
const wchar_t* ThemeName(Theme theme) {
    switch (theme) {
        case Theme::Light:
            return L"light";
        case Theme::Dark:
            return L"dark";
        default:
            return L"system";
    }
}

}  // namespace

// Puts the text together by hand, leaving strings and numbers to the JSON helpers. The member
// names must match those DesktopSettingsFromJson looks up, or the setting falls back to its
// default on the next load.
std::string DesktopSettingsJson(const DesktopSettings& s) {
    std::string out = "{\"theme\":";
    AppendJsonString(out, ThemeName(s.theme));
    // Left out when unset, so that reading the text back gives an unset optional again and not a
    // list of false.
    if (s.shown) {
        out += ",\"shown\":[";
        for (int i = 0; i < kRowCount; ++i)
            out += (i ? "," : "") + std::string((*s.shown)[i] ? "true" : "false");
        out += "]";
    }
    out += ",\"geometry\":";
    AppendJsonString(out, DecodeUtf8(s.geometry));
    out += ",\"panel\":";
    AppendJsonNumber(out, s.panelWidth);
    out += ",\"recent\":[";
    for (size_t i = 0; i < s.recent.size(); ++i) {
        if (i) out += ",";
        AppendJsonString(out, s.recent[i]);
    }
    out += "]}";
    return out;
}

std::optional<DesktopSettings> DesktopSettingsFromJson(std::string_view text) {
    const JsonParse parse = ParseJson(text);
    if (!parse.value || parse.value->type != JsonValue::Type::Object) return std::nullopt;
    const JsonValue& top = *parse.value;
    DesktopSettings s;
    if (const JsonValue* v = top.Find(L"theme"); v && v->type == JsonValue::Type::String) {
        if (v->string == L"light") s.theme = Theme::Light;
        if (v->string == L"dark") s.theme = Theme::Dark;
    }
    // Taken whole or not at all: the array must hold exactly kRowCount entries, each a Bool,
    // before they are read by row index.
    if (const JsonValue* v = top.Find(L"shown");
        v && v->type == JsonValue::Type::Array && v->items.size() == kRowCount &&
        std::all_of(v->items.begin(), v->items.end(),
                    [](const JsonValue& b) { return b.type == JsonValue::Type::Bool; })) {
        std::array<bool, kRowCount> shown{};
        for (int i = 0; i < kRowCount; ++i) shown[i] = v->items[i].boolean;
        s.shown = shown;
    }
    if (const JsonValue* v = top.Find(L"geometry"); v && v->type == JsonValue::Type::String) {
        // Base64 only: anything else is no geometry Qt saved.
        const bool base64 = std::all_of(v->string.begin(), v->string.end(), [](wchar_t c) {
            return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') ||
                   (c >= L'0' && c <= L'9') || c == L'+' || c == L'/' || c == L'=';
        });
        if (base64) s.geometry = EncodeUtf8(v->string);
    }
    // The range is tested before the cast, so the rounded number fits an int: 412.6 gives 413,
    // while -1 leaves the default 0.
    if (const JsonValue* v = top.Find(L"panel");
        v && v->type == JsonValue::Type::Number && v->number >= 0 && v->number <= 100000)
        s.panelWidth = static_cast<int>(std::lround(v->number));
    // Entries that are empty or not strings are skipped without using up one of the kRecentFiles
    // places; the rest keep their stored order.
    if (const JsonValue* v = top.Find(L"recent"); v && v->type == JsonValue::Type::Array) {
        for (const JsonValue& item : v->items)
            if (item.type == JsonValue::Type::String && !item.string.empty() &&
                s.recent.size() < kRecentFiles)
                s.recent.push_back(item.string);
    }
    return s;
}

std::optional<DesktopSettings> LoadDesktopSettings(Store& store) {
    std::unique_ptr<StoreKey> key = store.Open(kMainKey);
    if (!key) return std::nullopt;
    const std::optional<std::wstring> text = key->ReadString(kDesktopValue, kValueBytes);
    if (!text) return std::nullopt;
    return DesktopSettingsFromJson(EncodeUtf8(*text));
}

bool SaveDesktopSettings(Store& store, const DesktopSettings& settings) {
    std::unique_ptr<StoreKey> key = store.Open(kMainKey);
    if (!key) return false;
    const std::wstring text = DecodeUtf8(DesktopSettingsJson(settings));
    // Counts two bytes a character and the terminator, the same size WriteString is given. With
    // kValueBytes at 131072, 65535 characters just fit; 65536 come to 131074 and take this branch.
    if ((text.size() + 1) * 2 > kValueBytes) {
        // Paths past the room go first; the rest still fits.
        DesktopSettings shorter = settings;
        // Only the copy loses its list; the caller's settings keep theirs.
        shorter.recent.clear();
        return SaveDesktopSettings(store, shorter);
    }
    return key->WriteString(kDesktopValue, text, (text.size() + 1) * 2);
}

void AddRecentFile(std::vector<std::wstring>& recent, const std::wstring& path) {
    // Removing before inserting moves a known path to the head: a, b, c with c added becomes c, a,
    // b. `path` must not refer to an element of `recent`, as the erase shifts the elements.
    recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
    recent.insert(recent.begin(), path);
    if (recent.size() > kRecentFiles) recent.resize(kRecentFiles);
}

}  // namespace desktop
