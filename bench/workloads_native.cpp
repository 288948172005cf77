// The workloads again, compiled with -O3 -march=native (see CMakeLists.txt).
#define KALVORA_WORKLOAD_SET WorkloadsNative
#include "bench/workloads.cpp"
