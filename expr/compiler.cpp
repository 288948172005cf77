// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/compiler.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "expr/block.h"
#include "expr/codes.h"
#include "expr/compiled.h"
#include "expr/lexicon.h"
#include "expr/tokens.h"

// The tokens must be those of text the checker accepted. Unchecked text still
// compiles into some tree without reading past its tokens or nesting without
// bound, but its meaning is not defined.

namespace {

// Index of an operator character in a chain is its priority and its operator code.
constexpr std::wstring_view kChainOperators = L",+-*/^";
// Deeper nesting than checked text can have; past it the rest of the text is dropped.
constexpr int kMaxNesting = 1000;

struct ParseState {
    const std::vector<Token>* tokens = nullptr;
    size_t pos = 0;   // the next token
    int nesting = 0;  // brackets and calls open
    CompiledExpr* tree = nullptr;
};

enum class OperandKind { Number, Variable, Function, Cell };
struct Operand {
    OperandKind kind;
    double value;            // a number
    int index;               // a variable's number or a function's index (-1 when unknown)
    double* cell = nullptr;  // a parameter's cell
};

// The next token, nullptr at the end.
const Token* TokenAtPos(const ParseState& s) {
    return s.pos < s.tokens->size() ? &(*s.tokens)[s.pos] : nullptr;
}

bool AtKind(const ParseState& s, TokenKind kind) {
    const Token* t = TokenAtPos(s);
    return t && t->kind == kind;
}

ExprNode* NewNode(ParseState& s, int level) {
    ExprNode& node = s.tree->nodes.emplace_back();
    node.level = level;
    node.op = level;
    return &node;
}

// Later nodes of a chain combine the rest: a-b-c = a-(b+c), a/b/c = a/(b*c).
void FixUp(ExprNode* node) {
    if (node->level == kOpSub) node->op = kOpAdd;
    if (node->level == kOpDiv || node->level == kOpPow) node->op = kOpMul;
}

// x and y bind by name, variables 0 and 1, whichever the text names first; other
// names (only in unchecked text) come after them in the order met.
int LookupVariable(std::string_view name) {
    static constexpr std::string_view kBound[] = {"x", "y"};
    constexpr int kBoundCount = 2;
    VariableTable& table = Variables();
    int index = -1;
    for (int i = 0; i < kBoundCount; ++i)
        if (name == kBound[i]) index = i;
    if (index < 0) {
        for (int i = kBoundCount; i < table.count; ++i)
            if (table.entries[i].name == name) return i;
        if (table.count == kMaxVariables) return kMaxVariables - 1;
        index = std::max(table.count, kBoundCount);
    }
    for (int i = table.count; i <= index; ++i)
        table.entries[i].name.assign(i < kBoundCount ? kBound[i] : name);
    table.count = std::max(table.count, index + 1);
    return index;
}

// An operand token, or a call with its "(". Where unchecked text has none, an
// operand of no name stands in and nothing is read.
Operand ReadOperand(ParseState& s) {
    const Token* t = TokenAtPos(s);
    if (t == nullptr ||
        !(IsOperand(t->kind) || t->kind == TokenKind::Call || t->kind == TokenKind::Unknown))
        return {OperandKind::Variable, 0, LookupVariable("")};
    ++s.pos;
    if (t->kind == TokenKind::Unknown) return {OperandKind::Variable, 0, LookupVariable("?")};
    if (t->kind == TokenKind::Number || t->kind == TokenKind::Constant)
        return {OperandKind::Number, t->value, 0};
    if (t->kind == TokenKind::Parameter) return {OperandKind::Cell, 0, 0, t->cell};
    if (t->kind == TokenKind::Variable) {
        // "t" is another name of x, so both bind the same cell.
        const char name[] = {t->symbol == L't' ? 'x' : static_cast<char>(t->symbol)};
        return {OperandKind::Variable, 0, LookupVariable(std::string_view(name, 1))};
    }
    return {OperandKind::Function, 0, t->function};
}

int ParseLevel(ParseState& s, int p, double* v, ExprNode* node);

// Parses a bracket's contents or a call's argument list, up to and including ")".
void ParseNested(ParseState& s, ExprNode* first) {
    if (s.nesting >= kMaxNesting) {
        s.pos = s.tokens->size();
        return;
    }
    ++s.nesting;
    ParseLevel(s, 0, nullptr, first);
    --s.nesting;
}

// Operator after an operand: its priority, or -1 at the end or at ")". Anything
// else (never in checked text) ends the chain too.
int ReadOperator(ParseState& s) {
    const Token* t = TokenAtPos(s);
    if (t == nullptr) return -1;
    ++s.pos;
    if (t->kind != TokenKind::Operator && t->kind != TokenKind::Comma) return -1;
    return static_cast<int>(kChainOperators.find(t->symbol));
}

int ParseLevel(ParseState& s, int p, double* v, ExprNode* node) {
    for (;;) {
        // 1. A higher priority opens a sub-chain; the chain goes on after it.
        if (p > node->level) {
            ExprNode* child = NewNode(s, node->level + 1);
            node->sub = child;
            p = ParseLevel(s, p, v, child);
            if (p < node->level) return p;
            ExprNode* cont = NewNode(s, node->level);
            node->next = cont;
            cont->op = node->op;
            node = cont;
        } else {
            node->operand = v;
        }
        // 2. The operand: a bracket, a call, a number or a variable.
        if (AtKind(s, TokenKind::Open)) {
            ++s.pos;
            ExprNode* holder = NewNode(s, node->level);
            node->next = holder;
            node = holder;
            ExprNode* inner = NewNode(s, 0);
            holder->sub = inner;
            ParseNested(s, inner);
            FixUp(holder);
            v = nullptr;
        } else {
            Operand operand = ReadOperand(s);
            if (operand.kind == OperandKind::Number) {
                v = &s.tree->constants.emplace_back(operand.value);
            } else if (operand.kind == OperandKind::Variable) {
                v = &Variables().entries[operand.index].value;
            } else if (operand.kind == OperandKind::Cell) {
                v = operand.cell;  // read at every evaluation, never folded
            } else {
                ExprNode* holder = NewNode(s, node->level);
                node->next = holder;
                node = holder;
                ExprNode* call = NewNode(s, 0);
                holder->sub = call;
                call->op = operand.index >= 0 ? kOpSin + operand.index : kOpUnknownFunction;
                ParseNested(s, call);
                FixUp(holder);
                v = nullptr;
            }
        }
        // 3. The operator after it.
        p = ReadOperator(s);
        // 4. A lower priority ends this chain.
        if (p < node->level) {
            ExprNode* last = NewNode(s, node->level);
            node->next = last;
            last->operand = v;
            return p;
        }
        // 5. Same or higher priority: the chain goes on.
        ExprNode* n = NewNode(s, node->level);
        node->next = n;
        node = n;
        FixUp(n);
    }
}

// The tokens of an equation "L=R" as those of "(L)-(R)", whose value is L - R;
// without an "=" at the top level, none.
std::vector<Token> AsDifference(const std::vector<Token>& tokens) {
    int depth = 0;
    size_t eq = tokens.size();
    for (size_t i = 0; i < tokens.size() && eq == tokens.size(); ++i) {
        const TokenKind k = tokens[i].kind;
        depth += k == TokenKind::Open || k == TokenKind::Call ? 1 : k == TokenKind::Close ? -1 : 0;
        if (k == TokenKind::Equals && depth == 0) eq = i;
    }
    if (eq == tokens.size()) return {};
    const auto punctuation = [&](TokenKind kind, wchar_t symbol) {
        Token t;
        t.kind = kind;
        t.symbol = symbol;
        t.start = tokens[eq].start;
        t.length = 1;
        return t;
    };
    std::vector<Token> out;
    out.reserve(tokens.size() + 4);
    out.push_back(punctuation(TokenKind::Open, L'('));
    out.insert(out.end(), tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(eq));
    out.push_back(punctuation(TokenKind::Close, L')'));
    out.push_back(punctuation(TokenKind::Operator, L'-'));
    out.push_back(punctuation(TokenKind::Open, L'('));
    out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(eq) + 1, tokens.end());
    out.push_back(punctuation(TokenKind::Close, L')'));
    return out;
}

}  // namespace

VariableTable& Variables() {
    static VariableTable table;
    return table;
}

CompiledExpr* CompileExpression(const std::wstring& text) { return CompileTokens(Tokenize(text)); }

CompiledExpr* CompileTokens(const TokenStream& stream) {
    auto* tree = new CompiledExpr;
    ParseState s;
    const std::vector<Token> difference = AsDifference(stream.tokens);
    s.tokens = difference.empty() ? &stream.tokens : &difference;
    s.tree = tree;
    Variables().count = 0;
    tree->root = NewNode(s, 0);
    ParseLevel(s, 0, nullptr, tree->root);
    tree->block = LowerToBlock(tree);
    return tree;
}

void ReleaseExpression(CompiledExpr* tree) {
    if (tree) ReleaseBlockProgram(tree->block);
    delete tree;
}

const ExprNode* ExpressionRoot(const CompiledExpr* tree) { return tree ? tree->root : nullptr; }
