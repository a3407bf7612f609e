// Warps of an image Y under a control field X ("twist", "bloom", "cwarp"),
// the raised-cosine edge taper, the one-point sample read-out and the
// band-limited smoothing.
//
// The warps share one bilinear read of Y whose four corners are wrapped or
// clamped as Y's tile test says; positions come from arbitrary control
// values, so the corner arithmetic is done in 64 bits after a saturating
// truncation and can never address outside Y.
#include "engine/operand.h"
#include "engine/warps.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/hf.h"
#include "engine/msg.h"
#include "engine/neighbours.h"
#include "engine/numconv.h"
#include "engine/tile.h"

namespace {

// Positions, gains and averages are computed per sample from the top stack entries. The two warps
// take the control from HF_X and the image from HF_Y, turn each output sample into a position in
// Y, read it through bilinear and hand the new field to push_result. The taper and the smoothing
// rewrite X in place and then refresh its range, while the read-out only prints. Wrapping is
// decided once per command by hf_tiles and passed down as a flag; the index folding here turns
// that flag into a valid row or column.
long long fold_index(long long i, long long n, int wrap)
{
    if (wrap) {
        // The remainder keeps the sign of i, so a negative one is lifted by n: with n = 5, i = -1
        // gives -1 and then 4, the last index.
        long long r = i % n;
        return r < 0 ? r + n : r;
    }
    return i < 0 ? 0 : i >= n ? n - 1 : i;
}

// Bilinear read of Y's real plane at (px, py); the corner columns and rows
// are offset by (offx, offy) before they are brought into Y.
double bilinear(const HF *y, double px, double py, double offx, double offy, int wrap)
{
    // Whole parts stay in double: a position far outside any field must not
    // overflow the integer corner arithmetic before it is folded back in.
    const double ix = std::trunc(px), iy = std::trunc(py);
    const double fx = std::fabs(px - ix), fy = std::fabs(py - iy);
    // Truncation goes towards zero, so the second corner lies on the side away from zero: px =
    // -2.3 gives ix = -2, ix2 = -3 and fx = 0.3, which weights column -2 by 0.7 and column -3 by
    // 0.3.
    const double ix2 = px > 0 ? ix + 1 : ix - 1, iy2 = py > 0 ? iy + 1 : iy - 1;
    const long long w = y->xsize, h = y->ysize;
    const long long k0 = fold_index(to_ll_trunc(ix + offx), w, wrap);
    const long long k1 = fold_index(to_ll_trunc(ix2 + offx), w, wrap);
    const long long l0 = fold_index(to_ll_trunc(iy + offy), h, wrap);
    const long long l1 = fold_index(to_ll_trunc(iy2 + offy), h, wrap);
    const float *d = y->data;
    return (1 - fx) * ((1 - fy) * d[l0 * w + k0] + fy * d[l1 * w + k0]) +
           fx * ((1 - fy) * d[l0 * w + k1] + fy * d[l1 * w + k1]);
}

// The push comes first because HF_X then names the new field, which is where its min and max have
// to be stored.
int push_result(HF *result)
{
    stack_push_hf(result);
    hf_minmax_of(HF_X);
    return 0;
}

}  // namespace

// Each output sample is taken as an offset from the centre in polar form; the control value, times
// amount, is added to the angle (which 0) or to the radius (otherwise). The result has X's size,
// and Y is read at its own pixel scale around its own centre.
int twist_bloom(int which, double xc, double yc, double amount)
{
    if (stack_empty())
        return 1;
    HF *x = HF_X, *y = HF_Y;
    const char *word = which ? "bloom" : "twist";
    if (!y->data) {
        msg_printf("Error: %s\n", "two HFs required");
        return 1;
    }
    if (x->complex || y->complex) {
        msg_printf("%s error: both input matrices must be real.\n", word);
        return 1;
    }
    // With verbose 0 a forced tile_mode answers before the seam is measured, and nothing is
    // printed.
    const int wrap = hf_tiles(y, 0) == 1;
    HF out;
    if (hf_new(&out, x->xsize, x->ysize, word))
        return 1;
    // A bloom amount is a fraction of X's width: 0.1 on a field 200 wide moves a sample with
    // control 0.5 by 10 pixels. A twist amount stays in radians per unit of control.
    if (which)
        amount *= x->xsize;
    const int w = x->xsize, h = x->ysize;
    const double cx = xc * w, cy = yc * h;
    // xc and yc are fractions of the size, so 0.5 means column 100 in an X 200 wide and column 200
    // in a Y 400 wide.
    const double offx = xc * y->xsize, offy = yc * y->ysize;
    for (int r = 0; r < h; r++) {
        const float *ctl = x->data + (size_t)r * w;
        float *dst = out.data + (size_t)r * w;
        const double dy = r - cy;
        for (int c = 0; c < w; c++) {
            const double dx = c - cx;
            double radius = std::sqrt(dx * dx + dy * dy);
            // The centre has no direction, so angle 0 is used; a bloom there still moves along the
            // x axis by its added radius.
            double angle = (dx == 0 && dy == 0) ? 0.0 : std::atan2(dy, dx);
            if (which)
                radius += amount * ctl[c];
            else
                angle += amount * ctl[c];
            const double px = radius * std::cos(angle), py = radius * std::sin(angle);
            dst[c] = (float)bilinear(y, px, py, offx, offy, wrap);
        }
    }
    return push_result(&out);
}

