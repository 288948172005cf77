// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/parse.h"

#include <vector>

#include "expr/checker.h"
#include "expr/compiler.h"
#include "expr/parameters.h"
#include "expr/tokens.h"
#include "resources/ids.h"
#include "resources/strings.h"

namespace {

// Each problem with the checker's number and its words, in the checker's order.
struct ProblemEntry {
    ParseProblem problem;
    // Not unique: -6 and -8 stand for several problems each, so a verdict is looked up by this
    // number and messageId together.
    int checkerCode;
    int messageId;
};
// The None entry must stay first, because EntryOf falls back on index 0. The parametric entry has
// the number 0 since its problem is set by ParseParametric and not by a verdict.
constexpr ProblemEntry kProblems[] = {
    {ParseProblem::None, 0, 42},
    {ParseProblem::EmptyText, -11, 34},
    {ParseProblem::TooManyClosingBrackets, -1, 35},
    {ParseProblem::UnclosedBracket, -2, 36},
    {ParseProblem::ForbiddenFirstCharacter, -3, 37},
    {ParseProblem::TwoSignsInARow, -5, 38},
    {ParseProblem::UnknownLexeme, -6, 43},
    {ParseProblem::SignBeforeClosingBracket, -6, 39},
    {ParseProblem::SignOrCloseAfterOpeningBracket, -6, 40},
    {ParseProblem::FunctionWithoutBracket, -7, 41},
    {ParseProblem::TooManySymbols, kCheckTooLong, kStrExpressionTooLong},
    {ParseProblem::WrongNumberOfCommas, -8, 51},
    {ParseProblem::MisplacedSymbol, -8, 53},
    {ParseProblem::ParametricWithoutSemicolon, 0, kStrParametricOne},
    {ParseProblem::SecondEquals, kCheckSecondEquals, kStrOnlyOneEquals},
    {ParseProblem::RowsUnavailable, kCheckRowsUnavailable, kStrRowsUnavailable},
    {ParseProblem::RowCycle, kCheckRowCycle, kStrRowCycle},
    {ParseProblem::RowWithoutFunction, kCheckRowWithoutFunction, kStrRowWithoutFunction},
};

const ProblemEntry& EntryOf(ParseProblem problem) {
    for (const ProblemEntry& e : kProblems)
        if (e.problem == problem) return e;
    return kProblems[0];
}

// The checker's verdicts differ in their words where they share a number.
ParseProblem ProblemOf(const CheckResult& verdict) {
    // A verdict of -6 with message 39 is SignBeforeClosingBracket, and with 43 it is
    // UnknownLexeme.
    for (const ProblemEntry& e : kProblems)
        if (e.messageId == verdict.messageId && e.checkerCode == verdict.code) return e.problem;
    // A pair the table lacks still has to count as a refusal. Falling back on None would make
    // accepted() true for a text that was never compiled.
    return ParseProblem::MisplacedSymbol;
}

CheckMode ModeOf(RowKind kind) {
    switch (kind) {
        case RowKind::Implicit:
            return CheckMode::Implicit;
        case RowKind::Polar:
        case RowKind::ParametricHalf:
            return CheckMode::Curve;
        // Cartesian rows come here.
        default:
            return CheckMode::Explicit;
    }
}

// UTF-16 units of text[0, end).
int Utf16Units(std::wstring_view text, size_t end) {
    int units = 0;
    // A character above 0xFFFF takes two units where wchar_t is wide enough to hold it whole; with
    // a 16-bit wchar_t each element already is one unit. An `end` past the text is cut to its
    // length.
    for (size_t i = 0; i < end && i < text.size(); ++i)
        units += sizeof(wchar_t) > 2 && static_cast<uint32_t>(text[i]) > 0xFFFF ? 2 : 1;
    return units;
}

Rejection InTyped(std::wstring_view typed, ParseProblem problem, TypedPlace place) {
    Rejection r;
    r.problem = problem;
    // A negative place means there is nothing to point at, so position and length keep their -1
    // and 0.
    if (place.position < 0) return r;
    const size_t first = static_cast<size_t>(place.position);
    r.position = Utf16Units(typed, first);
    // Taken as the difference of two counts, so a marked character above 0xFFFF adds two to the
    // length.
    r.length = Utf16Units(typed, first + static_cast<size_t>(place.length)) - r.position;
    return r;
}

// The unknown lexeme of a verdict when it could name a parameter; a "(" after it
// makes it an unknown function, which is offered nothing.
std::wstring OfferedName(const std::wstring& checked, const CheckResult& verdict) {
    // The verdict's place counts in the normalised text, so `checked` must be that text and not
    // the typed one.
    if (ProblemOf(verdict) != ParseProblem::UnknownLexeme || verdict.position < 0) return {};
    const size_t end = static_cast<size_t>(verdict.position + verdict.length);
    // The bound is tested first, so the look at the character after the name stays inside the
    // text.
    if (end > checked.size() || (end < checked.size() && checked[end] == L'(')) return {};
    std::wstring name = checked.substr(verdict.position, verdict.length);
    return IsParameterName(name) ? name : std::wstring();
}

}  // namespace

