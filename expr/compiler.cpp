// SPDX-License-Identifier: GPL-3.0-or-later
#include "expr/compiler.h"

#include <string_view>

#include "expr/block.h"
#include "expr/codes.h"
#include "expr/compiled.h"
#include "expr/lexicon.h"

// The text must have passed CheckExpression. Unchecked text still compiles into
// some tree without reading past the text or nesting without bound, but its
// meaning is not defined.

namespace {

// Index of an operator character is its priority and its operator code.
constexpr std::string_view kOperatorChars = ",+-*/^()";
constexpr std::string_view kChainOperators = ",+-*/^";
// Deeper nesting than checked text can have; past it the rest of the text is dropped.
constexpr int kMaxNesting = 1000;

struct ParseState {
    std::string text;  // narrow copy of the text
    size_t pos = 0;
    int nesting = 0;  // brackets and calls open
    CompiledExpr* tree = nullptr;
};

enum class OperandKind { Number, Variable, Function };
struct Operand {
    OperandKind kind;
    double value;  // a number
    int index;     // a variable's number or a function's index (-1 when unknown)
};

// Accepted text is ASCII; anything else becomes a character that matches nothing.
std::string Narrow(const std::wstring& text) {
    std::string out(text.size(), '?');
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] > 0 && text[i] < 0x80) out[i] = static_cast<char>(text[i]);
    return out;
}

// The character at the position, '\0' at the end.
char CharAt(const ParseState& s) { return s.pos < s.text.size() ? s.text[s.pos] : '\0'; }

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

int LookupVariable(std::string_view name) {
    VariableTable& table = Variables();
    for (int i = 0; i < table.count; ++i)
        if (table.entries[i].name == name) return i;
    if (table.count == kMaxVariables) return kMaxVariables - 1;  // only unchecked text
    table.entries[table.count].name.assign(name);
    return table.count++;
}

Operand ReadOperand(ParseState& s) {
    const size_t size = s.text.size();
    if (size_t n = ReadNumberLength(s.text.data(), size, s.pos)) {
        double value = NumberValue(s.text.data() + s.pos, n);
        s.pos += n;
        return {OperandKind::Number, value, 0};
    }
    size_t end = s.pos;
    while (end < size && kOperatorChars.find(s.text[end]) == std::string_view::npos) ++end;
    std::string_view name(s.text.data() + s.pos, end - s.pos);
    if (end == size || s.text[end] != '(') {
        s.pos = end;
        if (const NamedConstant* c = FindConstant(name.data(), name.size()))
            return {OperandKind::Number, c->value, 0};
        return {OperandKind::Variable, 0, LookupVariable(name)};
    }
    s.pos = end + 1;
    return {OperandKind::Function, 0, FindFunction(name)};
}

int ParseLevel(ParseState& s, int p, double* v, ExprNode* node);

// Parses a bracket's contents or a call's argument list, up to and including ")".
void ParseNested(ParseState& s, ExprNode* first) {
    if (s.nesting >= kMaxNesting) {
        s.pos = s.text.size();
        return;
    }
    ++s.nesting;
    ParseLevel(s, 0, nullptr, first);
    --s.nesting;
}

// Operator after an operand: its priority, or -1 at the end or at ")". Anything
// else (never in checked text) ends the chain too.
int ReadOperator(ParseState& s) {
    const char c = CharAt(s);
    if (s.pos < s.text.size()) ++s.pos;
    if (c == '\0' || c == ')') return -1;
    size_t priority = kChainOperators.find(c);
    return priority == std::string_view::npos ? -1 : static_cast<int>(priority);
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
        if (CharAt(s) == '(') {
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

}  // namespace

VariableTable& Variables() {
    static VariableTable table;
    return table;
}

CompiledExpr* CompileExpression(const std::wstring& text) {
    auto* tree = new CompiledExpr;
    ParseState s;
    s.text = Narrow(text);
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
