// Histogram equalisation, the shift of the fullest bin to a target and the
// histogram picture.
#include "engine/histogram.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/arith.h"
#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/numconv.h"
#include "engine/operand.h"
#include "engine/settings.h"
#include "engine/vector_loops.h"

namespace {

// Both counting loops take a block of samples at a time: a quick pass in
// single precision places the samples whose bins it provably shares with
// the extended computation, and the rest go the extended way.
enum { PLACE_BLOCK = 1024 };

// The counting pass of hh_hist for a block in single precision, four
// samples at a time: pos = (v - lo) x scale x bins, each step rounded to
// single precision, differs from the extended computation by at most four
// units of its last place (2^-22 relative), so the two truncate alike where
// pos is at least a relative 2^-20 from an integer.  The sample is inside
// the range (0 <= e <= 1 in the extended computation) where v >= lo and pos
// is at most (1 - 2^-18) x bins; a sample equal to lo is bin 0.  Others get
// bin[k] = none, for the extended path, and their indices go to miss (the
// number to *nmiss).  Both return QUICK_AT_LO when a sample equals lo.
enum { QUICK_AT_LO = 1 };

// Appends the lanes set in mask (of a group starting at k) to miss.
inline void note_misses(unsigned mask, int k, int32_t *miss, int *nmiss)
{
    for (; mask; mask &= mask - 1)
        miss[(*nmiss)++] = k + __builtin_ctz(mask);
}

// The counts a block's bins go to: two sets (stride apart), one for the
// even samples and one for the odd, so that a run of samples in one bin
// does not wait on each of its own increments; a small pair of sets stays
// in the nearest cache beside the samples and the bins.  Or none, where
// the caller counts.
struct Tally {
    int *count;
    size_t stride;
};

// Counts bin[from] .. bin[m - 1] (from even) into the sets.
inline void count_bins(const int32_t *bin, int from, int m, const Tally &t)
{
    int *c0 = t.count, *c1 = c0 + t.stride;
    int j = from;
    for (; j + 2 <= m; j += 2) {
        c0[bin[j]]++;
        c1[bin[j + 1]]++;
    }
    for (; j < m; j++)
        c0[bin[j]]++;
}

#if MOX_HAVE_AVX2
// The same eight samples at a time, by another test that costs less: with
// step = scale x bins, (v - lo) x (step x (1 - 2^-20)) and (v - lo) x (step
// x (1 + 2^-20)), each step rounded to single precision (five roundings,
// at most 5 x 2^-24 relative), bracket the extended value strictly, so
// where both truncate to one bin below bins that is the extended bin.  The
// range is checked by the block's least sample: every sample of a block
// with one below lo goes the extended way, which finds it; a sample equal
// to lo gives pos = 0 and is bin 0.  A NaN truncates to no bin and goes
// the extended way too.  Returns the number of samples done.
// With a tally, the loop also counts the previous block's bins (prev,
// nprev of them, all placed), so that the increments, bound by the stores,
// run beside the placing, bound by the arithmetic.
MOX_AVX2 int quick_bins_single_avx2(const float *p, int n, float lo, float scale, int bins, int32_t none,
                                    int32_t *bin, int32_t *miss, int *nmiss, int *flags, const int32_t *prev,
                                    int nprev, const Tally *tally)
{
    const float step = scale * (float)bins;
    const __m256 vlo = _mm256_set1_ps(lo);
    const __m256 down = _mm256_set1_ps(step * (1.0f - 0x1p-20f)), up = _mm256_set1_ps(step * (1.0f + 0x1p-20f));
    const __m256i vnone = _mm256_set1_epi32(none), last = _mm256_set1_epi32(bins - 1);
    __m256 least = _mm256_set1_ps(INFINITY);
    int *c0 = nullptr, *c1 = nullptr;
    if (!tally)
        nprev = 0;
    else {
        c0 = tally->count;
        c1 = c0 + tally->stride;
    }
    // Eight of the previous block's bins, two to a 64-bit load.
    auto count8 = [&](int at) __attribute__((always_inline)) {
        uint64_t b01, b23, b45, b67;
        memcpy(&b01, prev + at, 8);
        memcpy(&b23, prev + at + 2, 8);
        memcpy(&b45, prev + at + 4, 8);
        memcpy(&b67, prev + at + 6, 8);
        c0[(uint32_t)b01]++;
        c1[b01 >> 32]++;
        c0[(uint32_t)b23]++;
        c1[b23 >> 32]++;
        c0[(uint32_t)b45]++;
        c1[b45 >> 32]++;
        c0[(uint32_t)b67]++;
        c1[b67 >> 32]++;
    };
    int found = 0;
    auto place8 = [&](int at) MOX_AVX2 __attribute__((always_inline)) {
        const __m256 v = _mm256_loadu_ps(p + at);
        const __m256 d = _mm256_sub_ps(v, vlo);
        const __m256i a = _mm256_cvttps_epi32(_mm256_mul_ps(d, down));
        const __m256i b = _mm256_cvttps_epi32(_mm256_mul_ps(d, up));
        const __m256i ok = _mm256_and_si256(_mm256_cmpeq_epi32(a, b), _mm256_cmpeq_epi32(_mm256_min_epu32(b, last), b));
        _mm256_storeu_si256((__m256i *)(bin + at), _mm256_blendv_epi8(vnone, a, ok));
        least = _mm256_min_ps(least, v);
        const unsigned missed = (unsigned)_mm256_movemask_ps(_mm256_castsi256_ps(ok)) ^ 0xFFu;
        if (missed)
            note_misses(missed, at, miss, &found);
    };
    const int both = (n < nprev ? n : nprev) & ~7;
    int k = 0;
    for (; k < both; k += 8) {
        count8(k);
        place8(k);
    }
    for (; k + 8 <= n; k += 8)
        place8(k);
    *nmiss = found;
    if (tally)
        count_bins(prev, both, nprev, *tally);
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, least);
    float m = lanes[0];
    for (int q = 1; q < 8; q++)
        m = lanes[q] < m ? lanes[q] : m;
    if (m < lo) {
        *nmiss = 0;
        for (int j = 0; j < k; j++) {
            bin[j] = none;
            miss[(*nmiss)++] = j;
        }
    } else if (m == lo) {
        *flags |= QUICK_AT_LO;
    }
    return k;
}
#endif

