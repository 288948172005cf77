#include "expr/checker.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "expr/lexicon.h"
#include "resources/strings.h"

namespace {

constexpr std::wstring_view kSignSet = L"+-/*^,";
constexpr std::wstring_view kTokenDelimiters = L"*^()+-/.,";
constexpr std::wstring_view kOperatorSet = L"+-/*^";

bool In(std::wstring_view set, wchar_t c) { return set.find(c) != std::wstring_view::npos; }

// The pass-1 rule: does a "*" go between p and q?
bool NeedsTimes(wchar_t p, wchar_t q, bool implicit) {
    if (IsDigitChar(p) && (IsLetterChar(q) || q == L'(')) return true;
    if (p == L'x' && q == L'(') return true;
    if (p == L')' && (IsDigitChar(q) || IsLetterChar(q) || q == L'(')) return true;
    if (implicit && p == L'x' && q == L'y') return true;
    if (implicit && p == L'y' && (q == L'(' || q == L'x')) return true;
    return false;
}

// Each pass builds its result in one sweep, so long texts stay linear. An inserted
// character never starts a new match of its own pass, so this equals inserting in place.
void Normalize(std::wstring& text, bool implicit) {
    if (text.empty()) return;
    std::wstring out;
    out.reserve(text.size() * 2 + 1);
    // 1. Implicit multiplication.
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (i + 1 < text.size() && NeedsTimes(text[i], text[i + 1], implicit)) out += L'*';
    }
    text.swap(out);
    out.clear();
    // 2. A minus right after "(" or "," gets a zero in front.
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (i + 1 < text.size() && (text[i] == L'(' || text[i] == L',') && text[i + 1] == L'-')
            out += L'0';
    }
    text.swap(out);
    // 3. A leading sign gets a zero in front.
    if (text[0] == L'-' || text[0] == L'+') text.insert(text.begin(), L'0');
}

CheckResult Verdict(int32_t code, int id) { return CheckResult{LoadStr(id).c_str(), code, id}; }

bool IsKnownToken(std::wstring_view token, CheckMode mode) {
    if (token == L"x") return true;
    if (mode == CheckMode::Implicit && token == L"y") return true;
    if (ReadNumberLength(token.data(), token.size(), 0) == token.size()) return true;
    for (const char* name : kFunctionNames) {
        std::string_view n(name);
        if (n.size() == token.size() && std::equal(n.begin(), n.end(), token.begin())) return true;
    }
    return false;
}

bool HasUnknownToken(std::wstring_view text, CheckMode mode) {
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !In(kTokenDelimiters, text[i])) continue;
        if (i > start && !IsKnownToken(text.substr(start, i - start), mode)) return true;
        start = i + 1;
    }
    return false;
}

std::wstring Widen(const char* name) {
    return std::wstring(name, name + std::char_traits<char>::length(name));
}

// Occurrences of a name as a substring, each search going on after the previous end.
size_t CountOccurrences(const std::wstring& text, const std::wstring& name) {
    size_t count = 0;
    for (size_t at = text.find(name); at != std::wstring::npos;
         at = text.find(name, at + name.size()))
        ++count;
    return count;
}

bool FunctionWithoutBracket(const std::wstring& text) {
    for (const char* n : kFunctionNames) {
        const std::wstring name = Widen(n);
        for (size_t at = text.find(name); at != std::wstring::npos;
             at = text.find(name, at + name.size())) {
            size_t after = at + name.size();
            if (after >= text.size() || text[after] != L'(') return true;
        }
    }
    return false;
}

bool WrongCommaCount(const std::wstring& text) {
    size_t expected = 0;
    for (int i = 0; i < kFunctionCount; ++i) {
        int arity = FunctionArity(i);
        if (arity > 1) expected += (arity - 1) * CountOccurrences(text, Widen(kFunctionNames[i]));
    }
    size_t commas = 0;
    for (wchar_t c : text) commas += c == L',';
    return expected != commas;
}

// Placement token codes.
enum : int {
    kOperand = 0,
    kCall1 = 1,
    kCall2 = 2,
    kCall3 = 3,
    kCall4 = 4,
    kOperator = 100,
    kComma = 101,
    kOpen = 102,
    kClose = 103,
};
constexpr size_t kMaxPlacementTokens = 255;

// Length of "name(" at text[pos] for a function of the wanted arity, or 0.
size_t CallAt(const std::wstring& text, size_t pos, int arity) {
    for (int i = 0; i < kFunctionCount; ++i) {
        if (FunctionArity(i) != arity) continue;
        std::string_view name(kFunctionNames[i]);
        if (pos + name.size() >= text.size() || text[pos + name.size()] != L'(') continue;
        if (std::equal(name.begin(), name.end(), text.begin() + pos)) return name.size() + 1;
    }
    return 0;
}

