// SPDX-License-Identifier: GPL-3.0-or-later
// The flat program of block evaluation, shared by its lowering (block_lower.cpp)
// and its running (block_run.cpp).
#pragma once
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "expr/block_jit.h"
#include "expr/codes.h"

// Instructions of the program beyond the operator codes of the walk.
constexpr int kChain = 100;   // arithmetic operators run as one loop, see ChainCode
constexpr int kSinCos = 101;  // sin and cos of one source: dst takes sin, dst2 cos

// One operator of a chain on the running value t: t op source, or source op t.
struct ChainLink {
    int8_t op = 0;        // kOpAdd to kOpDiv
    bool tRight = false;  // t is the right operand
    bool scalar = false;  // the source is the same at every point: read once
    int32_t src = 0;      // source id, see SourceId
    // Dividing by a constant power of two: its reciprocal, else 0. Both round the
    // same real, so a product gives the division's bits, many times faster.
    double reciprocal = 0;
};

// 1 / c where c is a power of two whose reciprocal is one too (both normal), else 0.
inline double ExactReciprocal(double c) {
    int e = 0;
    const double m = std::frexp(c, &e);  // c = m 2^e
    if (std::fabs(m) != 0.5 || e - 1 < -1022 || e - 1 > 1022) return 0;
    return 1 / c;
}
// t starts as the first source; every link is rounded to double on its own, as
// the walk rounds each operator. Only the last value is stored.
struct ChainCode {
    int32_t first = 0;
    bool firstScalar = false;
    bool divides = false;
    std::vector<ChainLink> links;
};

// Sources: one for each argument of the call; dst is a row of the scratch.
struct BlockInstr {
    int32_t op = 0;
    int32_t dst = 0;
    int32_t dst2 = -1;  // the second row of kSinCos
    int32_t nsrc = 0;
    int32_t src[4] = {};        // final source ids, see SourceId
    int32_t chain = -1;         // kChain: index of its code
    bool uniform = false;       // the same at every point of a run: computed once
    bool xonly = false;         // reads only x and constants
    bool kept = false;          // x-only and worth keeping for the same abscissas
    bool integerPower = false;  // a power with a constant integer exponent: fails no point
    uint8_t scalar = 0;         // bit j: source j is read once, not as a row
    bool toOut = false;         // writes the caller's records: the last, the result
};

struct BlockProgram {
    bool flat = false;
    bool callsRows = false;  // runs the walk of other rows' trees, which binds the shared x
    std::vector<BlockInstr> code;
    std::vector<ChainCode> chains;
    std::vector<const double*> cells;  // read once per run and broadcast
    int uniforms = 0;                  // rows of the uniform instructions
    int xonly = 0;                     // rows of the x-only instructions
    bool keeps = false;                // some x-only rows are worth keeping
    int registers = 0;                 // rows shared by the others
    uint64_t serial = 0;               // tells programs apart in the x-only cache
    int result = 0;                    // source id of the value
    std::vector<char> filled;          // by uniform source id: some reader needs the row
    bool direct = false;               // the last instruction writes the records
    bool unfailing = false;            // no instruction fails a point
    bool raises = false;               // some built-in may raise a message
    bool masked = false;               // some kernel reads the kinds
    // Machine code of a program of chains, made at its first run long enough to
    // pay for it; read by every thread.
    mutable std::once_flag jitOnce;
    mutable std::unique_ptr<block_jit::Kernel, block_jit::Free> jit;
    mutable std::atomic<bool> jitDecided{false};  // jit is final: runs read it without the once
};

// Source ids at run time: 0 x, 1 y, 2 .. 2+cells-1 the cells, then the rows: the
// uniform ones, the x-only ones, then the registers.
constexpr int kIdX = 0;
constexpr int kIdY = 1;
constexpr int kFirstCell = 2;

// Operators that neither fail a point nor raise: such an instruction may run later
// without changing any value or kind.
// These are the elementary ones without a domain rule.
inline bool PureOperator(int op) {
    return op == kSinCos || (IsElementary(op) && !HasDomainRule(op));
}

// Operators cheap enough that keeping their rows costs more than computing them
// (and the built-ins, whose messages a kept row would not repeat). The elementary
// functions cost more than the copy of a kept row.
inline bool Cheap(int op) {
    return op <= kOpDiv || (op >= kOpInt && !(op >= kOpSqrt && op <= kOpCot));
}
