// Explicit conversions from floating point to integers: NaN gives 0 and
// values beyond the type saturate, where a plain cast would be undefined.
#ifndef MOX_ENGINE_NUMCONV_H
#define MOX_ENGINE_NUMCONV_H

#include <climits>
#include <cmath>

// Truncation toward zero.
inline int to_int_trunc(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return (int)v;
}

// v held to lo .. hi in floating point, then truncated; NaN gives 0.  For
// colours, screen coordinates and mapped positions that must land in a
// known range however wild the samples are.
inline int clamp_to_int(double v, double lo, double hi)
{
    if (!(v == v))
        return 0;
    if (v < lo)
        v = lo;
    if (v > hi)
        v = hi;
    return (int)v;
}

inline int to_int_floor(double v) { return to_int_trunc(std::floor(v)); }
inline int to_int_round(double v) { return to_int_trunc(std::floor(v + 0.5)); }

inline long long to_ll_trunc(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 9.2233720368547758e18)
        return LLONG_MAX;
    if (v <= -9.2233720368547758e18)
        return LLONG_MIN;
    return (long long)v;
}

#endif
