// SPDX-License-Identifier: GPL-3.0-or-later
// Block kernels on the AVX2 unit (block_avx2.cpp, built for that CPU): a whole
// arithmetic chain in one pass with its values in registers, and cubes and fourth
// powers four at a time. Every operation rounds on its own, as the walk does, so
// the bits are those of the two-lane kernels.
#pragma once
#include <cstdint>

namespace block_avx2 {

// Whether this CPU runs them (AVX2 and FMA); decided once.
bool Available();

// One link of a chain for one block: t op operand, or operand op t when tRight.
struct Link {
    int8_t op;  // kOpAdd to kOpDiv
    bool tRight;
    bool scalar;  // the operand is src[0] at every point
    int8_t code;  // (op - 1) * 4 + tRight * 2 + scalar, see MakeLink
    const double* src;
};

inline Link MakeLink(int8_t op, bool tRight, bool scalar, const double* src) {
    return {op, tRight, scalar,
            static_cast<int8_t>((op - 1) * 4 + (tRight ? 2 : 0) + (scalar ? 1 : 0)), src};
}

// m points of the chain: t starts as first[i] (first[0] everywhere when
// firstScalar), then every link in turn. The values go to row, or when records is
// set to the records (value, kind 0). A point whose divisor is 0 and whose kind is
// 0 takes divideKind.
void Chain(int m, const double* first, bool firstScalar, const Link* links, int count, double* row,
           uint64_t* records, int32_t* kind, int32_t divideKind);

// The nearest doubles to a[i]^n (n = 3 or 4), as SmallPowerNearest of power.h four at
// a time; true when every one is surely the exact power rounded.
bool SmallPowers(int m, const double* a, int n, double* out);

}  // namespace block_avx2
