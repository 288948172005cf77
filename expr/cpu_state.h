// SPDX-License-Identifier: GPL-3.0-or-later
// The upper halves of the 256-bit vector registers, as Qt and some library calls
// leave them. While they are marked in use, every SSE instruction of the program's
// own code (built for plain SSE2) pays a state transition, which makes each libm
// call about twenty times slower. Clearing them at the entries of the hot paths
// costs one instruction.
#pragma once

namespace cpu {

#if defined(__x86_64__) || defined(__i386__)
inline bool CpuHasAvx() {
    static const bool has = __builtin_cpu_supports("avx");
    return has;
}

inline void ClearUpperVectorState() {
    if (CpuHasAvx()) __asm__ volatile("vzeroupper" ::: "memory");
}
#else
inline void ClearUpperVectorState() {}
#endif

}  // namespace cpu
