// The plain generators (zero, constant, spike, random) and the simple
// shapes and smoothing applied to X.
#include "engine/generators.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/neighbours.h"
#include "engine/vector_loops.h"
#include "engine/numconv.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/tile.h"

// A size below 1 would push an empty record (and "delta" would divide by
// it), so it is refused before anything changes.
static int size_refused(const char *word, int x, int y)
{
    if (x >= 1 && y >= 1)
        return 0;
    msg_printf("%s: size must be at least 1 x 1 (got %d x %d).\n", word, x, y);
    return 1;
}

int hf_zero(int x, int y)
{
    if (size_refused("zero", x, y))
        return 1;
    HF *slot = stack_push();
    if (hf_new(slot, x, y, "zero") != 0)
        return 1;
    msg_printf("created [%dx%d] zero matrix.\n", x, y);
    return 0;
}

int hf_const(int x, int y, double value)
{
    if (size_refused("const", x, y))
        return 1;
    HF *slot = stack_push();
    HF h;
    if (hf_new(&h, x, y, "const") != 0)
        return 1;
    const float v = (float)value;
    const size_t n = (size_t)x * y;
    for (size_t i = 0; i < n; i++)
        h.data[i] = v;
    msg_printf("created [%dx%d] constant matrix.\n", x, y);
    h.min = h.max = v;
    *slot = h;
    return 0;
}

int hf_delta(int x, int y, int px, int py, double value)
{
    if (size_refused("delta", x, y))
        return 1;
    HF *slot = stack_push();
    if (hf_new(slot, x, y, "delta") != 0)
        return 1;
    int c = px % x, r = py % y;
    if (c < 0)
        c += x;
    if (r < 0)
        r += y;
    const float v = (float)value;
    slot->data[(size_t)r * x + c] = v;
    if ((size_t)x * y == 1) {
        slot->min = slot->max = v;
    } else {
        slot->min = v < 0.0f ? v : 0.0f;
        slot->max = v > 0.0f ? v : 0.0f;
    }
    return 0;
}

