#pragma once
// Sets truncation (round toward zero) as the floating-point rounding mode for the lifetime of the
// object and then restores the whole saved environment (SSE and x87 control words alike).

#include <cfenv>

namespace gorak {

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

}  // namespace gorak