int ProblemMessageId(ParseProblem problem) { return EntryOf(problem).messageId; }
int ProblemCheckerCode(ParseProblem problem) { return EntryOf(problem).checkerCode; }

std::wstring RejectionWords(const Rejection& rejection) {
    return rejection.message.empty() ? LoadStr(ProblemMessageId(rejection.problem))
                                     : rejection.message;
}

CompiledRow& CompiledRow::operator=(CompiledRow&& other) noexcept {
    // Without this test a self-move would release the tree and then keep a pointer to it.
    if (this != &other) {
        ReleaseExpression(tree_);
        tree_ = other.release();
    }
    return *this;
}

// A tree has one owner at a time: moving goes through release(), which empties the source, so the
// same tree is not released twice.
CompiledRow::~CompiledRow() { ReleaseExpression(tree_); }

CompiledExpr* CompiledRow::release() {
    CompiledExpr* tree = tree_;
    tree_ = nullptr;
    return tree;
}

// The steps depend on one another: Normalize rewrites the text in place and fills `origin`, the
// tokens are made from that text, and the same tokens serve the check and the compilation.
// Compiling comes only after the checker has accepted them.
ParsedText Parse(std::wstring_view typed, RowKind kind) {
    const CheckMode mode = ModeOf(kind);
    ParsedText out;
    out.normalized.assign(typed);
    std::vector<int> origin;
    Normalize(out.normalized, mode, origin);
    const TokenStream tokens = Tokenize(out.normalized);
    const CheckResult verdict = CheckTokens(out.normalized, tokens, mode);
    if (verdict.code < 0) {
        // The checker places the problem in the normalised text. PlaceInTyped uses `origin` to
        // lead back to the typed characters, and InTyped then counts those in UTF-16 units.
        out.rejection = InTyped(typed, ProblemOf(verdict), PlaceInTyped(origin, verdict));
        out.rejection.name = OfferedName(out.normalized, verdict);
        out.rejection.message = verdict.detail;
        return out;
    }
    // The new CompiledRow takes over the tree. The rejection is left at its default, None, which
    // is what accepted() reads.
    out.compiled = CompiledRow(CompileTokens(tokens));
    return out;
}

// When the ";" is absent or Y is refused, `x` stays as built by default, with problem None, so
// x.accepted() is true without a tree. Ask the whole row's accepted() before using either half.
ParsedParametric ParseParametric(std::wstring_view typed) {
    ParsedParametric out;
    out.semicolon = typed.find(L';');
    if (out.semicolon == std::wstring_view::npos) {
        out.rejection.problem = ParseProblem::ParametricWithoutSemicolon;
        return out;
    }
    out.y = Parse(typed.substr(out.semicolon + 1), RowKind::ParametricHalf);
    out.rejection = out.y.rejection;
    if (!out.y.accepted()) {
        // Y was parsed as a text of its own, so its place is moved by everything up to and
        // including the ";". In "t;)" a problem at 0 in Y becomes 2. A position of -1 has no place
        // to move and stays.
        if (out.rejection.position >= 0)
            out.rejection.position += Utf16Units(typed, out.semicolon + 1);
        return out;
    }
    out.x = Parse(typed.substr(0, out.semicolon), RowKind::ParametricHalf);
    // X begins where the row begins, so its place needs no shift.
    out.rejection = out.x.rejection;
    return out;
}

// The reverse of Utf16Units. With one character above 0xFFFF followed by "b", position 2 gives
// index 1. A position inside a pair gives the index after that character, a negative one gives 0,
// and one past the end gives the length of the text.
int CodePointIndex(std::wstring_view text, int utf16Position) {
    int units = 0;
    size_t i = 0;
    for (; i < text.size() && units < utf16Position; ++i)
        units += sizeof(wchar_t) > 2 && static_cast<uint32_t>(text[i]) > 0xFFFF ? 2 : 1;
    return static_cast<int>(i);
}