// Places a block; with a tally, also counts the previous block's bins
// (prev, nprev of them) into it.
int quick_bins_single(const float *p, int n, float lo, float scale, int bins, int32_t none, int32_t *bin,
                      int32_t *miss, int *nmiss, const int32_t *prev = nullptr, int nprev = 0,
                      const Tally *tally = nullptr)
{
    int k = 0, flags = 0;
    *nmiss = 0;
#if MOX_HAVE_AVX2
    if (cpu_has_avx2()) {
        k = quick_bins_single_avx2(p, n, lo, scale, bins, none, bin, miss, nmiss, &flags, prev, nprev, tally);
        tally = nullptr;
    }
#endif
    if (tally)
        count_bins(prev, 0, nprev, *tally);
#ifdef __SSE2__
    const __m128 vlo = _mm_set1_ps(lo), vscale = _mm_set1_ps(scale);
    const __m128 vbins = _mm_set1_ps((float)bins), zero = _mm_setzero_ps();
    const __m128 top = _mm_set1_ps((float)bins * (1.0f - 0x1p-18f));
    const __m128 margin = _mm_set1_ps(0x1p-20f), one = _mm_set1_ps(1.0f);
    const __m128i vnone = _mm_set1_epi32(none);
    __m128i seen = _mm_setzero_si128();
    for (; k + 4 <= n; k += 4) {
        const __m128 v = _mm_loadu_ps(p + k);
        const __m128 pos = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(v, vlo), vscale), vbins);
        const __m128i ik = _mm_cvttps_epi32(pos);
        const __m128 frac = _mm_sub_ps(pos, _mm_cvtepi32_ps(ik));
        const __m128 room = _mm_mul_ps(pos, margin);
        __m128 ok = _mm_and_ps(_mm_cmpge_ps(pos, zero), _mm_cmple_ps(pos, top));
        ok = _mm_and_ps(ok, _mm_and_ps(_mm_cmpgt_ps(frac, room),
                                       _mm_cmpgt_ps(_mm_sub_ps(one, frac), room)));
        const __m128 at_lo = _mm_cmpeq_ps(v, vlo);
        ok = _mm_or_ps(ok, at_lo);
        const __m128i okm = _mm_castps_si128(ok);
        const __m128i b = _mm_andnot_si128(_mm_castps_si128(at_lo), ik);
        _mm_storeu_si128((__m128i *)(bin + k), _mm_or_si128(_mm_and_si128(okm, b), _mm_andnot_si128(okm, vnone)));
        seen = _mm_or_si128(seen, _mm_castps_si128(at_lo));
        const unsigned missed = (unsigned)_mm_movemask_ps(ok) ^ 0xFu;
        if (missed)
            note_misses(missed, k, miss, nmiss);
    }
    flags |= _mm_movemask_ps(_mm_castsi128_ps(seen)) ? QUICK_AT_LO : 0;
