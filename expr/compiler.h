// SPDX-License-Identifier: GPL-3.0-or-later
// The compiler: checked text becomes a tree of chains, one chain per priority level.
#pragma once
#include <cstdint>
#include <string>

struct ExprNode {
    int32_t level = 0;          // priority level of the chain, 0 to 5
    int32_t op = 0;             // operator or function code
    double* operand = nullptr;  // constant cell of the tree or a variable cell
    ExprNode* sub = nullptr;    // first node of a sub-chain
    ExprNode* next = nullptr;   // next node of the same chain
};

struct CompiledExpr;  // owns its nodes and constant cells; defined in expr/

// Compiles text that CheckExpression accepted. Never fails on such text.
CompiledExpr* CompileExpression(const std::wstring& text);
// The same from the token stream of such text (expr/tokens.h).
struct TokenStream;
CompiledExpr* CompileTokens(const TokenStream& tokens);
// Releases a compiled expression; nullptr is allowed.
void ReleaseExpression(CompiledExpr* tree);
// The root node (a level-0 node) of a compiled expression.
const ExprNode* ExpressionRoot(const CompiledExpr* tree);
