// Normalisers and the checker: typed text is rewritten (implicit multiplication,
// unary minus, the implicit prefix) and then accepted or rejected with a message.
#pragma once
#include <cstdint>
#include <string>

enum class CheckMode : int { Explicit = 1, Implicit = 2 };

struct CheckResult {
    const wchar_t* message = nullptr;  // string-table text, not owned
    int32_t code = 0;                  // negative: rejected
    int messageId = 0;                 // string-table number of `message`
};

void NormalizeExplicit(std::wstring& text);
void NormalizeImplicit(std::wstring& text);
CheckResult CheckExpression(const std::wstring& text, CheckMode mode);
// Proves brackets, calls, argument lists and operators are well placed.
bool CheckPlacement(const std::wstring& text);