// The control's real plane shifts the read position in x and its imaginary plane in y, both in
// units of X's width. The result has Y's size; a control of another size is interpolated to it,
// rows first and then columns.
int cwarp(double amount)
{
    if (stack_empty())
        return 1;
    HF *x = HF_X, *y = HF_Y;
    if (!x->complex) {
        msg_printf("cwarp: Control matrix must be complex\n");
        return 1;
    }
    amount *= x->xsize;
    if (!y->data) {
        msg_printf("Error: %s\n", "two HFs required");
        return 1;
    }
    const int wrap = hf_tiles(y, 0) == 1;
    const int xw = x->xsize, xh = x->ysize, yw = y->xsize, yh = y->ysize;
    const int same = xw == yw && xh == yh;
    float *work_re = nullptr, *work_im = nullptr;
    if (!same) {
        // One column more than the control has, so that reading k + 1 at the last column stays
        // inside the buffer.
        work_re = (float *)malloc(((size_t)xw + 1) * sizeof(float));
        work_im = (float *)malloc(((size_t)xw + 1) * sizeof(float));
        if (!work_re || !work_im) {
            free(work_re);
            free(work_im);
            msg_printf("Error: %s\n", "Out of memory.");
            return 1;
        }
    }
    HF out;
    if (hf_new(&out, yw, yh, "cwarp")) {
        free(work_re);
        free(work_im);
        return 1;
    }
    // The imaginary plane follows the real one directly, so adding this to an index reaches the
    // same sample's imaginary part.
    const size_t plane = (size_t)xw * xh;
    const double ry = (double)xh / yh, rx = (double)xw / yw;
    for (int r = 0; r < yh; r++) {
        const float *re = x->data + (size_t)r * xw, *im = re + plane;
        if (!same) {
            const double fy = r * ry;
            long long g = to_ll_trunc(fy);
            if (g > xh - 1)
                g = xh - 1;
            const double t = fy - (double)g;
            // The control is treated as periodic here whatever wrap says. With xh = 3 and yh = 6,
            // output row 5 maps to 2.5, so g = 2, t = 0.5 and the last control row is blended
            // equally with row 0.
            const long long next = g < xh - 1 ? g + 1 : 0;
            const float *ra = x->data + (size_t)g * xw, *rb = x->data + (size_t)next * xw;
            for (int j = 0; j < xw; j++) {
                work_re[j] = (float)((1 - t) * ra[j] + t * rb[j]);
                work_im[j] = (float)((1 - t) * ra[j + plane] + t * rb[j + plane]);
            }
            // The extra column repeats column 0, which makes the columns periodic like the rows.
            work_re[xw] = work_re[0];
            work_im[xw] = work_im[0];
        }
        float *dst = out.data + (size_t)r * yw;
        for (int c = 0; c < yw; c++) {
            double u, v;
            if (same) {
                u = re[c];
                v = im[c];
            } else {
                const double fx = c * rx;
                long long k = to_ll_trunc(fx);
                if (k > xw - 1)
                    k = xw - 1;
                const double s = fx - (double)k;
                u = s * work_re[k + 1] + (1 - s) * work_re[k];
                v = (1 - s) * work_im[k] + s * work_im[k + 1];
            }
            dst[c] = (float)bilinear(y, c + amount * u, r + amount * v, 0.0, 0.0, wrap);
        }
    }
    free(work_re);
    free(work_im);
    return push_result(&out);
}

