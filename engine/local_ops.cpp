// Local and geometric operators on X: mirrors, cyclic shifts, quarter-turn
// rotations, 3 x 3 maximum/minimum and slope or curvature limiting.
//
// Every operator but `slope` builds its result in a new record and only
// then swaps it into X's slot.  The cyclic shifts share one row copier
// that reads each destination row as two contiguous runs of the source, so
// no per-sample modulo is paid.  `slope` ping-pongs between X and one
// scratch field; its neighbour reads go through the wrap/clamp rule.
#include "engine/local_ops.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#include <xmmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/hf.h"
#include "engine/keywords.h"
#include "engine/msg.h"
#include "engine/neighbours.h"
#include "engine/numconv.h"
#include "engine/operand.h"
#include "engine/tile.h"
#include "engine/vector_loops.h"

namespace {

// Non-negative remainder of any 64-bit offset.
long long mod_ll(long long v, long long n)
{
    long long r = v % n;
    return r < 0 ? r + n : r;
}

// dst(c, r) = src((c + sx) mod w, (r + sy) mod h), offsets already reduced.
void cyclic_read(const HF *src, float *dst, int sx, int sy)
{
    const int w = src->xsize, h = src->ysize;
    for (int r = 0; r < h; r++) {
        int sr = r + sy;
        if (sr >= h)
            sr -= h;
        const float *row = src->data + (size_t)sr * w;
        float *out = dst + (size_t)r * w;
        memcpy(out, row + sx, (size_t)(w - sx) * sizeof(float));
        memcpy(out + (w - sx), row, (size_t)sx * sizeof(float));
    }
}

// A new record of X's size and name holding the cyclic read of X.
int shifted_copy(long long sx, long long sy, int keep_range, int rescan)
{
    HF *x = HF_X;
    HF out;
    if (hf_new_unset(&out, x->xsize, x->ysize, 1, x->name))
        return 1;
    cyclic_read(x, out.data, (int)mod_ll(sx, x->xsize), (int)mod_ll(sy, x->ysize));
    if (keep_range) {
        out.min = x->min;
        out.max = x->max;
    }
    hf_replace_x(&out);
    if (rescan)
        hf_minmax();
    return 0;
}

// A fraction's cell as a 64-bit offset reduced modulo n; a fraction that is
// not finite has no cell.
long long cell_of(double frac, int n)
{
    double v = std::trunc(frac * n);
    return mod_ll(to_ll_trunc(std::fmod(v, (double)n)), n);
}

}  // namespace

int reflect(char axis)
{
    if (stack_empty())
        return 1;
    if (axis != 'x' && axis != 'y')
        return 1;
    HF *x = HF_X;
    if (x->complex) {
        msg_printf("reflect error: matrix is complex.\n");
        return 1;
    }
    HF out;
    if (hf_new_unset(&out, x->xsize, x->ysize, 1, "reflect"))
        return 1;
    const int w = x->xsize, h = x->ysize;
    for (int r = 0; r < h; r++) {
        const float *src = x->data + (size_t)r * w;
        if (axis == 'x') {
            float *dst = out.data + (size_t)r * w;
            for (int c = 0; c < w; c++)
                dst[w - 1 - c] = src[c];
        } else {
            memcpy(out.data + (size_t)(h - 1 - r) * w, src, (size_t)w * sizeof(float));
        }
    }
    hf_replace_x(&out);
    hf_minmax();
    return 0;
}

int blocken(int flag)
{
    HF *x = real_operand("blocken error: matrix is complex.\n");
    if (!x)
        return 1;
    HF out;
    if (hf_new(&out, x->xsize, x->ysize, "blocken"))
        return 1;
    const int w = x->xsize, h = x->ysize;
    const float *s = x->data;
    // The block always wraps, whether or not X tiles.
    for (int r = 0; r < h; r++) {
        const float *rows[3] = {s + (size_t)nb_index(r - 1, h, 1) * w, s + (size_t)r * w,
                                s + (size_t)nb_index(r + 1, h, 1) * w};
        float *dst = out.data + (size_t)r * w;
        for (int c = 0; c < w; c++) {
            int cols[3] = {c - 1, c, c + 1};
            if (c == 0 || c == w - 1) {
                cols[0] = nb_index(c - 1, w, 1);
                cols[2] = nb_index(c + 1, w, 1);
            }
            float best = rows[1][c];
            for (int i = 0; i < 3; i++)
                for (int j = 0; j < 3; j++) {
                    float v = rows[i][cols[j]];
                    if (flag ? v > best : v < best)
                        best = v;
                }
            dst[c] = best;
        }
    }
    hf_replace_x(&out);
    hf_minmax();
    return 0;
}

