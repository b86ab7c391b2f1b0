#pragma once
// Sets truncation (round toward zero) as the floating-point rounding mode for the lifetime of the
// object and then restores the whole saved environment (SSE and x87 control words alike).
// Denormal results and inputs are also flushed to zero meanwhile: decaying filter and reverb
// states would otherwise linger at denormal values, which some processors handle a hundred
// times slower, and nothing audible lives at 1e-38.

#include <cfenv>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace gorak {

class TruncationRounding {
public:
    TruncationRounding()
    {
        std::fegetenv(&saved);
        std::fesetround(FE_TOWARDZERO);
#if defined(__SSE__) || defined(_M_X64)
        constexpr unsigned int kFlushToZero = 0x8000;
        constexpr unsigned int kDenormalsAreZero = 0x0040;
        _mm_setcsr(_mm_getcsr() | kFlushToZero | kDenormalsAreZero);
#endif
    }
    ~TruncationRounding() { std::fesetenv(&saved); }
    TruncationRounding(const TruncationRounding&) = delete;
    TruncationRounding& operator=(const TruncationRounding&) = delete;

private:
    std::fenv_t saved;
};

}  // namespace gorak
