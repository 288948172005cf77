// SPDX-License-Identifier: GPL-3.0-or-later
// Proof of a calculator result: the compiled tree evaluated again in Arb's ball
// arithmetic, at the same doubles for x, y and the parameters, at rising
// precision. The double stays where the ball shows it faithful (within an ulp);
// otherwise the correctly rounded value replaces it. Every operator and built-in
// has its ball: the elementary ones and the special functions by Arb's own
// routines (Dawson's F from erfi, Beta from Gamma, Li as Ei of ln as the tree
// has it). Where Arb gives no finite ball at exact arguments (J and Y of huge
// orders near the turning point), the double stands with its measured accuracy,
// 1e-10 relative, as the radius.
#pragma once
#include <string>

#include "expr/eval.h"

struct CompiledExpr;

inline constexpr long kProofFirstBits = 64;
inline constexpr long kProofCapBits = 4096;

enum class ProofStatus {
    None,       // an error, an overflow or a NaN: nothing to prove
    Kept,       // the double is within an ulp of the truth
    Replaced,   // the double was wrong; value is the correctly rounded truth
    Undecided,  // even the cap leaves the ball too wide (a jump, a tie)
};

struct ProvenResult {
    EvalResult result;  // the value to show (the double kept or replaced)
    ProofStatus status = ProofStatus::None;
    // Proven bound of |value - truth| / |truth|; for a shown 0 the bound of |truth|.
    double bound = 0;
    // Undecided: the leading digits the ball does prove, then "..."; empty
    // when not even the first is.
    std::string digits;
    long bits = 0;  // the precision that settled it
};

// `computed` is the result of EvaluateAt (x alone) or EvaluateXY (implicit) at
// the same point; its error kinds and overflows stand as they are.
ProvenResult ProveAt(const CompiledExpr* tree, double x, const EvalResult& computed);
ProvenResult ProveXY(const CompiledExpr* tree, double x, double y, const EvalResult& computed);

// Proven bounds lo <= f(x) <= hi of the tree at the double x, the precision
// rising up to `capBits` until the ball settles the sign; false where the walk
// fails or gives no finite ball (a pole, a domain edge).
bool BoundsAt(const CompiledExpr* tree, double x, double* lo, double* hi, long capBits = 1024);
