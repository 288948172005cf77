// SPDX-License-Identifier: GPL-3.0-or-later
// The AVX-512 set, eight lanes; built with -mavx512f -mavx512dq and chosen only
// where the CPU has both.
#include <immintrin.h>
#include <math.h>
#include <sleef.h>
#include <string.h>

#include "expr/elementary.h"

#define KV __m512d
#define KLANES 8
#define KLOAD _mm512_loadu_pd
#define KSTORE _mm512_storeu_pd
#define KSLEEF(f) Sleef_finz_##f##d8_u10avx512f
#define KSET Avx512Set
#define KNAME "avx512"
#include "expr/elementary_simd.inc"