int trans(int dx, int dy)
{
    HF *x = real_operand("trans error: matrix is complex.\n");
    if (!x)
        return 1;
    long long sx = mod_ll(dx, x->xsize), sy = mod_ll(dy, x->ysize);
    if (sx == 0 && sy == 0)
        return 0;
    // Content moves by (dx, dy): the new sample reads from (c - dx, r - dy).
    return shifted_copy(-sx, -sy, 0, 1);
}

namespace {

enum { SLOPE_LIMIT, CURVE_LIMIT };

// One pass from src into dst; returns the points whose test held.
long slope_pass(float *dst, const HF *src, int op, int wrap, double threshold)
{
    long changed = 0;
    nb_cross(src->data, src->xsize, src->ysize, wrap,
             [&](size_t at, float vf, float lf, float rf, float uf, float df) {
                 const double v = vf, L = lf, R = rf, U = uf, D = df;
                 double a, b;
                 if (op == SLOPE_LIMIT) {
                     a = v - L;
                     b = v - U;
                 } else {
                     a = v - (L + R) / 2;
                     b = v - (U + D) / 2;
                 }
                 if (std::sqrt(a * a + b * b) > threshold) {
                     dst[at] = (float)((L + R + U + D) / 4);
                     changed++;
                 } else {
                     dst[at] = vf;
                 }
             });
    return changed;
}

}  // namespace

int slope(const char *word, double threshold, int iterations)
{
    HF *x = real_operand("slope error: matrix is complex.\n");
    if (!x)
        return 1;
    int wrap = hf_tiles(x, 0) == 1;
    int op;
    if (word_is(word, "lslope"))
        op = SLOPE_LIMIT;
    else if (word_is(word, "lcurve"))
        op = CURVE_LIMIT;
    else {
        msg_printf("Unknown operation type %s.\n", word);
        return 1;
    }
    HF scratch;
    if (hf_new(&scratch, x->xsize, x->ysize, "temp"))
        return 1;
    for (int pair = 1;; pair++) {
        slope_pass(scratch.data, x, op, wrap, threshold);
        long changed = slope_pass(x->data, &scratch, op, wrap, threshold);
        msg_printf("%ld.", changed);
        if (key_hit()) {
            msg_printf("interrupted.\n");
            break;
        }
        if (changed == 0 || pair >= iterations) {
            msg_printf("\n");
            break;
        }
    }
    hf_free(&scratch);
    hf_minmax_of(x);
    return 0;
}

int peak(double fx, double fy)
{
    HF *x = real_operand("peak operates on real matrices only.\n");
    if (!x)
        return 1;
    const int w = x->xsize, h = x->ysize;
    double best = -9e99;
    int px = w / 2, py = h / 2;
    for (int r = 0; r < h; r++) {
        const float *row = x->data + (size_t)r * w;
        for (int c = 0; c < w; c++)
            if (row[c] > best) {
                best = row[c];
                px = c;
                py = r;
            }
    }
    // Fractions are not bounded: the cyclic shift folds any target back.
    long long tx = cell_of(fx, w), ty = cell_of(fy, h);
    return shifted_copy(px - tx, py - ty, 1, 0);
}

namespace {

// Into 0 .. 1 by whole steps, as subtracting 1 while above 1 and adding 1
// while negative would, without a loop whose length depends on the number:
// a whole number above 1 ends at exactly 1, and each result is the one
// exact step the loop would end with.
double fold_fraction(double f)
{
    if (f > 1.0) {
        double r = f - std::floor(f);
        f = r == 0.0 ? 1.0 : r;
    }
    if (f < 0.0)
        f -= std::floor(f);
    return f;
}

}  // namespace

int translate(double x1, double y1, double x2, double y2)
{
    HF *x = real_operand("translate works only on real matrices.\n");
    if (!x)
        return 1;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        msg_printf("translate error: positions must be finite numbers.\n");
        return 1;
    }
    x1 = fold_fraction(x1);
    y1 = fold_fraction(y1);
    x2 = fold_fraction(x2);
    y2 = fold_fraction(y2);
    const int w = x->xsize, h = x->ysize;
    long long dx = (long long)std::trunc(x1 * w) - (long long)std::trunc(x2 * w);
    long long dy = (long long)std::trunc(y1 * h) - (long long)std::trunc(y2 * h);
    return shifted_copy(dx, dy, 1, 0);
}

