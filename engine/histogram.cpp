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
// double precision places the samples whose results it provably shares
// with the extended computation, and the rest go the extended way.
enum { PLACE_BLOCK = 1024 };

// For each sample v of the block: pos = (v - lo) x scale in double
// precision.  Where lo <= v <= hi and pos <= top, bin[k] = trunc(pos x bins)
// and (when t is given) t[k] = pos rounded to single precision.  The
// extended computation of the same formula differs from pos by a few units
// in pos's last place, so both give the same bin where pos x bins is at
// least a relative 2^-48 from an integer, and the same single-precision
// value where pos is at least 16 units from a midpoint between two floats
// (and is a normal float).  A sample equal to lo is exact: pos 0, bin 0.
// Every other sample gets bin[k] = -1, for the caller's extended path.
#if MOX_HAVE_AVX2
// The same pass four samples at a time in 256-bit registers, over whole
// groups of four; returns the number of samples it placed.
MOX_AVX2 int quick_place_avx2(const float *p, int n, double lo, double hi, double top,
                              double scale, int bins, float *t, int32_t *bin)
{
    const __m256d vlo = _mm256_set1_pd(lo), vhi = _mm256_set1_pd(hi), vtop = _mm256_set1_pd(top);
    const __m256d vscale = _mm256_set1_pd(scale), vbins = _mm256_set1_pd((double)bins);
    const __m256d margin = _mm256_set1_pd(0x1p-48), one = _mm256_set1_pd(1.0);
    const __m256d tiny = _mm256_set1_pd(0x1p-100);
    const __m256i low_bits = _mm256_set1_epi64x(0x1FFFFFFF);
    const __m256i near_mid = _mm256_set1_epi64x(0x10000000 - 16);
    const __m256i width = _mm256_set1_epi64x(32), zero = _mm256_setzero_si256();
    const __m256i odd_dwords = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m128i none = _mm_set1_epi32(-1);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m256d v = _mm256_cvtps_pd(_mm_loadu_ps(p + k));
        const __m256d pos = _mm256_mul_pd(_mm256_sub_pd(v, vlo), vscale);
        const __m256d in =
            _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(v, vlo, _CMP_GE_OQ), _mm256_cmp_pd(v, vhi, _CMP_LE_OQ)),
                          _mm256_cmp_pd(pos, vtop, _CMP_LE_OQ));
        const __m256d kd = _mm256_and_pd(_mm256_mul_pd(pos, vbins), in);
        const __m128i ik = _mm256_cvttpd_epi32(kd);
        const __m256d frac = _mm256_sub_pd(kd, _mm256_cvtepi32_pd(ik));
        const __m256d room = _mm256_mul_pd(kd, margin);
        __m256d ok = _mm256_and_pd(_mm256_cmp_pd(frac, room, _CMP_GT_OQ),
                                   _mm256_cmp_pd(_mm256_sub_pd(one, frac), room, _CMP_GT_OQ));
        if (t) {
            const __m256i low =
                _mm256_sub_epi64(_mm256_and_si256(_mm256_castpd_si256(pos), low_bits), near_mid);
            const __m256i far = _mm256_or_si256(_mm256_cmpgt_epi64(low, width), _mm256_cmpgt_epi64(zero, low));
            ok = _mm256_and_pd(_mm256_and_pd(ok, _mm256_castsi256_pd(far)), _mm256_cmp_pd(pos, tiny, _CMP_GE_OQ));
            _mm_storeu_ps(t + k, _mm256_cvtpd_ps(pos));
        }
        ok = _mm256_or_pd(_mm256_and_pd(ok, in), _mm256_cmp_pd(v, vlo, _CMP_EQ_OQ));
        const __m128i okm = _mm256_castsi256_si128(
            _mm256_permutevar8x32_epi32(_mm256_castpd_si256(ok), odd_dwords));
        const __m128i b = _mm_or_si128(_mm_and_si128(okm, ik), _mm_andnot_si128(okm, none));
        _mm_storeu_si128((__m128i *)(bin + k), b);
    }
    return k;
}
#endif

