// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory platform: what its message boxes were asked, and the answer the
// next one gives. Tests of the logic link kalvora_platform_headless instead of Qt.
#pragma once
#include <string>
#include <vector>

namespace plat {

struct HeadlessMessage {
    std::wstring text;
    std::wstring caption;
    unsigned flags = 0;
};

// Every message box since the last clear, in order.
const std::vector<HeadlessMessage>& HeadlessMessages();
void HeadlessClearMessages();
// The next message box answers `answer` (IdOk, IdYes, ...); by default the first
// button's answer.
void HeadlessAnswerNext(int answer);

}  // namespace plat
