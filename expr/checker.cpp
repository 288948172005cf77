// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/checker.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <vector>

#include "expr/lexicon.h"
#include "expr/parameters.h"
#include "expr/row_calls.h"
#include "expr/tokens.h"
#include "resources/format.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace {

constexpr std::wstring_view kSignSet = L"+-/*^,";

bool In(std::wstring_view set, wchar_t c) { return set.find(c) != std::wstring_view::npos; }

// The index of a function name or alias, or -1.
int NameIndex(std::wstring_view word) {
    int found = -1;
    ForEachFunctionName([&](std::string_view name, int index) {
        if (found < 0 && name.size() == word.size() &&
            std::equal(name.begin(), name.end(), word.begin()))
            found = index;
    });
    return found;
}

// A digit that ends a name ("log10", also in "2log10") belongs to the name, not to
// a number.
bool EndsName(const std::wstring& t, size_t i) {
    bool ends = false;
    ForEachFunctionName([&](std::string_view name, int) {
        if (ends || name.size() > i + 1) return;
        const size_t start = i + 1 - name.size();
        ends = std::equal(name.begin(), name.end(), t.begin() + start) &&
               (start == 0 || !IsLetterChar(t[start - 1]));
    });
    return ends;
}

// t[i] ends a whole constant ("pi", "e") that stands on its own as an operand.
bool EndsConstant(const std::wstring& t, size_t i) {
    size_t start = i + 1;
    while (start > 0 && IsLetterChar(t[start - 1])) --start;
    if (start > i || !FindConstant(t.data() + start, i + 1 - start)) return false;
    // After a digit the letters are split off ("2pi"), except an "e" that the digit
    // keeps as a malformed exponent ("2e(").
    if (start > 0 && IsDigitChar(t[start - 1]))
        return t[start] != L'e' && t[start] != L'E' && !EndsName(t, start - 1);
    return true;
}

// t[i] is the digit of a row call's name "Y1".."Y9".
bool EndsRowName(const std::wstring& t, size_t i) {
    return i > 0 && t[i - 1] == L'Y' && t[i] >= L'1' && t[i] <= L'9' &&
           (i < 2 || !IsLetterChar(t[i - 2]));
}

// The pass-1 rule: does a "*" go between t[i] and t[i+1]?
bool NeedsTimes(const std::wstring& t, size_t i, CheckMode mode) {
    const bool implicit = mode == CheckMode::Implicit;
    const wchar_t p = t[i], q = t[i + 1];
    if (q == L'(' && EndsRowName(t, i)) return false;
    if (IsDigitChar(p) && (IsLetterChar(q) || q == L'(') && !EndsName(t, i)) {
        // "1.5e5" is one number and "2exp(x)" a product; "1e" and "1e+" are neither
        // and stay together, to be refused as an unknown lexeme.
        if (q == L'e' || q == L'E') {
            if (ExponentLength(t.data(), t.size(), i + 1) > 0) return false;
            return i + 2 < t.size() && IsLetterChar(t[i + 2]);
        }
        return true;
    }
    // "x(" is x times the bracket; a longer name before "(" is a call, known or not.
    if (p == L'x' && q == L'(' && (i == 0 || !IsLetterChar(t[i - 1]))) return true;
    if (mode == CheckMode::Curve && p == L't' && q == L'(' && (i == 0 || !IsLetterChar(t[i - 1])))
        return true;  // t is x there, but "sqrt(" stays a call
    if (p == L')' && (IsDigitChar(q) || IsLetterChar(q) || q == L'(')) return true;
    if (implicit && p == L'x' && q == L'y') return true;
    if (implicit && p == L'y' && (q == L'(' || q == L'x')) return true;
    if (q == L'(' && IsLetterChar(p) && EndsConstant(t, i)) return true;  // "pi(x+1)"
    return false;
}

