// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/tokens.h"

#include <algorithm>
#include <string>

#include "expr/codes.h"
#include "expr/lexicon.h"
#include "expr/parameters.h"

namespace {

constexpr std::wstring_view kLexemeDelimiters = L"*^()+-/.,=";
constexpr std::wstring_view kOperatorSet = L"+-/*^";
constexpr std::wstring_view kBreakSet = L",+-*/^()=";

bool In(std::wstring_view set, wchar_t c) { return set.find(c) != std::wstring_view::npos; }
bool IsDelimiter(wchar_t c) { return In(kLexemeDelimiters, c); }

// Length of the letters at text[pos].
size_t LettersAt(std::wstring_view text, size_t pos) {
    size_t n = 0;
    while (pos + n < text.size() && IsLetterChar(text[pos + n])) ++n;
    return n;
}

// A call "name(" at text[pos]: its length, the function's index and arity, or 0.
size_t CallAt(std::wstring_view text, size_t pos, int& function, int& arity) {
    size_t found = 0;
    ForEachFunctionName([&](std::string_view name, int index) {
        if (found || pos + name.size() >= text.size() || text[pos + name.size()] != L'(') return;
        if (std::equal(name.begin(), name.end(), text.begin() + pos)) {
            found = name.size() + 1;
            function = index;
            arity = FunctionArity(index);
        }
    });
    return found;
}

// A row call "Y1(", "Y1'(" or "Y1''(" at text[pos]: its length, row and order, or 0.
size_t RowCallAt(std::wstring_view text, size_t pos, int& row, int& order) {
    if (text[pos] != L'Y' || pos + 2 >= text.size() || text[pos + 1] < L'1' || text[pos + 1] > L'9')
        return 0;
    if (pos > 0 && IsLetterChar(text[pos - 1])) return 0;
    size_t end = pos + 2;
    while (end < text.size() && text[end] == L'\'' && end - pos < 4) ++end;
    if (end >= text.size() || text[end] != L'(') return 0;
    row = text[pos + 1] - L'0';
    order = static_cast<int>(end - pos - 2);
    return end - pos + 1;
}

// The cell of a defined parameter whose whole letter run starts at text[pos] and
// that no "(" follows (then it is a call), or nullptr; its length in `n`.
double* ParameterAt(std::wstring_view text, size_t pos, size_t& n) {
    if (pos > 0 && IsLetterChar(text[pos - 1])) return nullptr;
    n = LettersAt(text, pos);
    if (n == 0 || (pos + n < text.size() && text[pos + n] == L'(')) return nullptr;
    return DefinedParameterCell(text.substr(pos, n));
}

// The value of the number text[pos, pos + n): it is ASCII by its syntax.
double ValueAt(std::wstring_view text, size_t pos, size_t n) {
    std::string narrow(n, '0');
    for (size_t i = 0; i < n; ++i) narrow[i] = static_cast<char>(text[pos + i]);
    return NumberValue(narrow.data(), n);
}

// One token at text[pos]; false when nothing fits there.
bool TokenAt(std::wstring_view text, size_t pos, Token& t) {
    const wchar_t c = text[pos];
    t = Token{};
    t.start = static_cast<uint32_t>(pos);
    t.length = 1;
    t.symbol = c;
    if (In(kOperatorSet, c)) {
        t.kind = TokenKind::Operator;
    } else if (c == L',') {
        t.kind = TokenKind::Comma;
    } else if (c == L'(') {
        t.kind = TokenKind::Open;
    } else if (c == L')') {
        t.kind = TokenKind::Close;
    } else if (c == L'=') {
        t.kind = TokenKind::Equals;
    } else if (size_t n = ReadNumberLength(text.data(), text.size(), pos)) {
        t.kind = TokenKind::Number, t.symbol = 0;
        t.length = static_cast<uint32_t>(n);
        t.value = ValueAt(text, pos, n);
    } else if (size_t m = CallAt(text, pos, t.function, t.arity)) {
        t.kind = TokenKind::Call, t.symbol = 0;
        t.length = static_cast<uint32_t>(m);
    } else if (int order = 0; size_t r = RowCallAt(text, pos, t.row, order)) {
        t.kind = TokenKind::Call, t.symbol = 0;
        t.length = static_cast<uint32_t>(r);
        t.function = RowCallOp(t.row, order) - kOpSin;
        t.arity = 1;
    } else if (size_t p = 0; (t.cell = ParameterAt(text, pos, p)) != nullptr) {
        t.kind = TokenKind::Parameter, t.symbol = 0;
        t.length = static_cast<uint32_t>(p);
    } else if (c == L'x' || c == L'y' || c == L't') {
        t.kind = TokenKind::Variable;
    } else if (size_t k = LettersAt(text, pos); k > 0) {
        const NamedConstant* constant = FindConstant(text.data() + pos, k);
        if (!constant) return false;
        t.kind = TokenKind::Constant, t.symbol = 0;
        t.length = static_cast<uint32_t>(k);
        t.value = constant->value;
    } else {
        return false;
    }
    return true;
}

// The characters at text[pos] that no token fits, up to the next operator or
// bracket; a "(" after them makes the call of an unknown function.
void UnknownAt(std::wstring_view text, size_t pos, Token& t) {
    size_t end = pos + 1;
    while (end < text.size() && !In(kBreakSet, text[end])) ++end;
    t = Token{};
    t.kind = TokenKind::Unknown;
    t.start = static_cast<uint32_t>(pos);
    if (end < text.size() && text[end] == L'(') t.kind = TokenKind::Call, ++end;
    t.length = static_cast<uint32_t>(end - pos);
}

// Length of a number with a decimal exponent at text[i] that a delimiter or the end
// follows, or 0. Blanks before a "." stay a lexeme of their own, as without exponent.
size_t ExponentNumberAt(std::wstring_view text, size_t i) {
    size_t j = i;
    while (j < text.size() && IsBlankChar(text[j])) ++j;
    if (j > i && j < text.size() && text[j] == L'.') return 0;
    const size_t n = ReadNumberLength(text.data(), text.size(), i);
    if (n == 0 || (i + n < text.size() && !IsDelimiter(text[i + n]))) return 0;
    size_t e = i + n;
    while (e > i && IsDigitChar(text[e - 1])) --e;
    if (e > i && (text[e - 1] == L'+' || text[e - 1] == L'-')) --e;
    return e > i && (text[e - 1] == L'e' || text[e - 1] == L'E') ? n : 0;
}

void ReadLexemes(std::wstring_view text, std::vector<Lexeme>& out) {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == L'=') out.push_back({static_cast<uint32_t>(i), 1});
        if (IsDelimiter(text[i])) {
            ++i;
            continue;
        }
        size_t n = ExponentNumberAt(text, i);
        if (n == 0)
            while (i + n < text.size() && !IsDelimiter(text[i + n])) ++n;
        out.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(n)});
        i += n;
    }
}

}  // namespace

TokenStream Tokenize(std::wstring_view text) {
    TokenStream s;
    size_t pos = 0;
    Token t;
    while (pos < text.size()) {
        if (!TokenAt(text, pos, t)) {
            if (s.complete) s.complete = false, s.stop = pos, s.known = s.tokens.size();
            UnknownAt(text, pos, t);
        }
        s.tokens.push_back(t);
        pos += t.length;
    }
    if (s.complete) s.known = s.tokens.size();
    ReadLexemes(text, s.lexemes);
    return s;
}
