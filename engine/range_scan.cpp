// The range of a plane of samples, by the one rule every range follows:
// both ends start at the first sample, and a sample replaces an end only
// when strictly beyond it.  So NaN samples are passed over, a NaN first
// sample stays in both ends, and of equal values of different bits (-0 and
// +0) the first in sample order is kept.
//
// The fast road goes through the samples in chunks that stay in the
// cache, each by lanes of the vector unit side by side (32 with the 256-bit
// unit, 16 with the baseline one): every lane starts from the ends found so
// far and scans its own share of the chunk.  The vector minimum and
// maximum keep their second operand unless the first is strictly beyond
// it, which is the scan's own step, so each lane holds what the scan of
// its share would.  Their best is the chunk's best; only when lanes hold
// the best value with different bits (zeros of both signs) does the order
// matter, and then the chunk's first zero is looked up while the chunk is
// still in the cache.
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/hf.h"
#include "engine/vector_loops.h"

void range_scan(const float *p, size_t from, size_t n, float *lo, float *hi)
{
    float l = *lo, h = *hi;
    for (size_t i = from; i < n; i++) {
        const float v = p[i];
        if (v < l)
            l = v;
        if (v > h)
            h = v;
    }
    *lo = l;
    *hi = h;
}

int lanes_agree(const float *lane, int count, int lower, float *out)
{
    float best = lane[0];
    for (int k = 1; k < count; k++)
        if (lower ? lane[k] < best : lane[k] > best)
            best = lane[k];
    for (int k = 0; k < count; k++)
        if (lane[k] == best && memcmp(&lane[k], &best, sizeof best) != 0)
            return 0;
    *out = best;
    return 1;
}

namespace {

// The most lanes any road below runs, and the samples of one chunk.
const int max_lanes = 32;
const size_t chunk = 1 << 16;

// Index of the first of p[0] .. p[n - 1] equal to v (one of them is).
size_t first_equal(const float *p, size_t n, float v)
{
    size_t i = 0;
#ifdef __SSE2__
    const __m128 want = _mm_set1_ps(v);
    for (; i + 16 <= n; i += 16) {
        const __m128 e0 = _mm_cmpeq_ps(_mm_loadu_ps(p + i), want);
        const __m128 e1 = _mm_cmpeq_ps(_mm_loadu_ps(p + i + 4), want);
        const __m128 e2 = _mm_cmpeq_ps(_mm_loadu_ps(p + i + 8), want);
        const __m128 e3 = _mm_cmpeq_ps(_mm_loadu_ps(p + i + 12), want);
        if (_mm_movemask_ps(_mm_or_ps(_mm_or_ps(e0, e1), _mm_or_ps(e2, e3))))
            break;
    }
#endif
    while (p[i] != v)
        i++;
    return i;
}

// One end of the range after the lanes went over p[0] .. p[n - 1], every
// lane starting from the same end value.  Only zeros of both signs can be
// equal with different bits, and only when the start was not a zero (a
// zero is never replaced by another), so the first zero of the samples is
// the one the scan keeps.
float lanes_end(const float *p, size_t n, const float *lane, int count, int lower)
{
    float best;
    if (lanes_agree(lane, count, lower, &best))
        return best;
    return p[first_equal(p, n, 0.0f)];
}

#if MOX_HAVE_AVX2
// 32 lanes from the ends lo and hi over p[0] .. p[n - 1], as far as whole
// steps go; returns the samples covered.
MOX_AVX2 size_t lanes_avx2(const float *p, size_t n, float lo, float hi, float *ls, float *hs)
{
    __m256 l0 = _mm256_set1_ps(lo), l1 = l0, l2 = l0, l3 = l0;
    __m256 h0 = _mm256_set1_ps(hi), h1 = h0, h2 = h0, h3 = h0;
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256 v0 = _mm256_loadu_ps(p + i), v1 = _mm256_loadu_ps(p + i + 8);
        const __m256 v2 = _mm256_loadu_ps(p + i + 16), v3 = _mm256_loadu_ps(p + i + 24);
        l0 = _mm256_min_ps(v0, l0);
        h0 = _mm256_max_ps(v0, h0);
        l1 = _mm256_min_ps(v1, l1);
        h1 = _mm256_max_ps(v1, h1);
        l2 = _mm256_min_ps(v2, l2);
        h2 = _mm256_max_ps(v2, h2);
        l3 = _mm256_min_ps(v3, l3);
        h3 = _mm256_max_ps(v3, h3);
    }
    _mm256_storeu_ps(ls, l0);
    _mm256_storeu_ps(ls + 8, l1);
    _mm256_storeu_ps(ls + 16, l2);
    _mm256_storeu_ps(ls + 24, l3);
    _mm256_storeu_ps(hs, h0);
    _mm256_storeu_ps(hs + 8, h1);
    _mm256_storeu_ps(hs + 16, h2);
    _mm256_storeu_ps(hs + 24, h3);
    return i;
}
#endif

