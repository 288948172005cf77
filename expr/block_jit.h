// SPDX-License-Identifier: GPL-3.0-or-later
// Programs of arithmetic alone (chains and squares, cubes and fourth powers by a
// constant), compiled to machine code for the AVX2 unit: every value in registers, four points at a
// time, one pass over the points straight into the caller's values. Each operation rounds on its
// own in the order of the walk, so the bits are those of the chain passes.
#pragma once
#include <cstdint>
#include <vector>

struct BlockProgram;

namespace block_jit {

struct Kernel;
struct Free {
    void operator()(Kernel* k) const;
};

// Whether this build and CPU compile programs.
bool Available();

// The kernel of the program, or null when it has other instructions than chains,
// some point may fail, it needs more registers than the unit has, or this build or
// CPU cannot run such code.
Kernel* Compile(const BlockProgram& p);

// Points the kernel takes a turn: Run's n is a multiple of it.
int Step(const Kernel* k);
// Scalar sources, at most kMaxSlots: the source id of each slot of Run's `slots`.
constexpr int kMaxSlots = 64;
const std::vector<int>& Slots(const Kernel* k);
// The values of points 0 .. n-1 into values, x from xs; each slot holds four copies
// of its source's value. False when some cube or fourth power was not surely the
// nearest double (rare): the values are then to be made again.
bool Run(const Kernel* k, int n, const double* xs, const double (*slots)[4], double* values);

}  // namespace block_jit
