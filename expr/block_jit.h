// SPDX-License-Identifier: GPL-3.0-or-later
// Programs compiled to machine code: every value in registers, one pass over the
// points straight into the caller's values. On the AVX2 path arithmetic alone (chains
// and squares, cubes and fourth powers by a constant), four points a vector; on the
// AVX-512 path whole programs of arithmetic and elementary functions, eight points a
// vector, with the kinds of the failed points. Each operation rounds on its own in
// the order of the walk, so the bits are those of the passes.
#pragma once
#include <cstdint>
#include <vector>

struct BlockProgram;
struct EvalResult;

namespace block_jit {

struct Kernel;
struct Free {
    void operator()(Kernel* k) const;
};

// Whether this build and CPU compile programs.
bool Available();
// Points a vector of the code holds: 8 on the AVX-512 path, 4 on the AVX2 one, 0
// where nothing is compiled. Eight-lane code runs whole programs: chains with their
// divisions, powers by constant integers, the elementary functions but cbrt, abs,
// int, frac and sqrt; four-lane code only chains and small powers that fail no point.
int Lanes();

// The kernel of the program, or null when it has instructions the code does not
// cover (see Lanes), it needs more registers than the unit has, or this build or
// CPU cannot run such code.
Kernel* Compile(const BlockProgram& p);

// Points the kernel takes a turn, a power of two: Run's n is a multiple of it.
int Step(const Kernel* k);
// Scalar sources, at most kMaxSlots: the source id of each slot of Run's `slots`.
constexpr int kMaxSlots = 64;
const std::vector<int>& Slots(const Kernel* k);
// The values of points 0 .. n-1 into values, x from xs; each slot holds four copies
// of its source's value. `failed` tells that some point failed: kinds then holds
// the kind of every point (else it is left alone). False when some cube or fourth
// power was not surely the nearest double (rare): all is then to be made again.
bool Run(const Kernel* k, int n, const double* xs, const double (*slots)[4], double* values,
         int32_t* kinds, bool& failed);
// Eight-lane kernels also write records (value, kind) straight, for the callers
// that read records; `failed` tells that some kind is not 0.
bool WritesRecords(const Kernel* k);
bool RunRecords(const Kernel* k, int n, const double* xs, const double (*slots)[4],
                EvalResult* records, bool& failed);

}  // namespace block_jit