#ifdef __SSE2__
// 16 lanes, as above.
size_t lanes_sse2(const float *p, size_t n, float lo, float hi, float *ls, float *hs)
{
    __m128 l0 = _mm_set1_ps(lo), l1 = l0, l2 = l0, l3 = l0;
    __m128 h0 = _mm_set1_ps(hi), h1 = h0, h2 = h0, h3 = h0;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128 v0 = _mm_loadu_ps(p + i), v1 = _mm_loadu_ps(p + i + 4);
        const __m128 v2 = _mm_loadu_ps(p + i + 8), v3 = _mm_loadu_ps(p + i + 12);
        l0 = _mm_min_ps(v0, l0);
        h0 = _mm_max_ps(v0, h0);
        l1 = _mm_min_ps(v1, l1);
        h1 = _mm_max_ps(v1, h1);
        l2 = _mm_min_ps(v2, l2);
        h2 = _mm_max_ps(v2, h2);
        l3 = _mm_min_ps(v3, l3);
        h3 = _mm_max_ps(v3, h3);
    }
    _mm_storeu_ps(ls, l0);
    _mm_storeu_ps(ls + 4, l1);
    _mm_storeu_ps(ls + 8, l2);
    _mm_storeu_ps(ls + 12, l3);
    _mm_storeu_ps(hs, h0);
    _mm_storeu_ps(hs + 4, h1);
    _mm_storeu_ps(hs + 8, h2);
    _mm_storeu_ps(hs + 12, h3);
    return i;
}
#endif

}  // namespace

void plane_range(const float *p, size_t n, float *lo, float *hi)
{
    float l = p[0], h = p[0];
    size_t i = 1;
#ifdef __SSE2__
    while (n - i >= 4 * max_lanes) {
        const float *c = p + i;
        const size_t m = n - i < chunk ? n - i : chunk;
        float ls[max_lanes], hs[max_lanes];
        size_t done;
        int lanes;
#if MOX_HAVE_AVX2
        if (cpu_has_avx2()) {
            done = lanes_avx2(c, m, l, h, ls, hs);
            lanes = 32;
        } else
#endif
        {
            done = lanes_sse2(c, m, l, h, ls, hs);
            lanes = 16;
        }
        l = lanes_end(c, done, ls, lanes, 1);
        h = lanes_end(c, done, hs, lanes, 0);
        i += done;
    }
#endif
    range_scan(p, i, n, &l, &h);
    *lo = l;
    *hi = h;
}

void hf_minmax_of(HF *hf)
{
    if (!hf->data)
        return;
    plane_range(hf->data, (size_t)hf->xsize * hf->ysize, &hf->min, &hf->max);
}

int hf_minmax()
{
    if (stack_empty())
        return 1;
    hf_minmax_of(HF_X);
    return 0;
}

// The double range of a plane is its float range widened: the rule
// compares the same values either way.
static int wide_range(const float *p, size_t n, double *lo, double *hi)
{
    float l, h;
    plane_range(p, n, &l, &h);
    *lo = l;
    *hi = h;
    return 0;
}

int hf_real_range(const HF *hf, double *lo, double *hi)
{
    if (!hf->data)
        return 1;
    return wide_range(hf->data, (size_t)hf->xsize * hf->ysize, lo, hi);
}

int hf_imag_range(const HF *hf, double *lo, double *hi)
{
    if (!hf->data)
        return 1;
    if (!hf->complex) {
        *lo = *hi = 0.0;
        return 0;
    }
    size_t n = (size_t)hf->xsize * hf->ysize;
    return wide_range(hf->data + n, n, lo, hi);
}
