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

namespace elem {

// The routines themselves, for machine code that calls them with the argument and
// the value in zmm0; sinh and cosh mend SLEEF's overflow lane by lane, rows only.
const void* Avx512Vector(Fn f) {
    switch (f) {
        case kSin:
            return reinterpret_cast<const void*>(&Sleef_finz_sind8_u10avx512f);
        case kCos:
            return reinterpret_cast<const void*>(&Sleef_finz_cosd8_u10avx512f);
        case kTan:
            return reinterpret_cast<const void*>(&Sleef_finz_tand8_u10avx512f);
        case kExp:
            return reinterpret_cast<const void*>(&Sleef_finz_expd8_u10avx512f);
        case kLog:
            return reinterpret_cast<const void*>(&Sleef_finz_logd8_u10avx512f);
        case kLog10:
            return reinterpret_cast<const void*>(&Sleef_finz_log10d8_u10avx512f);
        case kTanh:
            return reinterpret_cast<const void*>(&Sleef_finz_tanhd8_u10avx512f);
        case kAsin:
            return reinterpret_cast<const void*>(&Sleef_finz_asind8_u10avx512f);
        case kAcos:
            return reinterpret_cast<const void*>(&Sleef_finz_acosd8_u10avx512f);
        case kAtan:
            return reinterpret_cast<const void*>(&Sleef_finz_atand8_u10avx512f);
        default:
            return nullptr;
    }
}

}  // namespace elem