namespace {

// new(w-1-c, h-1-r) = X(c, r): each row reversed into the mirrored row.
void turn_half(const float *s, float *d, int w, int h)
{
    for (int r = 0; r < h; r++) {
        const float *row = s + (size_t)r * w;
        float *dst = d + (size_t)(h - 1 - r) * w;
        for (int c = 0; c < w; c++)
            dst[w - 1 - c] = row[c];
    }
}

// Where a quarter turn puts X(c, r) in the new field of h columns.
// Clockwise (90 degrees): new(h-1-r, c) = X(c, r), X's top row becomes the
// rightmost column; otherwise (270 degrees): new(r, w-1-c) = X(c, r).
inline size_t turned_at(int w, int h, int r, int c, int clockwise)
{
    return clockwise ? (size_t)c * h + (h - 1 - r) : (size_t)(w - 1 - c) * h + r;
}

// Rows r0 .. r1 - 1 of every column, one sample at a time.
void turn_plain(const float *s, float *d, int w, int h, int r0, int r1, int clockwise)
{
    for (int r = r0; r < r1; r++)
        for (int c = 0; c < w; c++)
            d[turned_at(w, h, r, c, clockwise)] = s[(size_t)r * w + c];
}

// Quarter turns in blocks transposed in registers.  A band of X's rows is
// turned strip by strip of block columns, each strip from the band's top
// down, so the rows of the result each take one run of stores per strip.
// A last strip that would pass X's right edge is moved left to end there:
// it writes some samples a second time, with the same values.  Clockwise
// a block's rows are loaded bottom first, so the transpose gives each row
// of the result already reversed.
//
// The bulk of the field goes by tiles of 16 x 16 samples: each of X's rows
// gives a whole cache line to a tile and each of the result's rows takes
// one (where the row starts on a line), so no line is visited twice and
// none has to stay in the cache from one tile to the next.  Large results go past the cache (stream), which needs every row
// of the result to start on a vector boundary in every tile.  What is left
// at the edges goes block by block with cached stores.  X's rows are
// fetched a few cache lines ahead of the loads, one request per line.
const int prefetch_ahead = 32;
const int tile = 16;
enum { TURN_BLOCKS, TURN_TILES, TURN_TILES_STREAMED };
typedef void Turn_band(const float *s, float *d, int w, int h, int r0, int r1, int clockwise,
                       int kind);
typedef void Turn_band_of(const float *s, float *d, int w, int h, int r0, int r1);

#if MOX_HAVE_AVX2
// The 8 x 8 block whose top-left sample is p, rows w apart (bottom first
// when reversed), as its eight columns.
MOX_AVX2 __attribute__((always_inline)) inline void columns_avx2(const float *p, int w, int reversed,
                                                              __m256 *col)
{
    __m256 a[8];
    for (int i = 0; i < 8; i++)
        a[i] = _mm256_loadu_ps(p + (size_t)(reversed ? 7 - i : i) * w);
    const __m256 t0 = _mm256_unpacklo_ps(a[0], a[1]), t1 = _mm256_unpackhi_ps(a[0], a[1]);
    const __m256 t2 = _mm256_unpacklo_ps(a[2], a[3]), t3 = _mm256_unpackhi_ps(a[2], a[3]);
    const __m256 t4 = _mm256_unpacklo_ps(a[4], a[5]), t5 = _mm256_unpackhi_ps(a[4], a[5]);
    const __m256 t6 = _mm256_unpacklo_ps(a[6], a[7]), t7 = _mm256_unpackhi_ps(a[6], a[7]);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    col[0] = _mm256_permute2f128_ps(u0, u4, 0x20);
    col[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
    col[2] = _mm256_permute2f128_ps(u2, u6, 0x20);
    col[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
    col[4] = _mm256_permute2f128_ps(u0, u4, 0x31);
    col[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
    col[6] = _mm256_permute2f128_ps(u2, u6, 0x31);
    col[7] = _mm256_permute2f128_ps(u3, u7, 0x31);
}

// Columns c .. c + 7 of the per blocks stacked from row r down, stored as
// rows of the result (clockwise the lowest block first in each).
template <int CW, int NT, int per>
MOX_AVX2 __attribute__((always_inline)) inline void stack_avx2(const float *s, float *d, int w, int h,
                                                            int r, int c)
{
    const float *p = s + (size_t)r * w + c;
    __m256 col[per][8];
    for (int j = 0; j < per; j++)
        columns_avx2(p + (size_t)(CW ? per - 1 - j : j) * 8 * w, w, CW, col[j]);
    for (int k = 0; k < 8; k++) {
        float *q = CW ? d + (size_t)(c + k) * h + (h - 8 * per - r) : d + (size_t)(w - 1 - c - k) * h + r;
        for (int j = 0; j < per; j++) {
            if (NT)
                _mm256_stream_ps(q + 8 * j, col[j][k]);
            else
                _mm256_storeu_ps(q + 8 * j, col[j][k]);
        }
    }
}

template <int CW, int KIND>
MOX_AVX2 void band_avx2(const float *s, float *d, int w, int h, int r0, int r1)
{
    const int step = KIND == TURN_BLOCKS ? 8 : tile;
    for (int c0 = 0; c0 < w; c0 += step) {
        const int c = c0 + step <= w ? c0 : w - step;
        for (int r = r0; r < r1; r += step) {
            if ((c0 & 15) == 0 && c0 + prefetch_ahead < w)
                for (int i = 0; i < step; i++)
                    _mm_prefetch((const char *)(s + (size_t)(r + i) * w + c0 + prefetch_ahead), _MM_HINT_T0);
            if (KIND == TURN_BLOCKS) {
                stack_avx2<CW, 0, 1>(s, d, w, h, r, c);
            } else {
                stack_avx2<CW, KIND == TURN_TILES_STREAMED, 2>(s, d, w, h, r, c);
                stack_avx2<CW, KIND == TURN_TILES_STREAMED, 2>(s, d, w, h, r, c + 8);
            }
        }
    }
}

MOX_AVX2 void turn_band_avx2(const float *s, float *d, int w, int h, int r0, int r1, int clockwise,
                             int kind)
{
    static Turn_band_of *const of[2][3] = {
        {band_avx2<0, TURN_BLOCKS>, band_avx2<0, TURN_TILES>, band_avx2<0, TURN_TILES_STREAMED>},
        {band_avx2<1, TURN_BLOCKS>, band_avx2<1, TURN_TILES>, band_avx2<1, TURN_TILES_STREAMED>}};
    of[clockwise != 0][kind](s, d, w, h, r0, r1);
}
#endif

#ifdef __SSE2__
// As stack_avx2, with blocks of 4 x 4.
template <int CW, int NT, int per>
inline void stack_sse2(const float *s, float *d, int w, int h, int r, int c)
{
    const float *p = s + (size_t)r * w + c;
    __m128 col[per][4];
    for (int j = 0; j < per; j++) {
        const float *b = p + (size_t)(CW ? per - 1 - j : j) * 4 * w;
        __m128 a0 = _mm_loadu_ps(b + (size_t)(CW ? 3 : 0) * w);
        __m128 a1 = _mm_loadu_ps(b + (size_t)(CW ? 2 : 1) * w);
        __m128 a2 = _mm_loadu_ps(b + (size_t)(CW ? 1 : 2) * w);
        __m128 a3 = _mm_loadu_ps(b + (size_t)(CW ? 0 : 3) * w);
        _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
        col[j][0] = a0;
        col[j][1] = a1;
        col[j][2] = a2;
        col[j][3] = a3;
    }
    for (int k = 0; k < 4; k++) {
        float *q = CW ? d + (size_t)(c + k) * h + (h - 4 * per - r) : d + (size_t)(w - 1 - c - k) * h + r;
        for (int j = 0; j < per; j++) {
            if (NT)
                _mm_stream_ps(q + 4 * j, col[j][k]);
            else
                _mm_storeu_ps(q + 4 * j, col[j][k]);
        }
    }
}

template <int CW, int KIND>
void band_sse2(const float *s, float *d, int w, int h, int r0, int r1)
{
    const int step = KIND == TURN_BLOCKS ? 4 : tile;
    for (int c0 = 0; c0 < w; c0 += step) {
        const int c = c0 + step <= w ? c0 : w - step;
        for (int r = r0; r < r1; r += step) {
            if ((c0 & 15) == 0 && c0 + prefetch_ahead < w)
                for (int i = 0; i < step; i++)
                    _mm_prefetch((const char *)(s + (size_t)(r + i) * w + c0 + prefetch_ahead), _MM_HINT_T0);
            if (KIND == TURN_BLOCKS)
                stack_sse2<CW, 0, 1>(s, d, w, h, r, c);
            else
                for (int g = 0; g < tile; g += 4)
                    stack_sse2<CW, KIND == TURN_TILES_STREAMED, 4>(s, d, w, h, r, c + g);
        }
    }
}

void turn_band_sse2(const float *s, float *d, int w, int h, int r0, int r1, int clockwise, int kind)
{
    static Turn_band_of *const of[2][3] = {
        {band_sse2<0, TURN_BLOCKS>, band_sse2<0, TURN_TILES>, band_sse2<0, TURN_TILES_STREAMED>},
        {band_sse2<1, TURN_BLOCKS>, band_sse2<1, TURN_TILES>, band_sse2<1, TURN_TILES_STREAMED>}};
    of[clockwise != 0][kind](s, d, w, h, r0, r1);
}
#endif

// Results of at least this many bytes are written past the cache: with X
// beside them they fill most of a last-level cache of 32 MiB, so they
// would not stay there anyway, and the stores then need not read the old
// contents of the lines they fill.  Below it the result stays cached for
// the next command.
const size_t stream_bytes = (size_t)12 << 20;

}  // namespace

void turn_quarter(const float *s, float *d, int w, int h, int clockwise)
{
    Turn_band *band = nullptr;
    int B = 1;
#if MOX_HAVE_AVX2
    if (cpu_has_avx2()) {
        band = turn_band_avx2;
        B = 8;
    }
#endif
#ifdef __SSE2__
    if (!band) {
        band = turn_band_sse2;
        B = 4;
    }
#endif
    if (!band || w < B || h < B) {
        turn_plain(s, d, w, h, 0, h, clockwise);
        return;
    }
    // Rows r0 .. r1 - 1 block by block; a last part of a block is turned by
    // a whole block moved up to end at r1, or down to start at 0.
    auto blocks = [&](int r0, int r1) {
        const int whole = r0 + (r1 - r0) / B * B;
        if (whole > r0)
            band(s, d, w, h, r0, whole, clockwise, TURN_BLOCKS);
        if (whole < r1) {
            const int at = r1 - B > 0 ? r1 - B : 0;
            band(s, d, w, h, at, at + B, clockwise, TURN_BLOCKS);
        }
    };
    if (w < tile || h < tile) {
        blocks(0, h);
        return;
    }
    // With h a multiple of the block, the result's rows (h samples apart)
    // all start at the same place in a vector, and the right first row ra
    // of the tiles brings each tile's part of every row onto a vector
    // boundary (a cache line, when h is a multiple of the tile too).
    // Otherwise the tiles start at row 0 and no store is streamed.  The
    // rows above ra and below the last whole tile go block by block.
    const int aligned = h % B == 0;
    const int stream = aligned && (size_t)w * h * sizeof(float) >= stream_bytes;
    int ra = 0;
    if (aligned) {
        const int align = h % tile == 0 ? tile : B;
        const int at = (int)(((uintptr_t)d / sizeof(float)) % align);
        ra = clockwise ? at : (align - at) % align;
    }
    const int rb = ra + (h - ra) / tile * tile;
    const int rows = 2 * tile;
    for (int r = ra; r < rb; r += rows)
        band(s, d, w, h, r, r + rows < rb ? r + rows : rb, clockwise, stream ? TURN_TILES_STREAMED : TURN_TILES);
#ifdef __SSE2__
    if (stream)
        _mm_sfence();
#endif
    blocks(0, ra);
    blocks(rb, h);
}

int rotate(int angle)
{
    if (stack_empty())
        return 1;
    if (angle != 90 && angle != 180 && angle != 270) {
        msg_printf("Error: rotate only supports 90, 180, or 270 degree rotations.\n");
        return 1;
    }
    HF *x = HF_X;
    if (x->complex) {
        msg_printf("rotate only works on real matrices\n");
        return 1;
    }
    const int w = x->xsize, h = x->ysize;
    HF out;
    memset(&out, 0, sizeof out);
    if (angle == 180 ? hf_new_unset(&out, w, h, 1, x->name) : hf_new_unset(&out, h, w, 1, x->name))
        return 1;
    out.min = x->min;
    out.max = x->max;
    if (angle == 180)
        turn_half(x->data, out.data, w, h);
    else
        turn_quarter(x->data, out.data, w, h, angle == 90);
    hf_replace_x(&out);
    return 0;
}
