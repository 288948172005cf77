// SPDX-License-Identifier: GPL-3.0-or-later
// The workloads again, compiled with -O3 -march=native (see CMakeLists.txt).
#define KALVORA_WORKLOAD_SET WorkloadsNative
#include "bench/workloads.cpp"