int gen_random(int x, int y)
{
    if (size_refused("random", x, y))
        return 1;
    HF h;
    if (hf_new(&h, x, y, "rand") != 0)
        return 1;
    seed_generators();
    const size_t n = (size_t)x * y;
    double lo = 9e99, hi = -9e99;
    float *p = h.data;
    if (randgauss) {
        for (size_t i = 0; i < n; i++) {
            const double v = rand4_mean();
            p[i] = (float)v;
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
    } else {
        for (size_t i = 0; i < n; i++) {
            const double v = ran1();
            p[i] = (float)v;
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
    }
    h.min = (float)lo;
    h.max = (float)hi;
    stack_push_hf(&h);
    return 0;
}

int yslope(double frac, double scale, double exponent)
{
    if (stack_empty())
        return 1;
    if (frac < 0.0 || frac > 1.0) {
        msg_printf("yslope: frac must be within [0..1].\n");
        return 1;
    }
    if (exponent < 0.0) {
        msg_printf("yslope: exponent must be positive.\n");
        return 1;
    }
    HF *x = HF_X;
    const double h = 1.0 - frac;
    const double l = h == 0.0 ? 1.0 : 1.0 / h;
    const int xs = x->xsize, ys = x->ysize;
    float lo = 0.0f, hi = 0.0f;
    for (int r = 0; r < ys; r++) {
        double t = l * ((1.0 - (double)r / ys) - h);
        if (t < 0.0)
            t = 0.0;
        const double add = pow(t, exponent) * scale;
        float *row = x->data + (size_t)r * xs;
        for (int c = 0; c < xs; c++) {
            const float v = (float)(row[c] + add);
            row[c] = v;
            if (r == 0 && c == 0)
                lo = hi = v;
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
    }
    x->min = lo;
    x->max = hi;
    return 0;
}

// Adds shape(dx, dy) at every sample.  On a tiling X the window around the
// shape's centre reaches reach (a fraction of the size) to each side and is
// evaluated at unwrapped positions, so the shape's images from the
// neighbouring tiles are added too and a bump near an edge wraps across it.
template <typename S>
static void add_shape(HF *x, double xpos, double ypos, double reach, int tiles, S shape)
{
    const int xs = x->xsize, ys = x->ysize;
    float *p = x->data;
    // A window beyond a few periods adds tails too small to matter and
    // would only cost time; a width that is not a number visits the field
    // once and gives its NaN samples there.
    if (!tiles || !(reach >= 0.0) || reach > 4.0) {
        if (tiles && reach > 4.0)
            reach = 4.0;
        else {
            for (int r = 0; r < ys; r++) {
                const double dy = (r + 0.5) / ys - ypos;
                float *row = p + (size_t)r * xs;
                for (int c = 0; c < xs; c++)
                    row[c] = (float)(row[c] + shape((c + 0.5) / xs - xpos, dy));
            }
            return;
        }
    }
    const long long r0 = to_ll_trunc(floor((ypos - reach) * ys - 0.5));
    const long long r1 = to_ll_trunc(ceil((ypos + reach) * ys - 0.5));
    const long long c0 = to_ll_trunc(floor((xpos - reach) * xs - 0.5));
    const long long c1 = to_ll_trunc(ceil((xpos + reach) * xs - 0.5));
    // The window's first row and column wrapped once; then each step moves
    // on by one and wraps at the edge.
    int wr = (int)(((r0 % ys) + ys) % ys);
    const int wc0 = (int)(((c0 % xs) + xs) % xs);
    for (long long r = r0; r <= r1; r++) {
        const double dy = (r + 0.5) / ys - ypos;
        float *row = p + (size_t)wr * xs;
        int wc = wc0;
        for (long long c = c0; c <= c1; c++) {
            row[wc] = (float)(row[wc] + shape((c + 0.5) / xs - xpos, dy));
            if (++wc == xs)
                wc = 0;
        }
        if (++wr == ys)
            wr = 0;
    }
}

// The refusals gauss and ring share; ring answers with the same message.
static int shape_refused(double xpos, double ypos)
{
    if (stack_empty())
        return 1;
    if (xpos < 0.0 || xpos > 1.0 || ypos < 0.0 || ypos > 1.0) {
        msg_printf("gauss: xpox, ypos must be within [0..1].\n");
        return 1;
    }
    return 0;
}

int add_gauss(double xpos, double ypos, double width, double height)
{
    if (shape_refused(xpos, ypos))
        return 1;
    const int tiles = tile_check(0);
    const double w2 = width * width;
    add_shape(HF_X, xpos, ypos, 4.0 * fabs(width), tiles,
              [=](double dx, double dy) { return height * exp(-(dx * dx + dy * dy) / w2); });
    hf_minmax();
    return 0;
}

int add_ring(double xpos, double ypos, double radius, double width, double height)
{
    if (shape_refused(xpos, ypos))
        return 1;
    const int tiles = tile_check(0);
    const double w2 = width * width;
    // The profile's scale is width^2, so the reach follows the larger of
    // width and width^2.
    const double spread = w2 > fabs(width) ? w2 : fabs(width);
    add_shape(HF_X, xpos, ypos, 4.0 * spread + fabs(radius), tiles, [=](double dx, double dy) {
        const double d = sqrt(dx * dx + dy * dy);
        const double q = (d - radius) / w2;
        return height * exp(-(q * q));
    });
    hf_minmax();
    return 0;
}

// X for the operators that change the real plane of either kind: none on
// an empty stack, and a note when X is complex.
static HF *real_part_x(const char *note)
{
    if (!hf_stack || stacksize < 1 || !HF_X->data) {
        msg_printf("Stack empty.\n");
        return nullptr;
    }
    if (HF_X->complex)
        msg_printf("%s", note);
    return HF_X;
}

// Columns from .. to - 1 of one row of the smoothing into dst[0 ..].
MOX_VECTOR_LOOPS static void smooth_run(float *dst, const float *mid, const float *up,
                                        const float *down, int from, int to, double k)
{
    for (int c = from; c < to; c++) {
        const double s = mid[c];
        const double m = 0.25 * ((double)mid[c - 1] + up[c] + mid[c + 1] + down[c]);
        dst[c - from] = (float)(s + k * (m - s));
    }
}

int smooth_hf(double k)
{
    HF *x = real_part_x("Note: smoothing real part only.\n");
    if (!x)
        return 1;
    const int wrap = hf_tiles(x, 0);
    HF res;
    if (hf_new_unset(&res, x->xsize, x->ysize, x->complex ? 2 : 1, x->name) != 0)
        return 1;
    const int xs = x->xsize, ys = x->ysize;
    const float *v = x->data;
    float *out = res.data;
    nb_cross_runs(v, xs, ys, wrap,
                  [&](size_t at, const float *mid, const float *up, const float *down, int from,
                      int to) { smooth_run(out + at, mid, up, down, from, to, k); });
    // The imaginary plane is not smoothed; it is carried over as it was.
    if (x->complex) {
        const size_t n = (size_t)xs * ys;
        memcpy(out + n, v + n, n * sizeof(float));
    }
    res.min = x->min;
    res.max = x->max;
    hf_replace_x(&res);
    hf_minmax();
    return 0;
}

static int clamp_print(long long v)
{
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
}

// One side of the flattop square: positions c - r .. c + r of an axis of
// n samples.  The distinct samples they reach, in the order first
// reached, go to idx and how often each is reached to times; returns
// their number (at most n).
static int square_axis(long long c, long long r, int n, int wrap, int *idx, double *times)
{
    const long long lo = c - r, hi = c + r, visits = 2 * r + 1;
    if (wrap) {
        const long long start = (lo % n + n) % n;
        const int k_end = visits < n ? (int)visits : n;
        for (int k = 0; k < k_end; k++) {
            idx[k] = (int)((start + k) % n);
            times[k] = (double)(visits / n + (k < visits % n ? 1 : 0));
        }
        return k_end;
    }
    const int a = lo < 0 ? 0 : lo >= n ? n - 1 : (int)lo;
    const int b = hi < 0 ? 0 : hi >= n ? n - 1 : (int)hi;
    for (int i = a; i <= b; i++) {
        long long t = 1;
        if (n == 1)
            t = visits;
        else if (i == 0)
            t = (hi < 0 ? hi : 0) - lo + 1;
        else if (i == n - 1)
            t = hi - (lo > n - 1 ? lo : n - 1) + 1;
        idx[i - a] = i;
        times[i - a] = (double)t;
    }
    return b - a + 1;
}

int flattop(double fx, double fy, double size)
{
    HF *x = real_part_x("Note: flattopping real part only.\n");
    if (!x)
        return 1;
    const int wrap = hf_tiles(x, 0);
    const int xs = x->xsize, ys = x->ysize;
    if (size < 0.0)
        size = 0.0;
    const int xc = to_int_trunc(xs * fx);
    const int yc = to_int_trunc(ys * fy);
    const int side = to_int_trunc(((xs + ys) / 2) * size);
    long long r = side / 2;
    msg_printf("scaled x: %d, scaled y: %d, scaled size: %d, xc=%d xcupper=%d\n", xc, yc, side,
               clamp_print((long long)xc - r), clamp_print((long long)xc + r));
    // The square reaches a sample many times where it overhangs the field
    // (edge samples repeated, or copies of a field that tiles): the
    // average counts each sample as often as the square reaches it, from
    // the distinct samples alone.
    const long long n1 = 2 * r + 1;
    int *cols = (int *)malloc((size_t)xs * sizeof(int));
    int *rows = (int *)malloc((size_t)ys * sizeof(int));
    double *col_times = (double *)malloc((size_t)xs * sizeof(double));
    double *row_times = (double *)malloc((size_t)ys * sizeof(double));
    // The levelling draws once a visit; beyond this many visits (far
    // beyond any square that fits the field a few times over) it visits
    // each distinct sample once instead.
    const double visits_max = 16.0 * xs * ys + 4194304.0;
    const int every_visit = (double)n1 * (double)n1 <= visits_max;
    int *visit_cols = every_visit ? (int *)malloc((size_t)n1 * sizeof(int)) : nullptr;
    int *visit_rows = every_visit ? (int *)malloc((size_t)n1 * sizeof(int)) : nullptr;
    if (!cols || !rows || !col_times || !row_times || (every_visit && (!visit_cols || !visit_rows))) {
        free(cols);
        free(rows);
        free(col_times);
        free(row_times);
        free(visit_cols);
        free(visit_rows);
        msg_printf("Error: out of memory.\n");
        return 1;
    }
    const int ncols = square_axis(xc, r, xs, wrap, cols, col_times);
    const int nrows = square_axis(yc, r, ys, wrap, rows, row_times);
    float *p = x->data;
    double sum = 0.0, high = 0.0, low = 2071451520.0;
    for (int j = 0; j < nrows; j++) {
        const float *row = p + (size_t)rows[j] * xs;
        for (int i = 0; i < ncols; i++) {
            const double v = row[cols[i]];
            sum += row_times[j] * col_times[i] * v;
            high = v > high ? v : high;
            low = v < low ? v : low;
        }
    }
    const double avg = sum / ((double)n1 * (double)n1);
    long long nvx = ncols, nvy = nrows;
    if (every_visit) {
        for (long long i = 0; i < n1; i++) {
            visit_cols[i] = nb_index(clamp_print((long long)xc - r + i), xs, wrap);
            visit_rows[i] = nb_index(clamp_print((long long)yc - r + i), ys, wrap);
        }
        free(cols);
        free(rows);
        cols = visit_cols;
        rows = visit_rows;
        nvx = nvy = n1;
    }
    msg_printf("Avg Height: %f High Point: %f Low: %f\nDoing actual flattop...\n", avg, high, low);
    if (!ran1_ready)
        seed_generators();
    const float step = 0.003f;
    const float below = (float)(avg - step), above = (float)(avg + step);
    for (long long j = 0; j < nvy; j++) {
        float *row = p + (size_t)rows[j] * xs;
        for (long long i = 0; i < nvx; i++) {
            float *s = row + cols[i];
            const double v = *s;
            if (v / avg < 0.85 || avg / v < 0.85)
                continue;
            *s = ran1() < 0.5f ? below : above;
        }
    }
    free(cols);
    free(rows);
    free(col_times);
    free(row_times);
    msg_printf("\n");
    hf_minmax();
    return 0;
}
