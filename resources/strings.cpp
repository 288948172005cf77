// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/strings.h"

#include <unordered_map>

namespace {

// Each S line of the included list becomes one id and text pair.
const std::unordered_map<int, std::wstring>& Table() {
    static const std::unordered_map<int, std::wstring> table = {
#define S(id, text) {id, text},
#include "resources/string_table.inc"
#undef S
    };
    return table;
}

}  // namespace

// Both possible results are static, so the reference outlives the call.
const std::wstring& LoadStr(int id) {
    static const std::wstring empty;
    auto it = Table().find(id);
    return it == Table().end() ? empty : it->second;
}

// Tells a missing entry from an empty one.
bool HasStr(int id) { return Table().count(id) != 0; }