#else
    (void)lo, (void)scale, (void)bins;
#endif
    for (; k < n; k++) {
        bin[k] = none;
        miss[(*nmiss)++] = k;
    }
    return flags;
}

// The quick pass holds for finite, positive factors and bin counts whose
// products stay far inside the 32-bit integers.
int quick_place_ok(double lo, double scale, int bins)
{
    return std::isfinite(lo) && std::isfinite(scale) && scale >= 0x1p-1000 && bins >= 1 &&
           bins <= (1 << 30);
}

// The remap of equalize.  Each sample's place in the range, t = (v - min) /
// range in extended precision rounded to single precision, lies between
// two entries of the map, and the result is the blend of the two:
// h = B x t, k = trunc(h) (at most B - 1), f = h - k, result min + range x
// ((1 - f) x map[k] + f x map[k + 1]).  The counting pass has checked every
// sample against the range, so t is within 0 .. 1 here.  The loops find
// the result's range as they write it, by the rule of hf_minmax_of.
struct Remap {
    double mn, range, inv;  // inv = 1 / range
    int B;
    const float *map;       // B + 1 entries
    const double *pairs;    // map[k] and map[k + 1] side by side, k < B; then map[B], 0
    // Whether a sample at t = 1 may take k = B, f = 0 instead of k = B - 1,
    // f = 1: the same result, 0 x map[B - 1] + 1 x map[B] against 1 x map[B]
    // + 0 x 0, where map[B] is 1 and map[B - 1] finite.
    int unclamped;
};

inline float place_extended(float v, const Remap &r)
{
    return (float)(((long double)v - r.mn) / r.range);
}

inline float remap_one(float t, const Remap &r)
{
    const double h = (double)r.B * t;
    int k = to_int_trunc(h);
    if (k > r.B - 1)
        k = r.B - 1;
    const double f = h - k;
    return (float)(r.mn + r.range * ((1.0 - f) * r.map[k] + f * r.map[k + 1]));
}

// The remap of samples from .. n - 1 one at a time, in extended precision.
void remap_exact(const float *v, float *out, size_t from, size_t n, const Remap &r)
{
    for (size_t i = from; i < n; i++)
        out[i] = remap_one(place_extended(v[i], r), r);
}

// The vector loops place the samples in double precision: pos = (v - min)
// x inv is within a few units of its last place of the extended quotient,
// so both round to the same single-precision value where pos is at least
// 16 such units from a midpoint between two floats and the float is
// normal (pos at least 2^-100) or pos is 0 (v = min, exact).  The test
// works on the two halves of pos's bits: the low one holds the 29 bits
// below a float's last place (midpoint 2^28), the high one the exponent.
// A lane is to be redone when the masks' lanes are set.
enum : unsigned {
    MID_LOW = 0x10000000u - 16,     // 16 units below the midpoint
    MID_SPAN = 33,                  // .. and up to 16 above it
    TINY_HIGH = (1023u - 100) << 20,  // the high half of 2^-100
    SIGN32 = 0x80000000u
};

