// SPDX-License-Identifier: GPL-3.0-or-later
// Inside of a compiled expression and the variable cells that all trees share.
#pragma once
#include <deque>
#include <string>

#include "expr/compiler.h"

struct BlockProgram;

struct CompiledExpr {
    ExprNode* root = nullptr;
    std::deque<ExprNode> nodes;     // every node of the tree; addresses stay put
    std::deque<double> constants;   // the number cells the nodes point to
    BlockProgram* block = nullptr;  // the tree lowered for block evaluation
};

// Variables in the order a compile meets them; the value cells live for the whole
// run, so variable 0 is the same cell in every tree.
inline constexpr int kMaxVariables = 15;
struct VariableEntry {
    std::string name;
    double value = 0;
};
struct VariableTable {
    VariableEntry entries[kMaxVariables];
    int count = 0;
};
VariableTable& Variables();
