// Picture rectangle, point mappings and grey-level drawing of the 2-D view.
#include "engine/show_map.h"

#include <cmath>
#include <cstdlib>

#include "engine/hf.h"
#include "engine/numconv.h"

Pic_rect picture_rect(const HF *hf, Pic_rect r, int square)
{
    const long long W = r.x1 - r.x0, H = r.y1 - r.y0;
    const long long xs = hf->xsize, ys = hf->ysize;
    if (hf->complex) {
        const long long v = (H - W / 2) / 2;
        r.y0 += (int)v;
        r.y1 -= (int)v;
        if (!square) {
            if (xs > ys)
                r.y0 = (int)(r.y1 - ((long long)(r.y1 - r.y0) * ys) / xs);
            else if (ys > xs)
                r.x0 = (int)(r.x1 - (W * xs) / ys);
        }
        return r;
    }
    // the centred square, then the proportions of the heightfield
    if (W > H) {
        const int d = (int)((W - H) / 2);
        r.x0 += d;
        r.x1 -= d;
    } else if (H > W) {
        const int d = (int)((H - W) / 2);
        r.y0 += d;
        r.y1 -= d;
    }
    if (!square) {
        if (ys < xs)
            r.y0 = to_int_trunc(r.y1 - (double)(r.y1 - r.y0) * ys / xs);
        else if (xs < ys)
            r.x0 = to_int_trunc(r.x1 - (double)(r.x1 - r.x0) * xs / ys);
    }
    return r;
}

Pic_rect single_target(int w, int h, float zoom)
{
    const int ox = to_int_trunc(w * (1.0 - zoom) * 0.5);
    const int oy = to_int_trunc(h * (1.0 - zoom) * 0.5);
    Pic_rect r = {ox, oy, w - ox, h - oy};
    return r;
}

// The picture rectangle of a heightfield with samples; 0 when there is no
// picture to map onto (no samples, or less than a pixel wide or high).
static int picture_of(const HF *hf, Pic_rect target, int square, Pic_rect *r, int *W, int *H)
{
    if (!hf->data)
        return 0;
    *r = picture_rect(hf, target, square);
    *W = r->x1 - r->x0;
    *H = r->y1 - r->y0;
    return *W >= 1 && *H >= 1;
}

Hf_point show_screen_to_hf(const HF *hf, Pic_rect target, int square, int px, int py)
{
    Hf_point p = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0};
    Pic_rect r;
    int W, H;
    if (!picture_of(hf, target, square, &r, &W, &H))
        return p;
    const int xs = hf->xsize, ys = hf->ysize;
    double a = (px - r.x0) * ((double)xs / W);
    if (hf->complex) {
        a = 2.0 * a;
        // The right half shows the same columns of the imaginary plane; its
        // first column is column 0.
        if (a >= xs)
            a -= xs;
    }
    const double w = (py - r.y0) * ((double)ys / H);
    p.a = a;
    p.w = w;
    p.column = to_int_trunc(a);
    p.row = to_int_trunc(w);
    if (a >= 0.0 && a < xs && w >= 0.0 && w < ys) {
        const size_t at = (size_t)p.row * xs + p.column;
        p.has_sample = 1;
        p.height = hf->data[at];
        if (hf->complex)
            p.imag = hf->data[(size_t)xs * ys + at];
    }
    p.x = 2.0 * a / xs - 1.0;
    p.z = 1.0 - 2.0 * w / ys;
    return p;
}

int show_hf_to_screen(const HF *hf, Pic_rect target, int square, double x, double z,
                      int *sx, int *sy, int *sx2, int *sy2)
{
    Pic_rect r;
    int W, H;
    if (!picture_of(hf, target, square, &r, &W, &H))
        return 1;
    const double a = (x + 1.0) * hf->xsize * 0.5;
    const double b = (1.0 - z) * hf->ysize * 0.5;
    *sy = to_int_trunc(r.y0 + b / ((double)hf->ysize / H));
    const int s = to_int_trunc(r.x0 + a / ((double)hf->xsize / W));
    if (!hf->complex) {
        *sx = s;
        return 0;
    }
    *sx = (int)(((long long)s + r.x0) / 2);
    *sx2 = *sx + to_int_trunc(W * 0.5);
    *sy2 = *sy;
    return 0;
}

Grey_scale grey_scale(double lo, double hi)
{
    Grey_scale g = {lo, 0.0, 1};
    if (std::isfinite(lo) && std::isfinite(hi) && lo != hi) {
        g.scale = 255.0 / (hi - lo);
        g.constant = 0;
    }
    return g;
}

// One plane into its output columns: out[k] receives the sample of column
// col[k] of each row.
static void plane_rows(const float *plane, int xs, const Grey_scale &g, const int *out,
                       const int *col, int ncols, const int *row_of, int y_lo, int y_hi,
                       unsigned char **rows)
{
    for (int y = y_lo; y < y_hi; y++) {
        const float *src = plane + (size_t)row_of[y - y_lo] * xs;
        unsigned char *dst = rows[y];
        for (int k = 0; k < ncols; k++)
            dst[out[k]] = (unsigned char)grey_level(g, src[col[k]]);
    }
}

int draw_hf_rows(const HF *hf, Pic_rect target, int square, unsigned char **rows, int w, int h)
{
    Pic_rect r;
    int W, H;
    if (!picture_of(hf, target, square, &r, &W, &H))
        return hf->data ? 0 : 1;
    const int xs = hf->xsize, ys = hf->ysize;
    const int y_lo = r.y0 > 0 ? r.y0 : 0, y_hi = r.y1 < h ? r.y1 : h;
    if (y_lo >= y_hi)
        return 0;
    // Column and row tables: one entry per output pixel, built once.
    int *out = (int *)malloc(sizeof(int) * (2 * (size_t)W + (size_t)(y_hi - y_lo)));
    if (!out)
        return 0;
    int *col = out + W, *row_of = col + W;
    const double cstep = (double)xs / W, rstep = (double)ys / H;
    for (int y = y_lo; y < y_hi; y++) {
        int rr = to_int_trunc((y - r.y0) * rstep);
        row_of[y - y_lo] = rr < ys ? rr : ys - 1;
    }
    // A real picture fills its rectangle; a complex one squeezes the band
    // into its left half, pixel x going to (x0 + x) div 2, so that the
    // later of two pixels sharing an output column is the one that stays.
    int n = 0;
    const int last = hf->complex ? (int)(((long long)r.x0 + r.x1 - 1) / 2) : r.x1 - 1;
    for (int o = r.x0; o <= last; o++) {
        long long x = hf->complex ? 2LL * o - r.x0 + 1 : o;
        if (x > r.x1 - 1)
            x = r.x1 - 1;
        if (o < 0 || o >= w)
            continue;
        int c = to_int_trunc((x - r.x0) * cstep);
        out[n] = o;
        col[n] = c < xs ? c : xs - 1;
        n++;
    }
    double lo, hi;
    hf_real_range(hf, &lo, &hi);
    plane_rows(hf->data, xs, grey_scale(lo, hi), out, col, n, row_of, y_lo, y_hi, rows);
    if (hf->complex) {
        const int shift = to_int_trunc(W * 0.5);
        int m = 0;
        for (int k = 0; k < n; k++)
            if (out[k] + shift < w) {
                out[m] = out[k] + shift;
                col[m] = col[k];
                m++;
            }
        hf_imag_range(hf, &lo, &hi);
        plane_rows(hf->data + (size_t)xs * ys, xs, grey_scale(lo, hi), out, col, m, row_of,
                   y_lo, y_hi, rows);
    }
    free(out);
    return 0;
}