// Each pass builds its result in one sweep, so long texts stay linear. An inserted
// character never starts a new match of its own pass, so this equals inserting in place.
// `origin` follows every character back to the typed one (-1: inserted).
void NormalizeText(std::wstring& text, CheckMode mode, std::vector<int>& origin) {
    origin.resize(text.size());
    std::iota(origin.begin(), origin.end(), 0);
    if (text.empty()) return;
    std::wstring out;
    std::vector<int> from;
    out.reserve(text.size() * 2 + 1);
    from.reserve(text.size() * 2 + 1);
    const auto put = [&](wchar_t c, int o) { out += c, from.push_back(o); };
    const auto next = [&] {
        text.swap(out), origin.swap(from);
        out.clear(), from.clear();
    };
    // 0. Blanks around "=" go, each run of them whole.
    for (size_t i = 0; i < text.size();) {
        size_t end = i;
        while (end < text.size() && IsBlankChar(text[end])) ++end;
        const bool beside =
            end > i && ((i > 0 && text[i - 1] == L'=') || (end < text.size() && text[end] == L'='));
        for (size_t k = i; k < end; ++k)
            if (!beside) put(text[k], origin[k]);
        if (end < text.size()) put(text[end], origin[end]);
        i = end + 1;
    }
    next();
    // 1. Implicit multiplication.
    for (size_t i = 0; i < text.size(); ++i) {
        put(text[i], origin[i]);
        if (i + 1 < text.size() && NeedsTimes(text, i, mode)) put(L'*', -1);
    }
    next();
    // 2. A minus right after "(" or "," gets a zero in front, and so does a sign
    // that begins the right side of an equation.
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        put(text[i], origin[i]);
        depth += text[i] == L'(' ? 1 : text[i] == L')' ? -1 : 0;
        if (i + 1 >= text.size()) continue;
        const wchar_t c = text[i], n = text[i + 1];
        if (((c == L'(' || c == L',') && n == L'-') ||
            (mode == CheckMode::Implicit && c == L'=' && depth == 0 && (n == L'-' || n == L'+')))
            put(L'0', -1);
    }
    next();
    // 3. A leading sign gets a zero in front.
    if (text[0] == L'-' || text[0] == L'+') {
        text.insert(text.begin(), L'0');
        origin.insert(origin.begin(), -1);
    }
}

CheckResult Verdict(int32_t code, int id, size_t position = 0, size_t length = 0) {
    CheckResult r;
    r.message = LoadStr(id).c_str(), r.code = code, r.messageId = id;
    if (length > 0)
        r.position = static_cast<int32_t>(position), r.length = static_cast<int32_t>(length);
    return r;
}

std::wstring_view LexemeText(const std::wstring& text, const Lexeme& l) {
    return std::wstring_view(text).substr(l.start, l.length);
}

bool IsKnownLexeme(std::wstring_view lexeme, CheckMode mode) {
    if (lexeme == L"x") return true;
    if (mode == CheckMode::Implicit && lexeme == L"y") return true;
    if (mode == CheckMode::Curve && lexeme == L"t") return true;
    if (ReadNumberLength(lexeme.data(), lexeme.size(), 0) == lexeme.size()) return true;
    if (FindConstant(lexeme.data(), lexeme.size())) return true;
    return NameIndex(lexeme) >= 0;
}

// A defined parameter's name, with no "(" after it (that makes it a call).
bool IsParameterLexeme(const std::wstring& text, const Lexeme& l) {
    const size_t end = l.start + l.length;
    return (end >= text.size() || text[end] != L'(') &&
           DefinedParameterCell(LexemeText(text, l)) != nullptr;
}

// A row call's name ("Y1", "Y1'", "Y1''") with its "(" after it.
bool IsRowCallLexeme(const std::wstring& text, const Lexeme& l) {
    const size_t end = l.start + l.length;
    if (end >= text.size() || text[end] != L'(' || l.length < 2 || l.length > 4) return false;
    if (!EndsRowName(text, l.start + 1)) return false;
    for (size_t i = l.start + 2; i < end; ++i)
        if (text[i] != L'\'') return false;
    return true;
}