void quick_place(const float *p, int n, double lo, double hi, double top, double scale,
                 int bins, float *t, int32_t *bin)
{
    int k = 0;
#if MOX_HAVE_AVX2
    if (cpu_has_avx2())
        k = quick_place_avx2(p, n, lo, hi, top, scale, bins, t, bin);
#endif
#ifdef __SSE2__
    const __m128d vlo = _mm_set1_pd(lo), vhi = _mm_set1_pd(hi), vtop = _mm_set1_pd(top);
    const __m128d vscale = _mm_set1_pd(scale), vbins = _mm_set1_pd((double)bins);
    const __m128d margin = _mm_set1_pd(0x1p-48), one = _mm_set1_pd(1.0);
    const __m128d tiny = _mm_set1_pd(0x1p-100);
    // The 29 bits of a double below a float's last place, and their value
    // on a midpoint.
    const __m128i low_bits = _mm_set_epi32(0, 0x1FFFFFFF, 0, 0x1FFFFFFF);
    const __m128i near_mid = _mm_set1_epi32(0x10000000 - 16);
    const __m128i sign = _mm_set1_epi32((int)0x80000000u);
    const __m128i width = _mm_set1_epi32((int)(32u ^ 0x80000000u));
    const __m128i none = _mm_set1_epi32(-1);
    for (; k + 2 <= n; k += 2) {
        const __m128d v =
            _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i *)(p + k))));
        const __m128d pos = _mm_mul_pd(_mm_sub_pd(v, vlo), vscale);
        const __m128d in = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(v, vlo), _mm_cmple_pd(v, vhi)),
                                      _mm_cmple_pd(pos, vtop));
        const __m128d kd = _mm_and_pd(_mm_mul_pd(pos, vbins), in);
        const __m128i ik = _mm_cvttpd_epi32(kd);
        const __m128d frac = _mm_sub_pd(kd, _mm_cvtepi32_pd(ik));
        const __m128d room = _mm_mul_pd(kd, margin);
        __m128d ok = _mm_and_pd(_mm_cmpgt_pd(frac, room), _mm_cmpgt_pd(_mm_sub_pd(one, frac), room));
        if (t) {
            const __m128i low = _mm_sub_epi32(_mm_and_si128(_mm_castpd_si128(pos), low_bits), near_mid);
            // Unsigned low > 32: at least 16 units from the midpoint.
            __m128i far = _mm_cmpgt_epi32(_mm_xor_si128(low, sign), width);
            far = _mm_shuffle_epi32(far, _MM_SHUFFLE(2, 2, 0, 0));
            ok = _mm_and_pd(_mm_and_pd(ok, _mm_castsi128_pd(far)), _mm_cmpge_pd(pos, tiny));
            _mm_storel_pi((__m64 *)(t + k), _mm_cvtpd_ps(pos));
        }
        ok = _mm_or_pd(_mm_and_pd(ok, in), _mm_cmpeq_pd(v, vlo));
        const __m128i okm = _mm_shuffle_epi32(_mm_castpd_si128(ok), _MM_SHUFFLE(3, 1, 2, 0));
        const __m128i b = _mm_or_si128(_mm_and_si128(okm, ik), _mm_andnot_si128(okm, none));
        _mm_storel_epi64((__m128i *)(bin + k), b);
    }
#else
    (void)lo, (void)hi, (void)top, (void)scale, (void)bins, (void)t;
#endif
    for (; k < n; k++)
        bin[k] = -1;
}

