// SPDX-License-Identifier: GPL-3.0-or-later
// The SSE2 set, two lanes without FMA: every x86-64 CPU runs it.
#include <emmintrin.h>
#include <math.h>
#include <sleef.h>
#include <string.h>

#include "expr/elementary.h"

#define KV __m128d
#define KLANES 2
#define KLOAD _mm_loadu_pd
#define KSTORE _mm_storeu_pd
#define KSLEEF(f) Sleef_cinz_##f##d2_u10sse2
#define KSET Sse2Set
#define KNAME "sse2"
#include "expr/elementary_simd.inc"