#ifdef __SSE2__
// Two samples' lanes to be redone, in the low bits of a movemask.
inline int place_misses(__m128d pos)
{
    const __m128i keep = _mm_set_epi32(0x7FFFFFFF, 0x1FFFFFFF, 0x7FFFFFFF, 0x1FFFFFFF);
    const __m128i base = _mm_set_epi32(1, (int)MID_LOW, 1, (int)MID_LOW);
    const __m128i sign = _mm_set1_epi32((int)SIGN32);
    const __m128i limit = _mm_set_epi32((int)((TINY_HIGH - 1) ^ SIGN32), (int)(MID_SPAN ^ SIGN32),
                                        (int)((TINY_HIGH - 1) ^ SIGN32), (int)(MID_SPAN ^ SIGN32));
    const __m128i y = _mm_xor_si128(_mm_sub_epi32(_mm_and_si128(_mm_castpd_si128(pos), keep), base), sign);
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(limit, y)));
}
#endif

// The vector loops go through the samples in blocks, each in two passes:
// the first finds every sample's k and f, the second blends, so that
// neither holds a long chain of dependent steps.
enum { REMAP_BLOCK = 128 };

#if MOX_HAVE_AVX2
// Four samples at a time; returns the number of samples done, and with
// Track each of the four lanes' minimum and maximum, every lane starting
// from first.
// Where pos passes the test above, its rounding to single precision is
// done on its bits (half a float's last place added, the bits below it
// cleared), and the truncation of h in double precision.  The test is
// done on both halves at once: pos is never negative here, so the low
// half less the midpoint's start, kept to its 29 bits, and the high half
// less one, kept to 31, compare as signed numbers.
// The first pass of a block runs in the loop of the second pass of the
// block before, so that the arithmetic of the one and the loads of the
// other share the time.
template <bool Track>
MOX_AVX2_FMA size_t remap_avx2(const float *v, float *out, size_t n, const Remap &r, float first,
                               float *lo_lanes, float *hi_lanes)
{
    const __m256d vmn = _mm256_set1_pd(r.mn), vinv = _mm256_set1_pd(r.inv);
    const __m256d vB = _mm256_set1_pd((double)r.B), one = _mm256_set1_pd(1.0);
    const __m256d vrange = _mm256_set1_pd(r.range);
    const __m256i base = _mm256_set1_epi64x((1ll << 32) | MID_LOW);
    const __m256i keep = _mm256_set1_epi64x(0x7FFFFFFF1FFFFFFFll);
    const __m256i limit = _mm256_set1_epi64x((long long)(((unsigned long long)(TINY_HIGH - 1) << 32) | MID_SPAN));
    const __m256i half_ulp = _mm256_set1_epi64x(0x10000000), float_bits = _mm256_set1_epi64x(~0x1FFFFFFFll);
    const double *pairs = r.pairs;
    // Two blocks' notes: f, and 2 k, where k's pair starts, in the low half
    // of 2 k + 2^52, which double precision holds exactly (one fused step,
    // so no rounding).
    alignas(32) double fs[2][REMAP_BLOCK];
    alignas(32) uint64_t ks[2][REMAP_BLOCK];
    const __m256d index_bias = _mm256_set1_pd(0x1p52), two = _mm256_set1_pd(2.0);
    __m128 lo = _mm_set1_ps(first), hi = lo;
    auto place4 = [&](const float *vb, size_t j, double *f_out, uint64_t *k_out) MOX_AVX2_FMA __attribute__((always_inline)) {
        const __m256d pos = _mm256_mul_pd(_mm256_sub_pd(_mm256_cvtps_pd(_mm_loadu_ps(vb + j)), vmn), vinv);
        const __m256i bits = _mm256_castpd_si256(pos);
        const __m256i y = _mm256_and_si256(_mm256_sub_epi32(bits, base), keep);
        __m256d t = _mm256_castsi256_pd(_mm256_and_si256(_mm256_add_epi64(bits, half_ulp), float_bits));
        if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(limit, y)))) {
            alignas(16) float redo[4];
            for (int q = 0; q < 4; q++)
                redo[q] = place_extended(vb[j + q], r);
            t = _mm256_cvtps_pd(_mm_load_ps(redo));
        }
        const __m256d h = _mm256_mul_pd(vB, t);
        const __m256d kd = _mm256_round_pd(h, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        _mm256_store_pd(f_out + j, _mm256_sub_pd(h, kd));
        _mm256_store_pd((double *)(k_out + j), _mm256_fmadd_pd(kd, two, index_bias));
    };
    auto blend4 = [&](float *ob, size_t j, const double *f_in, const uint64_t *k_in) MOX_AVX2_FMA __attribute__((always_inline)) {
        const size_t k0 = (uint32_t)k_in[j], k1 = (uint32_t)k_in[j + 1];
        const size_t k2 = (uint32_t)k_in[j + 2], k3 = (uint32_t)k_in[j + 3];
        const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(pairs + k0)),
                                               _mm_loadu_pd(pairs + k2), 1);
        const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(pairs + k1)),
                                               _mm_loadu_pd(pairs + k3), 1);
        const __m256d m0 = _mm256_unpacklo_pd(a, b), m1 = _mm256_unpackhi_pd(a, b);
        const __m256d f = _mm256_load_pd(f_in + j);
        const __m256d blend = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(one, f), m0), _mm256_mul_pd(f, m1));
        const __m128 o = _mm256_cvtpd_ps(_mm256_add_pd(vmn, _mm256_mul_pd(vrange, blend)));
        _mm_storeu_ps(ob + j, o);
        if (Track) {
            lo = _mm_min_ps(o, lo);
            hi = _mm_max_ps(o, hi);
        }
    };
    // Whole blocks, then what is left in whole groups of four.
    const size_t blocks = n / REMAP_BLOCK, rest = (n - blocks * REMAP_BLOCK) & ~(size_t)3;
    int c = 0;
    if (blocks) {
        for (size_t j = 0; j < REMAP_BLOCK; j += 4)
            place4(v, j, fs[0], ks[0]);
        for (size_t b = 0; b + 1 < blocks; b++) {
            const float *vn = v + (b + 1) * REMAP_BLOCK;
            float *ob = out + b * REMAP_BLOCK;
            for (size_t j = 0; j < REMAP_BLOCK; j += 4) {
                place4(vn, j, fs[c ^ 1], ks[c ^ 1]);
                blend4(ob, j, fs[c], ks[c]);
            }
            c ^= 1;
        }
        for (size_t j = 0; j < REMAP_BLOCK; j += 4)
            blend4(out + (blocks - 1) * REMAP_BLOCK, j, fs[c], ks[c]);
    }
    const size_t at = blocks * REMAP_BLOCK;
    for (size_t j = 0; j < rest; j += 4)
        place4(v + at, j, fs[0], ks[0]);
    for (size_t j = 0; j < rest; j += 4)
        blend4(out + at, j, fs[0], ks[0]);
    _mm_storeu_ps(lo_lanes, lo);
    _mm_storeu_ps(hi_lanes, hi);
    return at + rest;
}
#endif