// Row calls that cannot be made, in the order of the text; code 0 when all can.
CheckResult RowCallVerdict(const TokenStream& stream) {
    for (const Token& t : stream.tokens) {
        if (t.row == 0) continue;
        RowFunctions* rows = RowFunctionsInUse();
        if (!rows) return Verdict(kCheckRowsUnavailable, kStrRowsUnavailable, t.start, t.length);
        // Only a Cartesian row can be called, so only its calls can lead back to it.
        const int self = rows->IsCartesian(RowBeingChecked()) ? RowBeingChecked() : 0;
        std::vector<int> cycle;
        if (self == t.row)
            cycle = {self, self};
        else if (self > 0 && !(cycle = rows->Path(t.row, self)).empty())
            cycle.insert(cycle.begin(), self);
        if (!cycle.empty()) {
            CheckResult r = Verdict(kCheckRowCycle, kStrRowCycle, t.start, t.length);
            std::wstring names;
            for (int row : cycle) names += (names.empty() ? L"Y" : L" -> Y") + std::to_wstring(row);
            r.detail = WFormat(LoadStr(kStrRowCycle), names);
            return r;
        }
        if (!rows->HasFunction(t.row)) {
            CheckResult r =
                Verdict(kCheckRowWithoutFunction, kStrRowWithoutFunction, t.start, t.length);
            r.detail = WFormat(LoadStr(kStrRowWithoutFunction), t.row);
            return r;
        }
    }
    return Verdict(0, 42);
}

// Placement codes of the tokens: an operand, a call by its arity, or punctuation.
enum : int {
    kOperand = 0,
    kOperator = 100,
    kComma = 101,
    kOpen = 102,
    kClose = 103,
    kEquals = 104,  // fits no pattern: an equation's "=" is placed as an operator
};
constexpr size_t kMaxPlacementTokens = kMaxExpressionSymbols;

int PlacementCode(const Token& t) {
    switch (t.kind) {
        case TokenKind::Call:
            return t.arity;
        case TokenKind::Operator:
            return kOperator;
        case TokenKind::Comma:
            return kComma;
        case TokenKind::Open:
            return kOpen;
        case TokenKind::Close:
            return kClose;
        case TokenKind::Equals:
            return kEquals;
        default:
            return kOperand;
    }
}

// The placement check has room for 255 tokens; a longer stream stops there.
bool FitsPlacement(const TokenStream& s) {
    return s.complete && s.tokens.size() <= kMaxPlacementTokens;
}

// Where the placement coding stops for a stream that does not fit.
size_t PlacementStop(const TokenStream& s) {
    return s.known > kMaxPlacementTokens ? s.tokens[kMaxPlacementTokens].start : s.stop;
}

// Length of the first reduction pattern that matches at seq[i], or 0.
size_t PatternAt(const std::vector<int>& seq, size_t i) {
    static const std::vector<std::vector<int>> patterns = {
        {kOperand, kOperator, kOperand},
        {kOpen, kOperand, kClose},
        {1, kOperand, kClose},
        {2, kOperand, kComma, kOperand, kClose},
        {3, kOperand, kComma, kOperand, kComma, kOperand, kClose},
        {4, kOperand, kComma, kOperand, kComma, kOperand, kComma, kOperand, kClose},
    };
    for (const auto& p : patterns)
        if (i + p.size() <= seq.size() && std::equal(p.begin(), p.end(), seq.begin() + i))
            return p.size();
    return 0;
}