// Codes the text; false when a character fits no token or there are too many tokens.
bool CodePlacement(const std::wstring& text, std::vector<int>& seq) {
    size_t pos = 0;
    while (pos < text.size()) {
        if (seq.size() == kMaxPlacementTokens) return false;
        const wchar_t c = text[pos];
        if (In(kOperatorSet, c))
            seq.push_back(kOperator), ++pos;
        else if (c == L',')
            seq.push_back(kComma), ++pos;
        else if (c == L'(')
            seq.push_back(kOpen), ++pos;
        else if (c == L')')
            seq.push_back(kClose), ++pos;
        else if (size_t n = ReadNumberLength(text.data(), text.size(), pos))
            seq.push_back(kOperand), pos += n;
        else if (size_t m1 = CallAt(text, pos, 1))
            seq.push_back(kCall1), pos += m1;
        else if (size_t m2 = CallAt(text, pos, 2))
            seq.push_back(kCall2), pos += m2;
        else if (size_t m3 = CallAt(text, pos, 3))
            seq.push_back(kCall3), pos += m3;
        else if (size_t m4 = CallAt(text, pos, 4))
            seq.push_back(kCall4), pos += m4;
        else if (c == L'x' || c == L'y')
            seq.push_back(kOperand), ++pos;
        else
            return false;
    }
    return true;
}

// Length of the first reduction pattern that matches at seq[i], or 0.
size_t PatternAt(const std::vector<int>& seq, size_t i) {
    static const std::vector<std::vector<int>> patterns = {
        {kOperand, kOperator, kOperand},
        {kOpen, kOperand, kClose},
        {kCall1, kOperand, kClose},
        {kCall2, kOperand, kComma, kOperand, kClose},
        {kCall3, kOperand, kComma, kOperand, kComma, kOperand, kClose},
        {kCall4, kOperand, kComma, kOperand, kComma, kOperand, kComma, kOperand, kClose},
    };
    for (const auto& p : patterns)
        if (i + p.size() <= seq.size() && std::equal(p.begin(), p.end(), seq.begin() + i))
            return p.size();
    return 0;
}

}  // namespace

void NormalizeExplicit(std::wstring& text) { Normalize(text, false); }

// An empty equation stays empty, so that it is refused as "Empty string".
void NormalizeImplicit(std::wstring& text) {
    if (text.empty()) return;
    Normalize(text, true);
    text.insert(0, L"x*0+");
}

bool CheckPlacement(const std::wstring& text) {
    std::vector<int> seq;
    seq.reserve(kMaxPlacementTokens);
    if (!CodePlacement(text, seq)) return false;
    // Every match shrinks the sequence and restarts from the front; at most 255
    // tokens keep this cheap.
    size_t i = 0;
    while (i < seq.size()) {
        size_t n = PatternAt(seq, i);
        if (n == 0) {
            ++i;
            continue;
        }
        seq[i] = kOperand;
        seq.erase(seq.begin() + i + 1, seq.begin() + i + n);
        i = 0;
    }
    return seq.size() == 1 && seq[0] == kOperand;
}

CheckResult CheckExpression(const std::wstring& text, CheckMode mode) {
    // 1. Empty text.
    if (text.empty()) return Verdict(-11, 34);
    // 2. Brackets.
    long depth = 0;
    for (wchar_t c : text) {
        depth += c == L'(' ? 1 : c == L')' ? -1 : 0;
        if (depth < 0) return Verdict(-1, 35);
    }
    if (depth != 0) return Verdict(-2, 36);
    // 3. Forbidden first character.
    if (text[0] == L'*' || text[0] == L'/' || text[0] == L'^' || text[0] == L',')
        return Verdict(-3, 37);
    // 4. Two signs in a row (the first pair is left to rule 3).
    if (text.size() > 2)
        for (size_t i = 2; i < text.size(); ++i)
            if (In(kSignSet, text[i - 1]) && In(kSignSet, text[i])) return Verdict(-5, 38);
    // 5. Unknown lexemes.
    if (HasUnknownToken(text, mode)) return Verdict(-6, 43);
    // 6. Signs next to brackets.
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && text[i] == L')' && In(kSignSet, text[i - 1])) return Verdict(-6, 39);
        if (i + 1 < text.size() && text[i] == L'(' && In(kSignSet, text[i + 1]))
            return Verdict(-6, 40);
    }
    // 7. Every function name is followed by "(".
    if (FunctionWithoutBracket(text)) return Verdict(-7, 41);
    // 8. Commas.
    if (WrongCommaCount(text)) return Verdict(-8, 51);
    // 9. Placement of operands, operators, calls and commas.
    if (!CheckPlacement(text)) return Verdict(-8, 53);
    return Verdict(0, 42);
}
