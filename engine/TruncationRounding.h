#pragma once
// Sets truncation (round toward zero) as the floating-point rounding mode for the lifetime of the
// object and then restores the saved control words. On x86 SSE does the engine's arithmetic, and
// the C runtime's exp and cos may use the x87, whose rounding is then set too (its precision
// setting is left as it is). glibc's x86-64 libm computes exp, exp2, pow, cos and sincos in SSE
// registers and the engine has no long double, so there the x87 computes none of the engine's
// numbers and its control word is left alone: loading it waits for every floating-point
// operation in flight, the larger part of the fixed cost of a processing call.
// Denormal results and inputs are also flushed to zero meanwhile: decaying filter and reverb
// states would otherwise linger at denormal values, which some processors handle a hundred
// times slower, and nothing audible lives at 1e-38.

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
#include <cstdint>
#include <xmmintrin.h>
#define GORAK_X86_CONTROL_WORDS 1
#if defined(__x86_64__) && defined(__GLIBC__)
#define GORAK_X87_ROUNDING 0
#else
#define GORAK_X87_ROUNDING 1
#endif
#else
#include <cfenv>
#endif

namespace gorak {

#if defined(GORAK_X86_CONTROL_WORDS)

class TruncationRounding {
public:
    TruncationRounding()
    {
        // The control words are set directly: the C runtime's fenv functions are much slower on
        // some platforms and save more than the rounding needs.
        constexpr unsigned int kSseTruncate = 0x6000;
        constexpr unsigned int kFlushToZero = 0x8000;
        constexpr unsigned int kDenormalsAreZero = 0x0040;
        constexpr uint16_t kX87RoundingBits = 0x0C00;
        savedSse = _mm_getcsr();
        _mm_setcsr(savedSse | kSseTruncate | kFlushToZero | kDenormalsAreZero);
#if GORAK_X87_ROUNDING
        __asm__ volatile("fnstcw %0" : "=m"(savedX87));
        const uint16_t truncating = static_cast<uint16_t>(savedX87 | kX87RoundingBits);
        __asm__ volatile("fldcw %0" : : "m"(truncating));
#else
        (void)kX87RoundingBits;
#endif
    }
    ~TruncationRounding()
    {
#if GORAK_X87_ROUNDING
        __asm__ volatile("fldcw %0" : : "m"(savedX87));
#endif
        _mm_setcsr(savedSse);
    }
    TruncationRounding(const TruncationRounding&) = delete;
    TruncationRounding& operator=(const TruncationRounding&) = delete;

private:
    unsigned int savedSse;
#if GORAK_X87_ROUNDING
    uint16_t savedX87;
#endif
};

#else

class TruncationRounding {
public:
    TruncationRounding()
    {
        std::fegetenv(&saved);
        std::fesetround(FE_TOWARDZERO);
    }
    ~TruncationRounding() { std::fesetenv(&saved); }
    TruncationRounding(const TruncationRounding&) = delete;
    TruncationRounding& operator=(const TruncationRounding&) = delete;

private:
    std::fenv_t saved;
};

#endif

}  // namespace gorak
