// Operators that give X a new size: join two fields, double by midpoint
// displacement, halve by 2 x 2 means, rescale bilinearly, clip a rectangle.
//
// Each builds the new samples in a fresh record and swaps it into X's slot
// (Y's for a join) only when nothing can fail any more.  `h_double` is also
// the growth step of "plasma": its pass order, noise formula, per-call
// reseeding and edge rule decide what "plasma" draws.
#include "engine/operand.h"
#include "engine/resize.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/neighbours.h"
#include "engine/random.h"
#include "engine/tile.h"
#include "engine/vector_loops.h"

int join(int horizontal)
{
    if (stacksize <= 1) {
        msg_printf("join error: need stacksize > 1\n");
        return 1;
    }
    if (stack_empty())
        return 1;
    HF *x = HF_X, *y = HF_Y;
    if (x->complex || y->complex) {
        msg_printf("join error: matrix complex.\n");
        return 1;
    }
    if (!y->data) {
        msg_printf("join error: two heightfields are required\n");
        return 1;
    }
    long long w, h;
    if (horizontal) {
        w = (long long)x->xsize + y->xsize;
        h = x->ysize > y->ysize ? x->ysize : y->ysize;
    } else {
        w = x->xsize > y->xsize ? x->xsize : y->xsize;
        h = (long long)x->ysize + y->ysize;
    }
    if (!hf_size_ok(w, h, 1)) {
        msg_printf("Error: out of memory.\n");
        return 1;
    }
    HF out;
    if (hf_new(&out, (int)w, (int)h, horizontal ? "joinx" : "joiny"))
        return 1;
    const int ox = horizontal ? x->xsize : 0, oy = horizontal ? 0 : x->ysize;
    for (int r = 0; r < x->ysize; r++)
        memcpy(out.data + (size_t)r * w, x->data + (size_t)r * x->xsize,
               (size_t)x->xsize * sizeof(float));
    for (int r = 0; r < y->ysize; r++)
        memcpy(out.data + (size_t)(r + oy) * w + ox, y->data + (size_t)r * y->xsize,
               (size_t)y->xsize * sizeof(float));
    stack_pop();
    hf_replace_x(&out);
    hf_minmax();
    return 0;
}

namespace {

// One sweep over a quarter of the grid, chosen by the parity of row and column.
struct Double_pass {
    int row0, col0;   // first row and column visited; both step by 2
    int diagonal;     // diagonal neighbours, else right, left, below, above
    double factor;    // noise factor
    const char *done; // printed after the pass
};

// The order matters, as each pass reads what earlier ones wrote. Odd/odd centres come from four
// old samples, then the points with one odd coordinate from two old samples and two centres. Last,
// the old samples at even/even are themselves redrawn from their diagonal neighbours, with half
// the noise.
const Double_pass double_passes[4] = {
    {1, 1, 1, 1.0, "cent1..."},
    {1, 0, 0, 1.0, "edge1..."},
    {0, 1, 0, 1.0, "edge2..."},
    {0, 0, 1, 0.5, "\n"},
};

// One point of a pass: the mean of its four neighbours, displaced by the
// noise scaled with their spread.
inline __attribute__((always_inline)) float displaced(double n0, double n1, double n2, double n3, double factor, double s,
                       double a, double u)
{
    double m = (n0 + n1 + n2 + n3) * 0.25;
    // Selections rather than branches: the order of the neighbours is random.
    double lo = n0, hi = n0;
    lo = n1 < lo ? n1 : lo;
    hi = n1 > hi ? n1 : hi;
    lo = n2 < lo ? n2 : lo;
    hi = n2 > hi ? n2 : hi;
    lo = n3 < lo ? n3 : lo;
    hi = n3 > hi ? n3 : hi;
    return (float)(m + factor * (s + a * (hi - lo)) * (u - 0.5));
}

// One displacement pass in place; later points see earlier results.  A row
// takes its draws at once, in the order its points use them.
template <int diagonal>
void double_pass(HF *hf, const Double_pass &p, int wrap, double s, double a, double *draws)
{
    const int W = hf->xsize, H = hf->ysize;
    float *d = hf->data;
    const int count = p.col0 < W ? (W - p.col0 + 1) / 2 : 0;
    for (int r = p.row0; r < H && count > 0; r += 2) {
        const int ru = nb_index(r - 1, H, wrap), rd = nb_index(r + 1, H, wrap);
        float *up = d + (size_t)ru * W, *mid = d + (size_t)r * W, *down = d + (size_t)rd * W;
        rand4_mean_fill(draws, count);
        auto point = [&](int c, int cl, int cr, double u) __attribute__((always_inline)) {
            if (diagonal)
                mid[c] = displaced(down[cr], down[cl], up[cr], up[cl], p.factor, s, a, u);
            else
                mid[c] = displaced(mid[cr], mid[cl], down[c], up[c], p.factor, s, a, u);
        };
        int c = p.col0, k = 0;
        if (c == 0) {
            point(0, nb_index(-1, W, wrap), nb_index(1, W, wrap), draws[k++]);
            c += 2;
        }
        for (; c < W - 1; c += 2)
            point(c, c - 1, c + 1, draws[k++]);
        if (c < W)
            point(c, nb_index(c - 1, W, wrap), nb_index(c + 1, W, wrap), draws[k++]);
    }
}

}  // namespace

