// SPDX-License-Identifier: GPL-3.0-or-later
// Block kernels on the AVX2 unit (block_avx2.cpp, built for that CPU): the passes
// of arithmetic chains, and cubes and fourth powers, four points at a time. Every operation rounds
// on its own, as the walk does, so the bits are those of the two-lane kernels.
#pragma once
#include <cstdint>

namespace block_avx2 {

// Whether the process runs them: its path is AVX2 or wider (expr/elementary.h).
bool Available();
// Tests run the two-lane kernels too: false turns these off until set again.
void AllowForTests(bool allow);

// Passes of an arithmetic chain four points at a time, by link code: (op - 1) * 4 +
// tRight * 2 + scalar, op kOpAdd to kOpDiv. One link, t op c (c op t when tRight),
// or two with the intermediate never stored; c is a row, or c[0] at every point
// when scalar. The values go to row, which may be t.
using Pass1 = void (*)(int m, const double* t, const double* c, double* row);
using Pass2 = void (*)(int m, const double* t, const double* c1, const double* c2, double* row);
Pass1 OnePass(int code);
// The records (v[i], kind 0), for the callers that read records.
void StoreRecords(int m, const double* v, uint64_t* records);
Pass2 TwoPass(int code1, int code2);

// The nearest doubles to a[i]^n (n = 3 or 4), as SmallPowerNearest of power.h four at
// a time; true when every one is surely the exact power rounded.
bool SmallPowers(int m, const double* a, int n, double* out);

}  // namespace block_avx2