#ifdef __SSE2__
// The same with two samples in each half of four.
template <bool Track>
size_t remap_sse2(const float *v, float *out, size_t n, const Remap &r, float first,
                  float *lo_lanes, float *hi_lanes)
{
    const __m128d vmn = _mm_set1_pd(r.mn), vinv = _mm_set1_pd(r.inv);
    const __m128d vB = _mm_set1_pd((double)r.B), one = _mm_set1_pd(1.0);
    const __m128d vrange = _mm_set1_pd(r.range);
    const __m128i last = _mm_set1_epi32(r.B - 1);
    const double *pairs = r.pairs;
    __m128 lo = _mm_set1_ps(first), hi = lo;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128 o[2];
        for (int half = 0; half < 2; half++) {
            const size_t at = i + 2 * half;
            const __m128d pos = _mm_mul_pd(
                _mm_sub_pd(_mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i *)(v + at)))), vmn),
                vinv);
            __m128 t = _mm_cvtpd_ps(pos);
            if (place_misses(pos))
                t = _mm_setr_ps(place_extended(v[at], r), place_extended(v[at + 1], r), 0.0f, 0.0f);
            const __m128d h = _mm_mul_pd(vB, _mm_cvtps_pd(t));
            __m128i k = _mm_cvttpd_epi32(h);
            const __m128i over = _mm_cmpgt_epi32(k, last);
            k = _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, k));
            const __m128d f = _mm_sub_pd(h, _mm_cvtepi32_pd(k));
            const long long k01 = _mm_cvtsi128_si64(k);
            const __m128d a = _mm_loadu_pd(pairs + 2 * (unsigned)k01);
            const __m128d b = _mm_loadu_pd(pairs + 2 * (unsigned)(k01 >> 32));
            const __m128d m0 = _mm_unpacklo_pd(a, b), m1 = _mm_unpackhi_pd(a, b);
            const __m128d blend = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(one, f), m0), _mm_mul_pd(f, m1));
            o[half] = _mm_cvtpd_ps(_mm_add_pd(vmn, _mm_mul_pd(vrange, blend)));
        }
        const __m128 both = _mm_movelh_ps(o[0], o[1]);
        _mm_storeu_ps(out + i, both);
        if (Track) {
            lo = _mm_min_ps(both, lo);
            hi = _mm_max_ps(both, hi);
        }
    }
    _mm_storeu_ps(lo_lanes, lo);
    _mm_storeu_ps(hi_lanes, hi);
    return i;
}
#endif