int h_double(double a, double b)
{
    if (stack_empty())
        return 1;
    int tiles = tile_check(0) == 1;
    HF *x = HF_X;
    if (x->complex) {
        msg_printf("double error: matrix is complex.\n");
        return 1;
    }
    const int w = x->xsize, h = x->ysize;
    long long W = tiles ? 2LL * w : 2LL * w - 1, H = tiles ? 2LL * h : 2LL * h - 1;
    if (!hf_size_ok(W, H, 1)) {
        msg_printf("Error: out of memory.\n");
        return 1;
    }
    const double s = b / std::sqrt((double)W * (double)H);
    // One row's draws at a time.
    double *draws = (double *)malloc(((size_t)W / 2 + 1) * sizeof(double));
    if (!draws) {
        msg_printf("Error: out of memory.\n");
        return 1;
    }
    HF out;
    if (hf_new(&out, (int)W, (int)H, x->name)) {
        free(draws);
        return 1;
    }
    msg_printf("doubling to %dx%d ", (int)W, (int)H);
    float *d = out.data;
    for (int r = 0; r < h; r++) {
        const float *src = x->data + (size_t)r * w;
        float *dst = d + (size_t)(2 * r) * W;
        for (int c = 0; c < w; c++)
            dst[2 * c] = src[c];
    }
    if (!tiles) {
        // Stand-ins for the clamped reads of the first passes; each is
        // recomputed later.
        for (long long r = 1; r < H; r += 2) {
            d[r * W] = d[(r - 1) * W];
            d[r * W + W - 1] = d[(r - 1) * W + W - 1];
        }
        for (long long c = 1; c < W; c += 2) {
            d[c] = d[c - 1];
            d[(H - 1) * W + c] = d[(H - 1) * W + c - 1];
        }
    }
    seed_generators();
    for (const Double_pass &p : double_passes) {
        if (p.diagonal)
            double_pass<1>(&out, p, tiles, s, a, draws);
        else
            double_pass<0>(&out, p, tiles, s, a, draws);
        msg_printf("%s", p.done);
    }
    free(draws);
    hf_replace_x(&out);
    hf_minmax();
    return 0;
}