bool Reduces(const std::vector<Token>& tokens) {
    std::vector<int> seq;
    seq.reserve(tokens.size());
    for (const Token& t : tokens) seq.push_back(PlacementCode(t));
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

bool PlacementHolds(const TokenStream& s) { return FitsPlacement(s) && Reduces(s.tokens); }

// Reads the sequence left to right as the grammar the reduction proves, to find
// the first token that does not fit: the reduction only says whether one exists.
struct Reader {
    const std::vector<Token>& seq;
    size_t i = 0;

    bool At(int code) const { return i < seq.size() && PlacementCode(seq[i]) == code; }
    bool Take(int code) { return At(code) ? (++i, true) : false; }

    bool Operand() {
        if (Take(kOperand)) return true;
        if (Take(kOpen)) return Sum() && Take(kClose);
        for (int arity = 1; arity <= 4; ++arity) {
            if (!Take(arity)) continue;
            if (!Sum()) return false;
            for (int a = 1; a < arity; ++a)
                if (!Take(kComma) || !Sum()) return false;
            return Take(kClose);
        }
        return false;
    }
    bool Sum() {
        if (!Operand()) return false;
        while (Take(kOperator))
            if (!Operand()) return false;
        return true;
    }
};

// The token of a rejected placement: the first that does not fit, the last when
// the text ends too early, the first when all fit after all.
const Token& Misplaced(const std::vector<Token>& seq) {
    Reader r{seq};
    if (r.Sum() && r.i == seq.size()) return seq.front();
    return seq[std::min(r.i, seq.size() - 1)];
}

// The verdict of the placement and comma rules for text whose tokens are known.
CheckResult PlacementVerdict(const TokenStream& s, int32_t code, int id) {
    if (!FitsPlacement(s)) return Verdict(code, id, PlacementStop(s), 1);
    if (s.tokens.empty()) return Verdict(code, id);
    const Token& t = Misplaced(s.tokens);
    return Verdict(code, id, t.start, t.length);
}

}  // namespace

void NormalizeExplicit(std::wstring& text) {
    std::vector<int> origin;
    NormalizeText(text, CheckMode::Explicit, origin);
}

void NormalizeImplicit(std::wstring& text) {
    std::vector<int> origin;
    NormalizeImplicit(text, origin);
}

void NormalizeExplicit(std::wstring& text, std::vector<int>& origin) {
    NormalizeText(text, CheckMode::Explicit, origin);
}

// An empty equation stays empty, so that it is refused as "Empty string".
void NormalizeImplicit(std::wstring& text, std::vector<int>& origin) {
    NormalizeText(text, CheckMode::Implicit, origin);
    if (text.empty()) return;
    text.insert(0, L"x*0+");
    origin.insert(origin.begin(), 4, -1);
}

void Normalize(std::wstring& text, CheckMode mode, std::vector<int>& origin) {
    if (mode == CheckMode::Implicit)
        NormalizeImplicit(text, origin);
    else
        NormalizeText(text, mode, origin);
}

bool CheckPlacement(const std::wstring& text) { return PlacementHolds(Tokenize(text)); }

CheckResult CheckExpression(const std::wstring& text, CheckMode mode) {
    return CheckTokens(text, Tokenize(text), mode);
}