// The whole remap into out (n at least 1), with out's range in *lo and *hi.
// When known, the range is known beforehand (known_range) and not looked for.
// Every loop reads a sample before it writes its result and never reads it
// again, so out may be v.
void remap(const float *v, float *out, size_t n, const Remap &r, int quick, int known, float *lo,
           float *hi)
{
    size_t done = 0, scanned = 0;
#ifdef __SSE2__
    if (quick && n >= 4) {
        // The lanes start from the first result; out may be v itself, so
        // it is not stored before the loops read v[0].
        const float first = remap_one(place_extended(v[0], r), r);
        float ls[4], hs[4];
#if MOX_HAVE_AVX2
        if (cpu_has_avx2_fma() && r.unclamped)
            done = known ? remap_avx2<false>(v, out, n, r, first, ls, hs)
                         : remap_avx2<true>(v, out, n, r, first, ls, hs);
        else
#endif
            done = known ? remap_sse2<false>(v, out, n, r, first, ls, hs)
                         : remap_sse2<true>(v, out, n, r, first, ls, hs);
        // Where only the scan itself can tell, it runs over everything.
        if (!known && lanes_agree(ls, 4, 1, lo) && lanes_agree(hs, 4, 0, hi))
            scanned = done;
    }
#else
    (void)quick;
#endif
    remap_exact(v, out, done, n, r);
    if (known)
        return;
    if (scanned == 0)
        plane_range(out, n, lo, hi);
    else
        range_scan(out, scanned, n, lo, hi);
}

// The result's range without a look at the results, where the map allows
// it: with every map entry in 0 .. 1 (none -0), map[0] = 0 and map[B] = 1,
// each blend (1 - f) x m0 + f x m1 lies in 0 .. 1 after its roundings (the
// products of non-negative factors round to at most 1 - f and f, whose sum
// rounds to at most 1), so every result lies between those of t = 0 and
// t = 1, the results of samples equal to min and max, which both occur
// (seen_lo, seen_hi).  No result is -0 (a sum with a positive or +0 term),
// so a lowest result of 0 is +0 in every sample (only a negative min, the
// lowest result then, lets a sum round to -0); a highest of 0 could be
// either sign and is left to the scan.  Returns 0 where it cannot tell.
int known_range(const Remap &r, float fmn, float fmx, int seen_lo, int seen_hi, float *lo, float *hi)
{
    if (!seen_lo || !seen_hi || r.map[0] != 0.0f || r.map[r.B] != 1.0f)
        return 0;
    for (int i = 0; i <= r.B; i++)
        if (!(r.map[i] >= 0.0f && r.map[i] <= 1.0f) || std::signbit(r.map[i]))
            return 0;
    const float t0 = place_extended(fmn, r), t1 = place_extended(fmx, r);
    if (t0 != 0.0f || t1 != 1.0f)
        return 0;
    const float a = remap_one(t0, r), b = remap_one(t1, r);
    if (b == 0.0f || (a == 0.0f && std::signbit(a)))
        return 0;
    *lo = a;
    *hi = b;
    return 1;
}