int half()
{
    HF *x = real_operand("half error: matrix is complex.\n");
    if (!x)
        return 1;
    const int w = x->xsize / 2, h = x->ysize / 2;
    if (w < 1 || h < 1) {
        msg_printf("half error: matrix is smaller than 2 x 2.\n");
        return 1;
    }
    HF out;
    if (hf_new_unset(&out, w, h, 1, x->name))
        return 1;
    msg_printf("Diminishing to %dx%d\n", w, h);
    const int sw = x->xsize;
    for (int r = 0; r < h; r++) {
        const float *a = x->data + (size_t)(2 * r) * sw;
        const float *b = a + sw;
        float *dst = out.data + (size_t)r * w;
        for (int c = 0; c < w; c++) {
            long double sum = (long double)a[2 * c] + a[2 * c + 1];
            sum += b[2 * c];
            sum += b[2 * c + 1];
            dst[c] = (float)(sum * 0.25L);
        }
    }
    hf_replace_x(&out);
    hf_minmax();
    return 0;
}

namespace {

// The blend of two source rows into the working row.
MOX_VECTOR_LOOPS void blend_rows(const float *a, const float *b, int w, double t, float *work)
{
    const double ti = 1.0 - t;
    for (int j = 0; j < w; j++)
        work[j] = (float)(ti * a[j] + t * b[j]);
}

#if MOX_HAVE_AVX2
// The blend four columns at a time over whole groups of four; returns how
// many columns it did.  The resampling likewise: four new columns read
// four consecutive entries of the working row and the ones after them when
// their columns follow each other (as they do when the width stays), else
// the entries one by one.
MOX_AVX2 int blend_rows_avx2(const float *a, const float *b, int w, double t, float *work)
{
    const __m256d vt = _mm256_set1_pd(t), vti = _mm256_set1_pd(1.0 - t);
    int j = 0;
    for (; j + 4 <= w; j += 4) {
        const __m256d va = _mm256_cvtps_pd(_mm_loadu_ps(a + j));
        const __m256d vb = _mm256_cvtps_pd(_mm_loadu_ps(b + j));
        _mm_storeu_ps(work + j, _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(vti, va), _mm256_mul_pd(vt, vb))));
    }
    return j;
}


MOX_AVX2 int resample_avx2(const float *work, const int *col_k, const double *col_s, float *dst,
                           int nx)
{
    const __m256d one = _mm256_set1_pd(1.0);
    int j = 0;
    for (; j + 4 <= nx; j += 4) {
        const int *k = col_k + j;
        __m128 at, next_at;
        if (k[3] - k[0] == 3) {
            at = _mm_loadu_ps(work + k[0]);
            next_at = _mm_loadu_ps(work + k[0] + 1);
        } else {
            at = _mm_setr_ps(work[k[0]], work[k[1]], work[k[2]], work[k[3]]);
            next_at = _mm_setr_ps(work[k[0] + 1], work[k[1] + 1], work[k[2] + 1], work[k[3] + 1]);
        }
        const __m256d s = _mm256_loadu_pd(col_s + j);
        const __m256d v = _mm256_add_pd(_mm256_mul_pd(s, _mm256_cvtps_pd(next_at)),
                                        _mm256_mul_pd(_mm256_sub_pd(one, s), _mm256_cvtps_pd(at)));
        _mm_storeu_ps(dst + j, _mm256_cvtpd_ps(v));
    }
    return j;
}
#endif

