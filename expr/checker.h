// SPDX-License-Identifier: GPL-3.0-or-later
// Normalisers and the checker: typed text is rewritten (implicit multiplication,
// unary minus, the implicit prefix) and then accepted or rejected with a message.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Explicit: the variable x. Implicit: x and y, and one top-level "=" whose
// value is the left side minus the right. Curve (polar rows, parametric halves):
// Explicit where the variable may also be written t.
enum class CheckMode : int { Explicit = 1, Implicit = 2, Curve = 3 };

// The code of an expression with more symbols than the checker takes (255: a
// number, a name with its "(", an operator, a bracket or a comma each count one).
inline constexpr int32_t kCheckTooLong = -9;
inline constexpr size_t kMaxExpressionSymbols = 255;
// The code of an equation with a second "=" at its top level.
inline constexpr int32_t kCheckSecondEquals = -12;

// The codes of row calls that cannot be made: no rows here, a cycle back to the
// row being checked, a row without a valid function.
inline constexpr int32_t kCheckRowsUnavailable = -13;
inline constexpr int32_t kCheckRowCycle = -14;
inline constexpr int32_t kCheckRowWithoutFunction = -15;

struct CheckResult {
    const wchar_t* message = nullptr;  // string-table text, not owned
    int32_t code = 0;                  // negative: rejected
    int messageId = 0;                 // string-table number of `message`
    // The offending token of a rejected text, in the checked text: its first
    // character (0-based) and its length; -1 and 0 when there is none (empty text).
    int32_t position = -1;
    int32_t length = 0;
    // The whole message where it names rows ("Row 2 has no valid function"); empty
    // where `message` says it all.
    std::wstring detail;
};

void NormalizeExplicit(std::wstring& text);
void NormalizeImplicit(std::wstring& text);
// The same, and for every character of the result the index of the typed character
// it comes from, -1 for an inserted one.
void NormalizeExplicit(std::wstring& text, std::vector<int>& origin);
void NormalizeImplicit(std::wstring& text, std::vector<int>& origin);
// The normaliser of the mode: Explicit and Curve differ only in "t(" being "t*(".
void Normalize(std::wstring& text, CheckMode mode, std::vector<int>& origin);
CheckResult CheckExpression(const std::wstring& text, CheckMode mode);
// The same for text already tokenised (expr/tokens.h): the stream of `text`.
struct TokenStream;
CheckResult CheckTokens(const std::wstring& text, const TokenStream& tokens, CheckMode mode);
// Proves brackets, calls, argument lists and operators are well placed.
bool CheckPlacement(const std::wstring& text);

// The offending token of a rejected text in the text as typed (before the
// normaliser): first character, 0-based, and length; -1 and 0 when there is none.
struct TypedPlace {
    int position = -1;
    int length = 0;
};
TypedPlace PlaceInTyped(const std::wstring& typed, CheckMode mode, const CheckResult& verdict);
// The same by the origins the normaliser gave for the checked text.
TypedPlace PlaceInTyped(const std::vector<int>& origin, const CheckResult& verdict);