// The bin of one sample in extended precision, B for a sample equal to
// the maximum; -1 when the sample lies outside the range or is not a
// number (or the range is not).
long long bin_extended(float v, double mn, double mx, double range, int B)
{
    const double d = v;
    const long double k = ((long double)d - mn) / range * B;
    if (!(d >= mn && d <= mx) || !(k >= 0.0L && k <= (long double)B))
        return -1;
    return to_ll_trunc((double)k);
}

}  // namespace

int hh_hist(int bins, int **counts)
{
    *counts = nullptr;
    if (stack_empty())
        return 1;
    int *count = bins >= 1 ? (int *)calloc((size_t)bins, sizeof(int)) : nullptr;
    if (!count) {
        msg_printf("Could not allocate memory for histogram.\n");
        return 1;
    }
    const HF *x = HF_X;
    const float mn = x->min, mx = x->max;
    if (mn == mx) {
        msg_printf("histogram error: constant matrix (%3.5f)\n", (double)mn);
        free(count);
        return 1;
    }
    // The factor keeps the largest value inside the last bin.
    const float f = (float)(0.999999L / ((long double)mx - (long double)mn));
    const size_t n = (size_t)x->xsize * x->ysize;
    const float *p = x->data;
    const int quick = quick_place_ok(mn, f, bins) && bins <= (1 << 20);
    int32_t bin[PLACE_BLOCK], miss[PLACE_BLOCK];
    float last_v = NAN;
    long long last_idx = 0;
    int nmiss;
    for (size_t i0 = 0; i0 < n; i0 += PLACE_BLOCK) {
        const int m = n - i0 < PLACE_BLOCK ? (int)(n - i0) : PLACE_BLOCK;
        if (quick)
            quick_bins_single(p + i0, m, mn, f, bins, -1, bin, miss, &nmiss);
        else
            for (int j = 0; j < m; j++)
                bin[j] = -1;
        for (int j = 0; j < m; j++) {
            if (bin[j] >= 0) {
                count[bin[j]]++;
                continue;
            }
            // A run of one value on a bin's edge (a plateau) is placed once.
            const float v = p[i0 + j];
            if (v == last_v) {
                count[last_idx]++;
                continue;
            }
            const long double e = ((long double)v - mn) * f;
            // Written so that a NaN sample or range is caught here too.
            if (!(e >= 0.0L && e <= 1.0L)) {
                msg_printf("hh_hist: internal error: min/max inaccurate\n");
                free(count);
                return 1;
            }
            const long long idx = to_ll_trunc((double)(e * bins));
            if (idx >= bins) {
                msg_printf("hh_hist: internal error:  idx = %d\n", (int)idx);
                free(count);
                return 1;
            }
            count[idx]++;
            last_v = v;
            last_idx = idx;
        }
    }
    *counts = count;
    return 0;
}

