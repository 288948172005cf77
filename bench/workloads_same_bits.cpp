// SPDX-License-Identifier: GPL-3.0-or-later
// The workloads again, compiled with -O3 -march=native -ffp-contract=off (see
// CMakeLists.txt): no fused multiply-adds, so the bits of the evaluator's own.
#define KALVORA_WORKLOAD_SET WorkloadsSameBits
#include "bench/workloads.cpp"
