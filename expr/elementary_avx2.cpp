// SPDX-License-Identifier: GPL-3.0-or-later
// The AVX2 set, four lanes with FMA; built with -mavx2 -mfma and chosen only where
// the CPU has both.
#include <immintrin.h>
#include <math.h>
#include <sleef.h>
#include <string.h>

#include "expr/elementary.h"

#define KV __m256d
#define KLANES 4
#define KLOAD _mm256_loadu_pd
#define KSTORE _mm256_storeu_pd
#define KSLEEF(f) Sleef_finz_##f##d4_u10avx2
#define KSET Avx2Set
#define KNAME "avx2-fma"
#include "expr/elementary_simd.inc"
