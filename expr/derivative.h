// SPDX-License-Identifier: GPL-3.0-or-later
// The derivative of a compiled expression with respect to x at one point, for the
// trace read-outs: exact rules carried through the tree where every operator on the
// way has one, extrapolated differences of the expression itself where one lacks it.
#pragma once

struct CompiledExpr;

struct DerivativeResult {
    bool defined = false;  // false: no finite derivative at this x, from either side
    double value = 0;
    bool exact = false;   // by the rules, not by differences
    double function = 0;  // the expression's value at x, when it has one
};

// `scale` is a length over which the function is expected to change smoothly (a few
// pixels of the view); the differences start from it. x is the variable's value
// (the parameter T of parametric and the angle of polar equations).
DerivativeResult DerivativeAt(const CompiledExpr* tree, double x, double scale);

// The second derivative at x by second-order rules of the operators and the
// elementary functions; `defined` false where a node on the way lacks one or has
// no second derivative (the caller then takes differences of DerivativeAt).
DerivativeResult SecondDerivativeByRules(const CompiledExpr* tree, double x);