// The counting pass of hh_hist for a block in single precision, four
// samples at a time: pos = (v - lo) x scale x bins, each step rounded to
// single precision, differs from the extended computation by at most four
// units of its last place (2^-22 relative), so the two truncate alike where
// pos is at least a relative 2^-20 from an integer.  The sample is inside
// the range (0 <= e <= 1 in the extended computation) where v >= lo and pos
// is at most (1 - 2^-18) x bins; a sample equal to lo is bin 0.  Others get
// bin[k] = -1, for the extended path.
#if MOX_HAVE_AVX2
// The same eight samples at a time; returns the number of samples placed.
MOX_AVX2 int quick_bins_single_avx2(const float *p, int n, float lo, float scale, int bins,
                                    int32_t *bin)
{
    const __m256 vlo = _mm256_set1_ps(lo), vscale = _mm256_set1_ps(scale);
    const __m256 vbins = _mm256_set1_ps((float)bins), zero = _mm256_setzero_ps();
    const __m256 top = _mm256_set1_ps((float)bins * (1.0f - 0x1p-18f));
    const __m256 margin = _mm256_set1_ps(0x1p-20f), one = _mm256_set1_ps(1.0f);
    const __m256i none = _mm256_set1_epi32(-1);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256 v = _mm256_loadu_ps(p + k);
        const __m256 pos = _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(v, vlo), vscale), vbins);
        const __m256i ik = _mm256_cvttps_epi32(pos);
        const __m256 frac = _mm256_sub_ps(pos, _mm256_cvtepi32_ps(ik));
        const __m256 room = _mm256_mul_ps(pos, margin);
        __m256 ok = _mm256_and_ps(_mm256_cmp_ps(pos, zero, _CMP_GE_OQ), _mm256_cmp_ps(pos, top, _CMP_LE_OQ));
        ok = _mm256_and_ps(ok, _mm256_and_ps(_mm256_cmp_ps(frac, room, _CMP_GT_OQ),
                                             _mm256_cmp_ps(_mm256_sub_ps(one, frac), room, _CMP_GT_OQ)));
        const __m256i at_lo = _mm256_castps_si256(_mm256_cmp_ps(v, vlo, _CMP_EQ_OQ));
        const __m256i okm = _mm256_castps_si256(ok);
        __m256i b = _mm256_or_si256(_mm256_and_si256(okm, ik), _mm256_andnot_si256(okm, none));
        b = _mm256_andnot_si256(at_lo, b);
        _mm256_storeu_si256((__m256i *)(bin + k), b);
    }
    return k;
}
#endif

void quick_bins_single(const float *p, int n, float lo, float scale, int bins, int32_t *bin)
{
    int k = 0;
#if MOX_HAVE_AVX2
    if (cpu_has_avx2())
        k = quick_bins_single_avx2(p, n, lo, scale, bins, bin);
#endif
#ifdef __SSE2__
    const __m128 vlo = _mm_set1_ps(lo), vscale = _mm_set1_ps(scale);
    const __m128 vbins = _mm_set1_ps((float)bins), zero = _mm_setzero_ps();
    const __m128 top = _mm_set1_ps((float)bins * (1.0f - 0x1p-18f));
    const __m128 margin = _mm_set1_ps(0x1p-20f), one = _mm_set1_ps(1.0f);
    const __m128i none = _mm_set1_epi32(-1);
    for (; k + 4 <= n; k += 4) {
        const __m128 v = _mm_loadu_ps(p + k);
        const __m128 pos = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(v, vlo), vscale), vbins);
        const __m128i ik = _mm_cvttps_epi32(pos);
        const __m128 frac = _mm_sub_ps(pos, _mm_cvtepi32_ps(ik));
        const __m128 room = _mm_mul_ps(pos, margin);
        __m128 ok = _mm_and_ps(_mm_cmpge_ps(pos, zero), _mm_cmple_ps(pos, top));
        ok = _mm_and_ps(ok, _mm_and_ps(_mm_cmpgt_ps(frac, room),
                                       _mm_cmpgt_ps(_mm_sub_ps(one, frac), room)));
        const __m128i at_lo = _mm_castps_si128(_mm_cmpeq_ps(v, vlo));
        const __m128i okm = _mm_castps_si128(ok);
        __m128i b = _mm_or_si128(_mm_and_si128(okm, ik), _mm_andnot_si128(okm, none));
        b = _mm_andnot_si128(at_lo, b);
        _mm_storeu_si128((__m128i *)(bin + k), b);
    }