// Multiplies X by a gain that is 1 near the middle and falls along half a cosine wave towards the
// border, with x as the distance from the centre, in half-widths, where the fall begins.
int zedge(double x, double p)
{
    if (stack_empty())
        return 1;
    HF *hf = HF_X;
    const int w = hf->xsize, h = hf->ysize;
    double *col_gain = (double *)malloc((size_t)w * sizeof(double));
    if (!col_gain) {
        msg_printf("Error: out of memory.\n");
        return 1;
    }
    // With x = 1 this divides by zero, but no distance exceeds 1, so the branch of gain that uses
    // f is not reached.
    const double f = 3.141592653589793 / (1 - x);
    const double hw = w * 0.5, hh = h * 0.5;
    auto gain = [&](double l) {
        // With x = 0.5, f is 2 pi: l = 0.75 gives sin(0) and a gain of 0.5, and l = 1 gives a gain
        // of 0.
        return l <= x ? 1.0 : 1 - (std::sin((l - x) * f - 1.5707963268) + 1) * 0.5;
    };
    for (int c = 0; c < w; c++)
        col_gain[c] = gain(std::fabs((c - hw) / hw));
    for (int r = 0; r < h; r++) {
        const double row_gain = gain(std::fabs((r - hh) / hh));
        float *row = hf->data + (size_t)r * w;
        for (int c = 0; c < w; c++)
            row[c] = (float)(row[c] * std::pow(col_gain[c] * row_gain, p));
    }
    free(col_gain);
    hf_minmax_of(hf);
    return 0;
}

// count includes the command's own name in tokens[0], so one coordinate means count 2; it then
// serves for both axes and picks a point on the diagonal.
int sample(int count, Token *tokens)
{
    if (stack_empty())
        return 1;
    if (count < 2) {
        msg_printf("%s needs 1 or 2 arguments\n", tokens[0]);
        return 1;
    }
    if (count > 3)
        msg_printf("%s warning: extra arguments ignored\n", tokens[0]);
    double x, y;
    int ok = sscanf(tokens[1], "%lf", &x) == 1;
    y = x;
    if (ok && count > 2)
        ok = sscanf(tokens[2], "%lf", &y) == 1;
    // A coordinate that is no number has no sample to point at.
    if (!ok || std::isnan(x) || std::isnan(y)) {
        msg_printf("%s error: coordinates must be numbers.\n", tokens[0]);
        return 1;
    }
    const HF *hf = HF_X;
    const int w = hf->xsize, h = hf->ysize;
    // Values below 1 are fractions of the size, others are pixel indices, and both are clamped and
    // rounded to the nearest sample. With n = 200, 0.25 gives 50, 1 gives 1, and both 0.999 and
    // 300 give 199. NaN would pass every comparison here, hence the earlier test.
    auto place = [](double v, int n) {
        if (v > n - 1)
            v = n - 1;
        if (v < 0)
            v = 0;
        if (v < 1) {
            v *= n;
            if (v > n - 1)
                v = n - 1;
        }
        return to_int_trunc(v + 0.5);
    };
    const int ix = place(x, w), iy = place(y, h);
    const size_t at = (size_t)iy * w + ix;
    msg_printf("%s at [%d,%d] (%4.3f,%4.3f) is %1.3e", hf->name, ix, iy, (double)ix / w,
               (double)iy / h, (double)hf->data[at]);
    if (hf->complex)
        msg_printf(" + %1.3e i", (double)hf->data[at + (size_t)w * h]);
    msg_printf("\n");
    return 0;
}

namespace {

// dst must not be src's own data, since the neighbours have to be read before any of them is
// smoothed.
void nsmooth_pass(float *dst, const HF *src, int wrap, double lo, double hi)
{
    nb_cross(src->data, src->xsize, src->ysize, wrap,
             [&](size_t at, float v, float left, float right, float up, float down) {
                 // The bounds are exclusive, and a NaN sample fails the test and is copied
                 // unchanged.
                 if (!(lo < v && v < hi))
                     dst[at] = v;
                 else
                     dst[at] = (float)(((double)up + ((double)right + left) + down) * 0.25);
             });
}

}  // namespace

int nsmooth(int n, double lo, double hi)
{
    HF *x = real_operand("nsmooth error: matrix is complex.\n");
    if (!x)
        return 1;
    const int wrap = hf_tiles(x, 0) == 1;
    HF scratch;
    if (hf_new(&scratch, x->xsize, x->ysize, "temp"))
        return 1;
    // Each round makes two passes, X to scratch and back, so the result ends in X without a copy.
    // n = 3 gives six passes, and n of 1 or less still gives two.
    for (int pair = 1;; pair++) {
        nsmooth_pass(scratch.data, x, wrap, lo, hi);
        nsmooth_pass(x->data, &scratch, wrap, lo, hi);
        msg_printf(".");
        // The key is looked at only after a full round, so an interrupted run leaves X complete.
        if (key_hit()) {
            msg_printf("interrupted.\n");
            break;
        }
        if (pair >= n) {
            msg_printf("\n");
            break;
        }
    }
    hf_free(&scratch);
    hf_minmax_of(x);
    return 0;
}