int equalize(double amount)
{
    HF *x = real_operand("equalize error: matrix is complex.\n");
    if (!x)
        return 1;
    const double mn = x->min, mx = x->max;
    const double range = mx - mn;
    // A constant field has no distribution to flatten (every t would be 0/0).
    if (mn == mx) {
        msg_printf("histogram error: constant matrix (%3.5f)\n", mn);
        return 1;
    }
    const int B = histbins;
    // The two sets of counts (see Tally), summed into the first.
    const size_t stride = (size_t)B + 2;
    int *count = B >= 1 ? (int *)calloc(2 * stride, sizeof(int)) : nullptr;
    float *map = B >= 1 ? (float *)malloc(stride * sizeof(float)) : nullptr;
    double *pairs = B >= 1 ? (double *)malloc(stride * 2 * sizeof(double)) : nullptr;
    if (!count || !map || !pairs) {
        msg_printf("Could not allocate memory for histogram.\n");
        free(count);
        free(map);
        free(pairs);
        return 1;
    }
    const size_t n = (size_t)x->xsize * x->ysize;
    const float *p = x->data;
    const double inv = 1.0 / range;
    const float scale = (float)inv;
    const int quick = quick_place_ok(mn, inv, B) && std::isfinite(range);
    const int quick_bins = quick && std::isnormal(scale) && B <= (1 << 20);
    // Samples the quick pass leaves to the extended one are counted first
    // in the spare bin B + 1 of each set, which nothing reads.
    const int32_t spare_bin = quick_bins ? B + 1 : 0;
    // Each block's bins are counted while the next block is placed.
    int32_t bins[2][PLACE_BLOCK], miss[PLACE_BLOCK];
    int cur = 0, nprev = 0;
    const Tally tally = {count, stride};
    // Whether samples equal to min and to max occur; the quick pass never
    // places a sample equal to max.
    int seen_lo = 0, seen_hi = 0;
    float last_v = NAN;
    long long last_b = -1;
    for (size_t i0 = 0; i0 < n; i0 += PLACE_BLOCK) {
        const int m = n - i0 < PLACE_BLOCK ? (int)(n - i0) : PLACE_BLOCK;
        int nmiss = 0;
        if (quick_bins) {
            seen_lo |= quick_bins_single(p + i0, m, x->min, scale, B, spare_bin, bins[cur], miss, &nmiss,
                                         bins[cur ^ 1], nprev, &tally) &
                       QUICK_AT_LO;
            nprev = m;
            cur ^= 1;
        } else {
            for (int j = 0; j < m; j++)
                miss[nmiss++] = j;
        }
        for (int q = 0; q < nmiss; q++) {
            const float v = p[i0 + miss[q]];
            seen_lo |= v == x->min;
            seen_hi |= v == x->max;
            // A run of one value on a bin's edge (a plateau) is placed once.
            if (!(v == last_v))
                last_b = bin_extended(v, mn, mx, range, B);
            last_v = v;
            const long long b = last_b;
            if (b < 0) {
                msg_printf("equalize internal error! HF min/max inaccurate.\n");
                free(count);
                free(map);
                free(pairs);
                return 1;
            }
            count[b]++;
        }
    }
    count_bins(bins[cur ^ 1], 0, nprev, tally);
    for (size_t i = 0; i < stride; i++)
        count[i] += count[stride + i];
    msg_printf("total input range %1.2e .. %1.2e\n", mn, mx);
    // The samples in the extra bin B (those equal to max) are not in S.
    const double S = (double)(n - (size_t)count[B]);
    long long below = 0;
    for (int i = 0; i <= B; i++) {
        const double lin = (double)i / B;
        const double r = (float)(below / S);
        map[i] = (float)(lin + amount * (r - lin));
        below += count[i];
    }
    for (int k = 0; k < B; k++) {
        pairs[2 * k] = map[k];
        pairs[2 * k + 1] = map[k + 1];
    }
    pairs[2 * B] = map[B];
    pairs[2 * B + 1] = 0.0;
    const Remap r = {mn, range, inv, B, map, pairs, map[B] == 1.0f && std::isfinite(map[B - 1])};
    // Each result depends on its own sample alone, and every refusal came
    // before this point, so the results are written over X's samples.
    float lo, hi;
    const int known = known_range(r, x->min, x->max, seen_lo, seen_hi, &lo, &hi);
    remap(x->data, x->data, n, r, quick, known, &lo, &hi);
    x->min = lo;
    x->max = hi;
    free(count);
    free(map);
    free(pairs);
    return 0;
}

int hshift(double target)
{
    int *count;
    if (hh_hist(histbins, &count) != 0) {
        msg_printf("histogram function failed.\n");
        return 1;
    }
    int k = 0, top = count[0];
    for (int i = 1; i < histbins; i++)
        if (count[i] > top) {
            top = count[i];
            k = i;
        }
    free(count);
    if (top == 0) {
        msg_printf("Error: histogram has no elements!\n");
        return 1;
    }
    const HF *x = HF_X;
    const double peak = k * (((double)x->max - x->min) / histbins) + x->min;
    msg_printf("Peak value is %f.\n", peak);
    oneop("+", target - peak, 0.0);
    return 0;
}

int show_histogram(Token *, int)
{
    // One bin per pixel column of the view area.
    const int w = view_w;
    int *count;
    if (hh_hist(w, &count) != 0)
        return 1;
    int top = 0;
    for (int i = 0; i < w; i++)
        top = count[i] > top ? count[i] : top;
    if (top == 0) {
        msg_printf("Error: histogram has no elements!\n");
        free(count);
        return 1;
    }
    hooks.histogram_draw(count, w, top, HF_X->min, HF_X->max);
    free(count);
    return 0;
}
