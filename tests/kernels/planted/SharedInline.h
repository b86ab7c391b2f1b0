#pragma once
// The fault the kernel symbol check guards against: an ordinary inline function of a header that
// an AVX2 file and a baseline file both use. Each object keeps a copy under the same symbol, and
// the linker hands every caller one of them, possibly the one compiled for AVX2.

inline float plantedSharedHelper(float x)
{
    return x * 2.0f + 1.0f;
}
