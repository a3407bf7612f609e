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
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/hf.h"
#include "engine/keywords.h"
#include "engine/msg.h"
#include "engine/neighbours.h"
#include "engine/numconv.h"
#include "engine/operand.h"
#include "engine/tile.h"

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

// One sample of a quarter turn.  Clockwise (90 degrees):
// new(h-1-r, c) = X(c, r), X's top row becomes the rightmost column;
// otherwise (270 degrees): new(r, w-1-c) = X(c, r).
inline void turn_sample(const float *s, float *d, int w, int h, int r, int c, int clockwise)
{
    const float v = s[(size_t)r * w + c];
    if (clockwise)
        d[(size_t)c * h + (h - 1 - r)] = v;
    else
        d[(size_t)(w - 1 - c) * h + r] = v;
}

// A quarter turn is a transpose with one axis reversed.  It runs over
// square tiles of 128 x 128 samples, four rows at a time, each block of
// 4 x 4 samples transposed in registers: the 128 image rows a tile writes
// (one cache line each) stay in the first-level cache while its rows are
// read, so each cache line of either side is fetched from memory once.  The rows and columns
// beyond the last whole block are turned one sample at a time.
void turn_quarter(const float *s, float *d, int w, int h, int clockwise)
{
    const int tile = 128;
    const int w4 = w & ~3, h4 = h & ~3;
    for (int r0 = 0; r0 < h4; r0 += tile) {
        const int r1 = r0 + tile < h4 ? r0 + tile : h4;
        for (int c0 = 0; c0 < w4; c0 += tile) {
            const int c1 = c0 + tile < w4 ? c0 + tile : w4;
            for (int r = r0; r < r1; r += 4)
                for (int c = c0; c < c1; c += 4) {
#ifdef __SSE2__
                    const float *p = s + (size_t)r * w + c;
                    __m128 a0 = _mm_loadu_ps(p), a1 = _mm_loadu_ps(p + w);
                    __m128 a2 = _mm_loadu_ps(p + 2 * (size_t)w), a3 = _mm_loadu_ps(p + 3 * (size_t)w);
                    _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
                    const __m128 col[4] = {a0, a1, a2, a3};
                    for (int j = 0; j < 4; j++) {
                        if (clockwise)
                            _mm_storeu_ps(d + (size_t)(c + j) * h + (h - 4 - r),
                                          _mm_shuffle_ps(col[j], col[j], _MM_SHUFFLE(0, 1, 2, 3)));
                        else
                            _mm_storeu_ps(d + (size_t)(w - 1 - (c + j)) * h + r, col[j]);
                    }
#else
                    for (int i = 0; i < 4; i++)
                        for (int j = 0; j < 4; j++)
                            turn_sample(s, d, w, h, r + i, c + j, clockwise);
#endif
                }
        }
    }
    for (int r = 0; r < h; r++)
        for (int c = w4; c < w; c++)
            turn_sample(s, d, w, h, r, c, clockwise);
    for (int r = h4; r < h; r++)
        for (int c = 0; c < w4; c++)
            turn_sample(s, d, w, h, r, c, clockwise);
}

}  // namespace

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