// One output row of one plane: blend two source rows into the working row
// (with its periodic extra element), then resample the working row.
void rescale_row(const float *src, int w, int g, int next, double t, float *work,
                 const int *col_k, const double *col_s, float *dst, int nx)
{
    const float *a = src + (size_t)g * w, *b = src + (size_t)next * w;
    int j = 0;
#if MOX_HAVE_AVX2
    if (cpu_has_avx2())
        j = blend_rows_avx2(a, b, w, t, work);
#endif
    blend_rows(a + j, b + j, w - j, t, work + j);
    work[w] = work[0];
    j = 0;
#if MOX_HAVE_AVX2
    if (cpu_has_avx2())
        j = resample_avx2(work, col_k, col_s, dst, nx);
#endif
#ifdef __SSE2__
    const __m128d one = _mm_set1_pd(1.0);
    for (; j + 2 <= nx; j += 2) {
        const int k0 = col_k[j], k1 = col_k[j + 1];
        const __m128d s = _mm_loadu_pd(col_s + j);
        const __m128d at = _mm_set_pd(work[k1], work[k0]);
        const __m128d next_at = _mm_set_pd(work[k1 + 1], work[k0 + 1]);
        const __m128d v = _mm_add_pd(_mm_mul_pd(s, next_at), _mm_mul_pd(_mm_sub_pd(one, s), at));
        _mm_storel_pi((__m64 *)(dst + j), _mm_cvtpd_ps(v));
    }
#endif
    for (; j < nx; j++) {
        const int k = col_k[j];
        const double s = col_s[j];
        dst[j] = (float)(s * work[k + 1] + (1.0 - s) * work[k]);
    }
}

}  // namespace

int rescale(int xsize, int ysize)
{
    if (stack_empty())
        return 1;
    HF *x = HF_X;
    if (xsize < 1 || ysize < 1) {
        msg_printf("rescale error: size must be at least 1 x 1.\n");
        return 1;
    }
    const int w = x->xsize, h = x->ysize;
    if (!hf_size_ok(xsize, ysize, x->complex ? 2 : 1)) {
        msg_printf("Error: out of memory.\n");
        return 1;
    }
    float *work = (float *)malloc(((size_t)w + 1) * sizeof(float));
    int *col_k = (int *)malloc((size_t)xsize * sizeof(int));
    double *col_s = (double *)malloc((size_t)xsize * sizeof(double));
    HF out;
    memset(&out, 0, sizeof out);
    int failed = !work || !col_k || !col_s;
    if (failed)
        msg_printf("Error: out of memory.\n");
    else
        failed = hf_new_unset(&out, xsize, ysize, x->complex ? 2 : 1, x->name);
    if (failed) {
        free(work);
        free(col_k);
        free(col_s);
        return 1;
    }
    const long double dy = (long double)h / ysize, dx = (long double)w / xsize;
    for (int j = 0; j < xsize; j++) {
        long double fx = dx * j;
        long long k = (long long)fx;
        if (k > w - 1)
            k = w - 1;
        col_k[j] = (int)k;
        col_s[j] = (double)(fx - k);
    }
    const size_t src_plane = (size_t)w * h, dst_plane = (size_t)xsize * ysize;
    for (int i = 0; i < ysize; i++) {
        long double fy = dy * i;
        long long g = (long long)fy;
        if (g > h - 1)
            g = h - 1;
        const double t = (double)(fy - g);
        const int next = g < h - 1 ? (int)g + 1 : 0;
        for (int plane = 0; plane < (x->complex ? 2 : 1); plane++)
            rescale_row(x->data + plane * src_plane, w, (int)g, next, t, work, col_k, col_s,
                        out.data + plane * dst_plane + (size_t)i * xsize, xsize);
    }
    free(work);
    free(col_k);
    free(col_s);
    hf_replace_x(&out);
    hf_minmax();
    return 0;
}

int clip(int x0, int y0, int w, int h)
{
    HF *x = real_operand("clip error: matrix is complex\n");
    if (!x)
        return 1;
    if (x0 < 0 || y0 < 0 || (long long)x0 + w > x->xsize || (long long)y0 + h > x->ysize) {
        msg_printf("clip: point falls outside of array.\n");
        return 1;
    }
    if (w <= 0 || h <= 0) {
        msg_printf("clip: specified rectangle has zero or negative area.\n");
        return 1;
    }
    HF out;
    if (hf_new(&out, w, h, "clip"))
        return 1;
    for (int r = 0; r < h; r++)
        memcpy(out.data + (size_t)r * w, x->data + (size_t)(y0 + r) * x->xsize + x0,
               (size_t)w * sizeof(float));
    hf_replace_x(&out);
    hf_minmax();
    return 0;
}