CheckResult CheckTokens(const std::wstring& text, const TokenStream& stream, CheckMode mode) {
    // 1. Empty text.
    if (text.empty()) return Verdict(-11, 34);
    // 2. Brackets; an unclosed "(" is the first one left open.
    std::vector<size_t> open, equals;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'(') open.push_back(i);
        if (text[i] == L'=' && open.empty()) equals.push_back(i);
        if (text[i] != L')') continue;
        if (open.empty()) return Verdict(-1, 35, i, 1);
        open.pop_back();
    }
    if (!open.empty()) return Verdict(-2, 36, open.front(), 1);
    // An equation has one "=" at its top level; any other "=" is an unknown lexeme.
    size_t eq = std::wstring::npos;
    if (mode == CheckMode::Implicit && !equals.empty()) {
        if (equals.size() > 1) return Verdict(kCheckSecondEquals, kStrOnlyOneEquals, equals[1], 1);
        eq = equals.front();
    }
    // The "=" of an equation stands between its sides as a sign does.
    const auto isSign = [&](size_t i) { return i == eq || In(kSignSet, text[i]); };
    // 3. Forbidden first character.
    if (text[0] == L'*' || text[0] == L'/' || text[0] == L'^' || text[0] == L',')
        return Verdict(-3, 37, 0, 1);
    // 4. Two signs in a row (the first pair is left to rule 3).
    if (text.size() > 2)
        for (size_t i = 2; i < text.size(); ++i)
            if (isSign(i - 1) && isSign(i)) return Verdict(-5, 38, i - 1, 2);
    // 5. Unknown lexemes.
    for (const Lexeme& l : stream.lexemes) {
        const std::wstring_view lexeme = LexemeText(text, l);
        if (lexeme == L"=" ? l.start != eq
                           : !IsKnownLexeme(lexeme, mode) && !IsParameterLexeme(text, l) &&
                                 !IsRowCallLexeme(text, l))
            return Verdict(-6, 43, l.start, l.length);
    }
    // 6. Signs next to brackets.
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && text[i] == L')' && In(kSignSet, text[i - 1])) return Verdict(-6, 39, i - 1, 2);
        if (i + 1 < text.size() && text[i] == L'(' && In(kSignSet, text[i + 1]))
            return Verdict(-6, 40, i, 2);
    }
    // 7. Every function name is followed by "(". Every lexeme is known by now, and
    // no name holds another except at its end ("asin", "sin"), so looking at whole
    // names finds what a search for each name inside the text finds.
    size_t expectedCommas = 0;
    for (const Lexeme& l : stream.lexemes) {
        const int index = NameIndex(LexemeText(text, l));
        if (index < 0) continue;
        expectedCommas += FunctionArity(index) - 1;
        const size_t end = l.start + l.length;
        if (end >= text.size() || text[end] != L'(') return Verdict(-7, 41, l.start, l.length);
    }
    // 8. No more symbols than the placement check has room for.
    if (stream.known > kMaxPlacementTokens) {
        const Token& past = stream.tokens[kMaxPlacementTokens];
        return Verdict(kCheckTooLong, kStrExpressionTooLong, past.start, past.length);
    }
    // The sides of an equation are placed as the operands of one more operator.
    TokenStream joined;
    if (eq != std::wstring::npos) {
        joined = stream;
        for (Token& t : joined.tokens)
            if (t.kind == TokenKind::Equals) t.kind = TokenKind::Operator;
    }
    const TokenStream& placed = eq == std::wstring::npos ? stream : joined;
    // 9. Commas.
    if (expectedCommas != static_cast<size_t>(std::count(text.begin(), text.end(), L',')))
        return PlacementVerdict(placed, -8, 51);
    // 10. Placement of operands, operators, calls and commas.
    if (!PlacementHolds(placed)) return PlacementVerdict(placed, -8, 53);
    // 11. Rows that the row calls can reach.
    return RowCallVerdict(stream);
}

TypedPlace PlaceInTyped(const std::wstring& typed, CheckMode mode, const CheckResult& verdict) {
    if (verdict.code >= 0 || verdict.position < 0 || verdict.length <= 0) return {};
    std::wstring text = typed;
    std::vector<int> origin;
    Normalize(text, mode, origin);
    return PlaceInTyped(origin, verdict);
}

TypedPlace PlaceInTyped(const std::vector<int>& origin, const CheckResult& verdict) {
    if (verdict.code >= 0 || verdict.position < 0 || verdict.length <= 0) return {};
    const size_t begin = static_cast<size_t>(verdict.position);
    const size_t end = std::min(begin + static_cast<size_t>(verdict.length), origin.size());
    int first = -1, last = -1;
    for (size_t i = begin; i < end; ++i)
        if (origin[i] >= 0) {
            if (first < 0) first = origin[i];
            last = origin[i];
        }
    // A token of inserted characters only: the typed character after it.
    if (first < 0) {
        for (size_t i = end; i < origin.size() && first < 0; ++i) first = origin[i];
        if (first < 0) return {};
        last = first;
    }
    return {first, last - first + 1};
}