#else
    (void)lo, (void)scale, (void)bins;
#endif
    for (; k < n; k++)
        bin[k] = -1;
}

// The quick pass holds for finite, positive factors and bin counts whose
// products stay far inside the 32-bit integers.
int quick_place_ok(double lo, double scale, int bins)
{
    return std::isfinite(lo) && std::isfinite(scale) && scale >= 0x1p-1000 && bins >= 1 &&
           bins <= (1 << 30);
}

// The remap of equalize: each sample's place t in the range, between two
// entries of the map, becomes the blend of the two.  Every t is within
// 0 .. 1 here (the counting pass refused anything else), so the bin is the
// plain truncation of B x t.
#if MOX_HAVE_AVX2
// The remap four samples at a time; each bin's two map entries lie side by
// side in double precision in pairs, one load for both.  Returns the number
// of samples done.
MOX_AVX2 size_t remap_avx2(float *t, size_t n, int B, const double *pairs, double mn,
                           double range)
{
    const __m256d vB = _mm256_set1_pd((double)B), one = _mm256_set1_pd(1.0);
    const __m256d vmn = _mm256_set1_pd(mn), vrange = _mm256_set1_pd(range);
    const __m128i last = _mm_set1_epi32(B - 1);
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d h = _mm256_mul_pd(vB, _mm256_cvtps_pd(_mm_loadu_ps(t + i)));
        const __m128i k = _mm_min_epi32(_mm256_cvttpd_epi32(h), last);
        const __m256d f = _mm256_sub_pd(h, _mm256_cvtepi32_pd(k));
        alignas(16) int32_t at[4];
        _mm_store_si128((__m128i *)at, k);
        const __m128d p0 = _mm_loadu_pd(pairs + 2 * at[0]), p1 = _mm_loadu_pd(pairs + 2 * at[1]);
        const __m128d p2 = _mm_loadu_pd(pairs + 2 * at[2]), p3 = _mm_loadu_pd(pairs + 2 * at[3]);
        const __m256d m0 = _mm256_set_m128d(_mm_unpacklo_pd(p2, p3), _mm_unpacklo_pd(p0, p1));
        const __m256d m1 = _mm256_set_m128d(_mm_unpackhi_pd(p2, p3), _mm_unpackhi_pd(p0, p1));
        const __m256d blend =
            _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(one, f), m0), _mm256_mul_pd(f, m1));
        _mm_storeu_ps(t + i, _mm256_cvtpd_ps(_mm256_add_pd(vmn, _mm256_mul_pd(vrange, blend))));
    }
    return i;
}
#endif

void remap(float *t, size_t n, int B, const float *map, double mn, double range)
{
    size_t i = 0;
#if MOX_HAVE_AVX2
    double *pairs = cpu_has_avx2() && n >= 4096 ? (double *)malloc((size_t)B * 2 * sizeof(double)) : nullptr;
    if (pairs) {
        for (int k = 0; k < B; k++) {
            pairs[2 * k] = map[k];
            pairs[2 * k + 1] = map[k + 1];
        }
        i = remap_avx2(t, n, B, pairs, mn, range);
        free(pairs);
    }
#endif
#ifdef __SSE2__
    const __m128d vB = _mm_set1_pd((double)B), one = _mm_set1_pd(1.0);
    const __m128d vmn = _mm_set1_pd(mn), vrange = _mm_set1_pd(range);
    const __m128i last = _mm_set1_epi32(B - 1);
    for (; i + 2 <= n; i += 2) {
        const __m128d h =
            _mm_mul_pd(vB, _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i *)(t + i)))));
        __m128i k = _mm_cvttpd_epi32(h);
        const __m128i over = _mm_cmpgt_epi32(k, last);
        k = _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, k));
        const __m128d f = _mm_sub_pd(h, _mm_cvtepi32_pd(k));
        const int k0 = _mm_cvtsi128_si32(k), k1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(k, 1));
        const __m128d m0 = _mm_set_pd(map[k1], map[k0]);
        const __m128d m1 = _mm_set_pd(map[k1 + 1], map[k0 + 1]);
        const __m128d blend = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(one, f), m0), _mm_mul_pd(f, m1));
        const __m128d v = _mm_add_pd(vmn, _mm_mul_pd(vrange, blend));
        _mm_storel_pi((__m64 *)(t + i), _mm_cvtpd_ps(v));
    }
#endif
    for (; i < n; i++) {
        const double h = (double)B * t[i];
        int k = to_int_trunc(h);
        if (k > B - 1)
            k = B - 1;
        const double f = h - k;
        t[i] = (float)(mn + range * ((1.0 - f) * map[k] + f * map[k + 1]));
    }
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
    int32_t bin[PLACE_BLOCK];
    for (size_t i0 = 0; i0 < n; i0 += PLACE_BLOCK) {
        const int m = n - i0 < PLACE_BLOCK ? (int)(n - i0) : PLACE_BLOCK;
        if (quick)
            quick_bins_single(p + i0, m, mn, f, bins, bin);
        else
            for (int j = 0; j < m; j++)
                bin[j] = -1;
        for (int j = 0; j < m; j++) {
            if (bin[j] >= 0) {
                count[bin[j]]++;
                continue;
            }
            const long double e = ((long double)p[i0 + j] - mn) * f;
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
    HF res;
    if (hf_new_unset(&res, x->xsize, x->ysize, 1, x->name) != 0)
        return 1;
    const int B = histbins;
    int *count = B >= 1 ? (int *)calloc((size_t)B + 1, sizeof(int)) : nullptr;
    float *map = B >= 1 ? (float *)malloc(((size_t)B + 1) * sizeof(float)) : nullptr;
    if (!count || !map) {
        msg_printf("Could not allocate memory for histogram.\n");
        free(count);
        free(map);
        hf_free(&res);
        return 1;
    }
    const size_t n = (size_t)x->xsize * x->ysize;
    const float *p = x->data;
    float *t = res.data;  // each sample's place in the range, until the remap
    const double inv = 1.0 / range;
    const int quick = quick_place_ok(mn, inv, B) && std::isfinite(range);
    int32_t bin[PLACE_BLOCK];
    for (size_t i0 = 0; i0 < n; i0 += PLACE_BLOCK) {
        const int m = n - i0 < PLACE_BLOCK ? (int)(n - i0) : PLACE_BLOCK;
        if (quick)
            quick_place(p + i0, m, mn, mx, 2.0, inv, B, t + i0, bin);
        else
            for (int j = 0; j < m; j++)
                bin[j] = -1;
        for (int j = 0; j < m; j++) {
            if (bin[j] >= 0 && bin[j] <= B) {
                count[bin[j]]++;
                continue;
            }
            const size_t i = i0 + j;
            const double v = p[i];
            const long double ti = ((long double)v - mn) / range;
            const long double k = ti * B;
            // Also refuses NaN samples and an infinite range (t not a number).
            if (!(v >= mn && v <= mx) || !(k >= 0.0L && k <= (long double)B)) {
                msg_printf("equalize internal error! HF min/max inaccurate.\n");
                free(count);
                free(map);
                hf_free(&res);
                return 1;
            }
            count[to_ll_trunc((double)k)]++;
            t[i] = (float)ti;
        }
    }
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
    remap(t, n, B, map, mn, range);
    free(count);
    free(map);
    hf_replace_x(&res);
    hf_minmax();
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
